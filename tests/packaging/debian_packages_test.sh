#!/usr/bin/env bash
# Makes the Debian packages with the documented command, unpacks both into a
# root of their own and uses them from there as a user and a developer would:
# the command on the demo file (its picture through the module of the
# unpacked tree, whatever is installed on the system), the example program
# that libtavrix-dev ships and the README's C++ example as it is printed,
# each built against the unpacked library once through its CMake package and
# once through pkg-config.
#   debian_packages_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
work="$2"
mkdir -p "$work"
root="$work/root"
rm -rf "$root" "$work/dist" "$work/pictures" "$work/examples" "$work/readme" "$work"/*-cmake "$work"/*-pc

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_line() {  # TEXT FILE: FILE has a line that is TEXT
  grep -qxF -- "$1" "$2" || { cat "$2" >&2; fail "no line '$1' in $(basename "$2")"; }
}

TAVRIX_DEB_BUILD_DIR="$work/build" "$source_dir/scripts/make-debs" "$work/dist" >"$work/make-debs.log" 2>&1 ||
  { tail -40 "$work/make-debs.log" >&2; fail "scripts/make-debs"; }
runtime_deb=$(ls "$work"/dist/tavrix_*.deb)
dev_deb=$(ls "$work"/dist/libtavrix-dev_*.deb)

# The metadata a Debian system reads.
[[ "$(dpkg-deb -f "$runtime_deb" Package)" == tavrix ]] || fail "package name of $runtime_deb"
[[ "$(dpkg-deb -f "$dev_deb" Package)" == libtavrix-dev ]] || fail "package name of $dev_deb"
dpkg-deb -f "$runtime_deb" Depends | grep -q 'libgraphicsmagick' ||
  fail "the command's Depends names no image library: $(dpkg-deb -f "$runtime_deb" Depends)"
dpkg-deb -f "$dev_deb" Depends | grep -q 'tavrix (= ' || fail "libtavrix-dev does not depend on tavrix"
for field in Maintainer Section Description; do
  for deb in "$runtime_deb" "$dev_deb"; do
    [[ -n "$(dpkg-deb -f "$deb" "$field")" ]] || fail "$(basename "$deb") has no $field"
  done
done

# lintian: warnings may stay, errors may not.
if command -v lintian >/dev/null; then
  lintian "$runtime_deb" "$dev_deb" >"$work/lintian.log" 2>&1 || true
  if grep -q '^E: ' "$work/lintian.log"; then cat "$work/lintian.log" >&2; fail "lintian reports errors"; fi
else
  fail "lintian is missing (scripts/install-deps test)"
fi

dpkg-deb -x "$runtime_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
for package in tavrix libtavrix-dev; do
  [[ -f "$root/usr/share/doc/$package/copyright" ]] || fail "$package has no copyright file"
  gzip -t "$root/usr/share/doc/$package/changelog.gz" || fail "$package has no compressed changelog"
  cmp -s "$root/usr/share/doc/$package/reference.md" "$source_dir/docs/reference.md" ||
    fail "$package does not carry docs/reference.md as usr/share/doc/$package/reference.md"
done
for file in CMakeLists.txt read_tags.cpp; do
  [[ -f "$root/usr/share/doc/libtavrix-dev/examples/$file" ]] || fail "libtavrix-dev has no examples/$file"
done
gzip -dc "$root/usr/share/man/man1/tavrix.1.gz" >"$work/tavrix.1"
grep -q '^\.TH TAVRIX 1' "$work/tavrix.1" || fail "no man page tavrix(1)"
# Every file the man page names under FILES and SEE ALSO is one that the
# packages install.
named=$(awk '/^\.SH/ { keep = ($0 ~ /FILES|SEE ALSO/) } keep && /^\.I/ { print $2 }' "$work/tavrix.1")
[[ -n "$named" ]] || fail "the man page names no files"
for path in $named; do
  [[ -f "$root$path" ]] || fail "the man page names $path, which the packages do not install"
done

# A consumer needs the JSON library only when an installed header includes it.
json_headers=$(grep -rl '#include <nlohmann/' "$root/usr/include/tavrix" || true)
config=$(find "$root/usr/lib" -name TavrixConfig.cmake)
if [[ -z "$json_headers" ]]; then
  ! dpkg-deb -f "$dev_deb" Depends | grep -q nlohmann ||
    fail "libtavrix-dev depends on the JSON library, which no installed header uses: $(dpkg-deb -f "$dev_deb" Depends)"
  ! grep -l nlohmann "$(dirname "$config")"/*.cmake >&2 ||
    fail "the CMake package asks for the JSON library, which no installed header uses"
else
  dpkg-deb -f "$dev_deb" Depends | grep -q nlohmann-json3-dev ||
    fail "$(echo "$json_headers" | head -1) includes the JSON library, which libtavrix-dev does not depend on"
fi

# The command, run from the unpacked tree: the demo file and the picture
# module both found relative to the program, before anything that is
# installed on the system. So that this holds whatever the machine has, the
# system's folder of the module holds a module too while the command runs (in
# a mount namespace of its own, where the system allows one): the tavrix
# package installed. The dynamic loader names the module it loads.
module=$(find "$root/usr/lib" -name libtavrix_graphics.so)
multiarch=$(basename "$(dirname "$(dirname "$module")")")
read_command=(env LD_DEBUG=files "$root/usr/bin/tavrix" read --pictures "$work/pictures")
rm -rf "$work/system-lib"
if unshare -m true 2>/dev/null; then
  mkdir -p "$work/system-lib/upper/tavrix" "$work/system-lib/work"
  cp "$module" "$work/system-lib/upper/tavrix/"
  read_command=(unshare -m sh -c 'mount -t overlay overlay -o "lowerdir=$1,upperdir=$2,workdir=$3" "$1" &&
    shift 3 && exec "$@"' sh "/usr/lib/$multiarch" "$work/system-lib/upper" "$work/system-lib/work"
    "${read_command[@]}")
else
  echo "no mount namespace: the unpacked tree is run beside what the system has installed" >&2
fi
"${read_command[@]}" >"$work/read.out" 2>"$work/read.err" ||
  { cat "$work/read.err" >&2; fail "tavrix read from the unpacked tree"; }
rm -rf "$work/system-lib"
grep -q '^Song  *"Morning Tide"$' "$work/read.out" || { cat "$work/read.out" >&2; fail "the demo file's song"; }
grep -qF "\"$root/usr/share/tavrix/demo.mp3\"" "$work/read.out" ||
  { grep '^Filename' "$work/read.out" >&2; fail "the demo file read is not the unpacked tree's"; }
if ! grep -q "file=$module .*dynamically loaded" "$work/read.err"; then
  echo "What the dynamic loader said of the picture module:" >&2
  grep 'libtavrix_graphics' "$work/read.err" >&2 || echo "  nothing: no module was loaded" >&2
  fail "the picture module was not loaded from the unpacked tree $root"
fi
# The demo file's cover is a 32 x 32 bitmap: a PNG with that size in its header.
png="$work/pictures/slot-03.png"
[[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "slot-03.png is no PNG"
[[ "$(head -c 24 "$png" | tail -c 8 | od -An -tx1 | tr -d ' \n')" == 0000002000000020 ]] ||
  fail "slot-03.png is not 32 x 32"
"$root/usr/bin/tavrix" tcon '(17)(RX)' >"$work/tcon.out"
expect_line RockRemix "$work/tcon.out"

# The pkg-config file names the installed folders plainly; the unpacked tree
# is reached through pkg-config's system root.
pc_dir=$(dirname "$(find "$root/usr/lib" -name tavrix.pc)")
pc() { PKG_CONFIG_PATH="$pc_dir" pkg-config "$@" | sed 's/ *$//'; }
flags=$(pc --keep-system-cflags --cflags tavrix)
[[ "$flags" == "-I/usr/include" ]] || fail "pkg-config --cflags tavrix gives '$flags', not -I/usr/include"
flags=$(pc --keep-system-libs --libs tavrix)
[[ "$flags" == "-L/usr/lib/$multiarch "* ]] || fail "pkg-config --libs tavrix gives '$flags', not -L/usr/lib/$multiarch ..."
flags=$(PKG_CONFIG_SYSROOT_DIR="$root" pc --cflags tavrix)
[[ "$flags" == "-I$root/usr/include" ]] || fail "with the unpacked tree as system root, --cflags gives '$flags'"

# A developer's programs, each built against the unpacked tree twice: the
# example that libtavrix-dev ships, on a file whose ID3v1 tag the peer tool
# id3v2 wrote, and each C++ block of the README's section on the library.
# They are linked with the static libraries, so they have no folder of the
# installation to find the picture module from: the file carries no picture.
# The CMake package must do without the JSON library when no header needs it.
cmake_flags=(-DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_BUILD_TYPE=Release)
[[ -n "$json_headers" ]] || cmake_flags+=(-DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
# build_both NAME FOLDER: FOLDER/CMakeLists.txt built into WORK/NAME-cmake,
# and FOLDER/NAME.cpp by the line of pkg-config into WORK/NAME-pc/NAME.
build_both() {
  local name="$1" folder="$2"
  { cmake -S "$folder" -B "$work/$name-cmake" "${cmake_flags[@]}" && cmake --build "$work/$name-cmake"; } \
    >"$work/$name-cmake.log" 2>&1 || { cat "$work/$name-cmake.log" >&2; fail "$name with find_package(Tavrix)"; }
  mkdir -p "$work/$name-pc"
  # shellcheck disable=SC2046  # pkg-config's flags are words
  c++ -std=c++20 -o "$work/$name-pc/$name" "$folder/$name.cpp" \
    $(PKG_CONFIG_PATH="$pc_dir" PKG_CONFIG_SYSROOT_DIR="$root" pkg-config --cflags --libs tavrix) \
    >"$work/$name-pc.log" 2>&1 || { cat "$work/$name-pc.log" >&2; fail "$name with pkg-config"; }
}

song="$work/song.mp3"
head -c 4096 /dev/zero >"$song"
id3v2 -1 -t "Morning Tide" -a "The Harbour Lights" "$song"
mkdir -p "$work/examples"
cp -r "$root/usr/share/doc/libtavrix-dev/examples/." "$work/examples/"
build_both read_tags "$work/examples"
for program in "$work/read_tags-cmake/read_tags" "$work/read_tags-pc/read_tags"; do
  "$program" "$song" >"$work/read_tags.out"
  expect_line "Morning Tide" "$work/read_tags.out"
  expect_line "The Harbour Lights" "$work/read_tags.out"
done

mkdir -p "$work/readme"
awk -v dir="$work/readme" '
  /^## / { section = $0 }
  section ~ /from C\+\+/ && /^```cpp$/ { n++; keep = 1; next }
  keep && /^```$/ { keep = 0; next }
  keep { print > (dir "/readme_" n ".cpp") }' "$source_dir/README.md"
blocks=("$work"/readme/readme_*.cpp)
[[ -f "${blocks[0]}" ]] || fail "the README has no C++ example in its section on the library"
for block in "${blocks[@]}"; do
  name=$(basename "$block" .cpp)
  printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(ReadmeExample LANGUAGES CXX)' \
    'find_package(Tavrix REQUIRED)' "add_executable($name $name.cpp)" \
    "target_link_libraries($name PRIVATE Tavrix::linux)" >"$work/readme/CMakeLists.txt"
  build_both "$name" "$work/readme"
done
echo "Debian packages: made, unpacked, run and built against"
