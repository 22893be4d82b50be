"""The project's licence, LICENSE, as every place that states it states it:
debian/copyright (with the licences of the code compiled into the program
and the libraries), the Windows release's readme.txt and the Python
package's metadata.

    licence_test.py SOURCE_DIR
"""
import re
import subprocess
import sys


def words(text):
    """The words of a text, whatever its wrapping, indentation and the
    continuation dots of a Debian field."""
    return re.sub(r"\s+", " ", re.sub(r"(?m)^ *\.$", " ", text)).strip()


def paragraphs(copyright_text):
    """The paragraphs of a machine-readable copyright file, each a dict of
    its fields with their continuation lines."""
    found = []
    for block in copyright_text.strip().split("\n\n"):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith(" ") and name:
                fields[name] += "\n" + line
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        found.append(fields)
    return found


def main():
    source = sys.argv[1]
    failures = []
    with open(f"{source}/LICENSE", encoding="utf-8") as f:
        licence = f.read()
    title, holder_line, permission = licence.split("\n\n", 2)
    if title != "MIT License":
        failures.append(f"LICENSE is not the MIT License: {title!r}")
    holder = re.fullmatch(r"Copyright \(c\) (\d{4}(?:-\d{4})?) (.+)", holder_line)
    if not holder or holder.group(2) != "The Tavrix developers":
        failures.append(f"LICENSE's copyright line is {holder_line!r}")

    with open(f"{source}/packaging/debian/copyright", encoding="utf-8") as f:
        copyright_paragraphs = paragraphs(f.read())
    files = {p["Files"]: p for p in copyright_paragraphs if "Files" in p}
    texts = {p["License"].splitlines()[0]: p["License"] for p in copyright_paragraphs if "Files" not in p and
             "License" in p}
    own = files.get("*", {})
    if holder and own.get("Copyright") != f"{holder.group(1)} {holder.group(2)}":
        failures.append(f"debian/copyright's Files: * has Copyright {own.get('Copyright')!r}, not LICENSE's")
    if own.get("License") != "Expat":
        failures.append(f"debian/copyright's Files: * is under {own.get('License')!r}, not Expat (MIT)")
    if words(permission) not in words(texts.get("Expat", "")):
        failures.append("debian/copyright's Expat text is not LICENSE's")
    # The code that the compiler puts into the program and the libraries.
    compiled = {"CLI11": ("usr/include/CLI/", "BSD-3-clause"), "nlohmann/json": ("usr/include/nlohmann/", "Expat"),
                "the C++ run time": ("usr/include/c++/", "GPL-3+ with GCC-exception-3.1 exception"),
                "zlib": ("usr/include/zlib.h", "Zlib")}
    for what, (path, name) in compiled.items():
        stanza = next((p for pattern, p in files.items() if path in pattern), None)
        if not stanza or stanza.get("License") != name:
            failures.append(f"debian/copyright names no {name} stanza for {what}")
    for name in {p["License"] for p in files.values()}:
        if name not in texts or len(texts[name].splitlines()) < 3:
            failures.append(f"debian/copyright has no text of the licence {name}")
    if "GCC RUNTIME LIBRARY EXCEPTION" not in texts.get("GPL-3+ with GCC-exception-3.1 exception", ""):
        failures.append("debian/copyright does not give the GCC Runtime Library Exception")

    with open(f"{source}/packaging/windows/readme.txt", encoding="utf-8") as f:
        readme = f.read()
    section = readme[readme.find("Licence\n-------"):]
    if "MIT License" not in section or words(holder_line) not in words(section) or \
            words(permission) not in words(section):
        failures.append("readme.txt's licence section does not give LICENSE")

    metadata = subprocess.run(["/usr/bin/python3", "setup.py", "--license", "--classifiers"], cwd=f"{source}/python",
                              capture_output=True, text=True, check=True).stdout.split("\n")
    if metadata[0] != "MIT" or "License :: OSI Approved :: MIT License" not in metadata:
        failures.append(f"the Python package's metadata says {metadata[:2]}")

    for failure in failures:
        print("licence:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
