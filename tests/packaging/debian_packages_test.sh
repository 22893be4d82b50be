#!/usr/bin/env bash
# Makes the Debian packages with the documented command, unpacks both into a
# root of their own and uses them from there as a user and a developer would:
# the command on the demo file (its picture through the module, found beside
# the unpacked program), and a small program built against the unpacked
# library once through its CMake package and once through pkg-config.
#   debian_packages_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"
work="$2"
mkdir -p "$work"
root="$work/root"
rm -rf "$root" "$work/dist" "$work/pictures" "$work/consumer-cmake" "$work/consumer-pc"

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
done
gzip -dc "$root/usr/share/man/man1/tavrix.1.gz" | grep -q '^\.TH TAVRIX 1' || fail "no man page tavrix(1)"

# The command, run from the unpacked tree: the demo file and the picture
# module both found relative to the program. The dynamic loader names the
# module it loads.
LD_DEBUG=files "$root/usr/bin/tavrix" read --pictures "$work/pictures" >"$work/read.out" 2>"$work/read.err" ||
  { cat "$work/read.err" >&2; fail "tavrix read from the unpacked tree"; }
grep -q '^Song  *"Morning Tide"$' "$work/read.out" || { cat "$work/read.out" >&2; fail "the demo file's song"; }
grep -q "file=$root/usr/lib/[^/]*/tavrix/libtavrix_graphics.so .*dynamically loaded" "$work/read.err" ||
  fail "the picture module was not loaded from the unpacked tree"
# The demo file's cover is a 32 x 32 bitmap: a PNG with that size in its header.
png="$work/pictures/slot-03.png"
[[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "slot-03.png is no PNG"
[[ "$(head -c 24 "$png" | tail -c 8 | od -An -tx1 | tr -d ' \n')" == 0000002000000020 ]] ||
  fail "slot-03.png is not 32 x 32"
"$root/usr/bin/tavrix" tcon '(17)(RX)' >"$work/tcon.out"
expect_line RockRemix "$work/tcon.out"

# A developer's program, built against the unpacked tree twice, on a file
# whose ID3v1 tag the peer tool id3v2 wrote. It is linked with the static
# libraries, so it has no folder of the installation to find the picture
# module from: the file carries no picture.
song="$work/song.mp3"
head -c 4096 /dev/zero >"$song"
id3v2 -1 -t "Morning Tide" -a "The Harbour Lights" "$song"
consumer="$source_dir/tests/packaging/consumer"
cmake -S "$consumer" -B "$work/consumer-cmake" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_BUILD_TYPE=Release \
  >"$work/consumer-cmake.log" 2>&1 && cmake --build "$work/consumer-cmake" >>"$work/consumer-cmake.log" 2>&1 ||
  { cat "$work/consumer-cmake.log" >&2; fail "the consumer with find_package(Tavrix)"; }
"$work/consumer-cmake/consumer" "$song" >"$work/consumer-cmake.out"
expect_line "Morning Tide" "$work/consumer-cmake.out"
expect_line "The Harbour Lights" "$work/consumer-cmake.out"

pc_dir=$(dirname "$(find "$root/usr/lib" -name tavrix.pc)")
mkdir -p "$work/consumer-pc"
# shellcheck disable=SC2046  # pkg-config's flags are words
c++ -std=c++20 -o "$work/consumer-pc/consumer" "$consumer/main.cpp" \
  $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs tavrix) 2>"$work/consumer-pc.log" ||
  { cat "$work/consumer-pc.log" >&2; fail "the consumer with pkg-config"; }
"$work/consumer-pc/consumer" "$song" >"$work/consumer-pc.out"
expect_line "Morning Tide" "$work/consumer-pc.out"
expect_line "The Harbour Lights" "$work/consumer-pc.out"
echo "Debian packages: made, unpacked, run and built against"
