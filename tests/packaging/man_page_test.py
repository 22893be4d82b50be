"""The man page tavrix(1) against the program's own --help: the same commands,
the same options with the same value names, and the exit statuses the
program gives; the page as the build configures it, with the installed files'
places filled in.

    man_page_test.py TAVRIX MAN_PAGE
"""
import re
import subprocess
import sys
import tempfile


def help_text(tavrix, *command):
    return subprocess.run([tavrix, *command, "--help"], check=True, capture_output=True, text=True).stdout


def sections(text):
    """The lines of each section of a help text ("Options", "Subcommands", ...)."""
    found, current = {}, None
    for line in text.splitlines():
        heading = re.fullmatch(r"(\w+):", line)
        if heading:
            current = found.setdefault(heading.group(1), [])
        elif not line.strip():
            current = None
        elif current is not None:
            current.append(line)
    return found


def help_options(text):
    """Each option of a help text as "--name" or "--name VALUE"."""
    options = set()
    for line in sections(text).get("Options", []):
        if not line.startswith("  -"):
            continue
        words = line.split("  ")[1].split()
        names = words[0].split(",")
        value = words[1] if len(words) > 1 and words[1].isupper() else None
        options |= {f"{n} {value}" if value else n for n in names}
    return options


def help_positionals(text):
    return {line.split()[0] for line in sections(text).get("Positionals", [])}


def unescape(troff):
    """The words of a troff line, its font requests and quotes removed."""
    troff = troff.replace("\\-", "-").replace("\\fR", "").replace("\\fB", "").replace("\\fI", "")
    return [w for w in re.split(r'[\s"|\[\]]+', troff) if w]


def man_options(lines):
    """Each option of the .TP/.TQ entries of an OPTIONS subsection."""
    options = set()
    for i, line in enumerate(lines):
        if line not in (".TP", ".TQ") or i + 1 >= len(lines):
            continue
        request, _, rest = lines[i + 1].partition(" ")
        if request not in (".B", ".BI", ".BR"):
            continue
        words = [w for w in unescape(rest) if w != ","]
        if request == ".BI":
            options.add(" ".join(words))
        else:
            options |= {w for w in words if w.startswith("-")}
    return options


def man_page(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    page = {"commands": set(), "options": {}, "synopsis": {}, "statuses": set()}
    section = subsection = None
    for i, line in enumerate(lines):
        if line.startswith(".SH "):
            section, subsection = line[4:].strip('"'), None
            continue
        if line.startswith(".SS "):
            subsection = line[4:].strip('"')
            page["options"][subsection] = man_options(lines[i + 1:next(
                (j for j in range(i + 1, len(lines)) if lines[j].startswith((".SS", ".SH"))), len(lines))])
            continue
        previous = lines[i - 1] if i else ""
        if section == "COMMANDS" and previous == ".TP" and line.startswith(".B "):
            page["commands"].add(line[3:].strip())
        if section == "EXIT STATUS" and previous == ".TP" and line.startswith(".B "):
            page["statuses"].add(int(line[3:]))
        if section == "SYNOPSIS" and line.startswith(".B tavrix"):
            command = line.split()[2] if len(line.split()) > 2 else ""
            block = []
            for following in lines[i + 1:]:
                if following.startswith((".br", ".SH")):
                    break
                block.append(following)
            page["synopsis"][command] = block
    return page


def synopsis_words(block):
    """The options and the upper-case names of a command's synopsis, standard input left out."""
    words = []
    for line in block:
        request, _, rest = line.partition(" ")
        if request == ".RI" and rest.startswith("<"):
            continue
        words += unescape(rest)
    return {w.rstrip(".") for w in words if w.startswith("--") or re.fullmatch(r"[A-Z]+(\.\.\.)?", w)} - {"--"}


def main():
    tavrix, man_path = sys.argv[1:3]
    page = man_page(man_path)
    failures = []
    with open(man_path, encoding="utf-8") as f:
        text = f.read()
    # The page names the installed files as the build installs them.
    for placeholder in sorted(set(re.findall(r"@\w+@|<multiarch>", text))):
        failures.append(f"the page holds {placeholder}, not the file's place")

    top = help_text(tavrix)
    commands = {line.split()[0] for line in sections(top).get("Subcommands", [])}
    if page["commands"] != commands:
        failures.append(f"COMMANDS lists {sorted(page['commands'])}, --help {sorted(commands)}")
    if page["options"].get("tavrix") != help_options(top):
        failures.append(f"options of tavrix: man {page['options'].get('tavrix')}, --help {help_options(top)}")

    for command in sorted(commands):
        text = help_text(tavrix, command)
        # Every command takes -h and --help, which the page says once.
        options = help_options(text) - {"-h", "--help"}
        man = page["options"].get(f"tavrix {command}", set())
        if man != options:
            failures.append(f"options of {command}: man {sorted(man)}, --help {sorted(options)}")
        synopsis = page["synopsis"].get(command)
        if synopsis is None:
            failures.append(f"no synopsis of {command}")
            continue
        expected = {o.split()[0] for o in options} | {o.split()[1] for o in options if " " in o}
        expected |= help_positionals(text)
        if synopsis_words(synopsis) != expected:
            failures.append(f"synopsis of {command}: {sorted(synopsis_words(synopsis))}, --help {sorted(expected)}")

    # The statuses the program gives: success, a file it cannot read, wrong
    # arguments, output that does not reach its file.
    with tempfile.TemporaryDirectory() as folder:
        statuses = {subprocess.run([tavrix, *args], capture_output=True).returncode
                    for args in (["--version"], ["read", f"{folder}/missing.mp3"], ["no-such-command"])}
    with open("/dev/full", "w") as full:
        statuses.add(subprocess.run([tavrix, "--version"], stdout=full, stderr=subprocess.DEVNULL).returncode)
    if page["statuses"] != statuses:
        failures.append(f"EXIT STATUS lists {sorted(page['statuses'])}, the program gives {sorted(statuses)}")

    for failure in failures:
        print("man page:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
