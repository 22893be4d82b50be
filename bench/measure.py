#!/usr/bin/python3
"""Times the readers on the files of make_corpus.py with hyperfine, takes the
peak memory of each with GNU time, prints the figures and writes them as
Markdown to OUT/results.md.

usage: measure.py OUT TAVRIX [SECTION...]
Sections: corpus sizes frames picture startup (all of them by default)."""
import json
import os
import platform
import subprocess
import sys

OUT, TAVRIX = sys.argv[1], sys.argv[2]
BIN = os.path.join(OUT, "bin")
MUTAGEN = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "mutagen_reader.py")]

READERS = {
    "Tavrix": [TAVRIX, "read", "--summary"],
    "TagLib": [os.path.join(BIN, "taglib_reader")],
    "mutagen": MUTAGEN,
    "floor": [os.path.join(BIN, "floor_reader")],
}

report = []


def say(line=""):
    print(line, flush=True)
    report.append(line)


def files_in(folder, count=None):
    names = sorted(n for n in os.listdir(os.path.join(OUT, folder)) if n.endswith(".mp3"))
    return [os.path.join(folder, n) for n in names[:count]]


def hyperfine(commands, runs, warmup=3):
    """Medians in seconds, one hyperfine run for all the commands side by side."""
    export = os.path.join(OUT, "hyperfine.json")
    args = ["hyperfine", "--shell=none", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
            "--export-json", export]
    for name, argv in commands.items():
        args += ["--command-name", name, " ".join(argv)]
    subprocess.run(args, cwd=OUT, check=True, stdout=subprocess.DEVNULL)
    with open(export) as f:
        results = json.load(f)["results"]
    return {r["command"]: r["median"] for r in results}


def peak_kib(argv):
    """The largest resident set of the process, in KiB (median of three runs)."""
    peaks = []
    for _ in range(3):
        done = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], cwd=OUT, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True, check=True)
        peaks.append(int(done.stderr.strip().splitlines()[-1]))
    return sorted(peaks)[1]


def ms(seconds):
    return "%.1f ms" % (seconds * 1000)


def us(seconds):
    return "%.1f µs" % (seconds * 1e6)


def mib(kib):
    return "%.1f MiB" % (kib / 1024)


def machine():
    with open("/proc/cpuinfo") as f:
        model = next((line.split(":", 1)[1].strip() for line in f if line.startswith("model name")), "unknown")
    kernel = platform.release()
    return "%s, %d CPUs (nproc), Linux %s" % (model, os.cpu_count(), kernel)


def corpus():
    files = files_in("corpus")
    commands = {name: argv + files for name, argv in READERS.items()}
    medians = hyperfine(commands, runs=20)
    say("## Corpus: %d files of about 35 KB, ID3v2.3 tag of twelve frames and ID3v1.1 tag" % len(files))
    say()
    say("| Reader | Median | Per file | Peak memory |")
    say("|---|---|---|---|")
    for name, argv in commands.items():
        say("| %s | %s | %s | %s |" % (name, ms(medians[name]), us(medians[name] / len(files)), mib(peak_kib(argv))))
    say()
    to_taglib = medians["Tavrix"] / medians["TagLib"]
    to_floor = medians["Tavrix"] / medians["floor"]
    say("- Tavrix / TagLib: %.3f (target at most 0.333: %s)" % (to_taglib, "met" if to_taglib <= 1 / 3 else "missed"))
    say("- Tavrix / floor: %.2f (target at most 2: %s)" % (to_floor, "met" if to_floor <= 2 else "missed"))
    say()


def per_file(folders, readers, count, runs):
    """Seconds per file: the slope between reading one file and reading count
    files, so that the start of the process drops out."""
    results = {}
    for folder in folders:
        files = files_in(folder, count)
        commands = {}
        for name in readers:
            commands[name + " x1"] = READERS[name] + files[:1]
            commands[name + " xN"] = READERS[name] + files
        medians = hyperfine(commands, runs=runs)
        for name in readers:
            slope = (medians[name + " xN"] - medians[name + " x1"]) / (len(files) - 1)
            results[(folder, name)] = (slope, peak_kib(READERS[name] + files))
    return results


def sizes():
    folders = ["size-100K", "size-10M", "size-1G"]
    readers = ["Tavrix", "TagLib", "floor"]
    results = per_file(folders, readers, count=None, runs=20)
    count = len(files_in(folders[0]))
    say("## Time per file by file size (%d sparse files each, same tags as the corpus)" % count)
    say()
    say("| Reader | 100 KiB | 10 MiB | 1 GiB | Spread | Peak memory |")
    say("|---|---|---|---|---|---|")
    for name in readers:
        times = [results[(f, name)][0] for f in folders]
        spread = (max(times) - min(times)) / min(times) if min(times) > 0 else float("inf")
        say("| %s | %s | %s | %s | %.0f %% | %s |" % (name, *(us(t) for t in times), spread * 100,
                                                     mib(max(results[(f, name)][1] for f in folders))))
    # What the component adds to opening the file and reading its two ends.
    own = [results[(f, "Tavrix")][0] - results[(f, "floor")][0] for f in folders]
    own_spread = (max(own) - min(own)) / min(own)
    say("| Tavrix above the floor | %s | %s | %s | %.0f %% | |" % (*(us(t) for t in own), own_spread * 100))
    say()
    tavrix = [results[(f, "Tavrix")][0] for f in folders]
    spread = (max(tavrix) - min(tavrix)) / min(tavrix)
    say("- Tavrix from 100 KiB to 1 GiB: %.0f %% apart (target within 10 %%: %s)" %
        (spread * 100, "met" if spread <= 0.10 else "missed"))
    say("- Tavrix above the floor: %.0f %% apart" % (own_spread * 100))
    say()


def huge_tag():
    readers = ["Tavrix", "TagLib", "mutagen", "floor"]
    results = per_file(["frames-5000"], readers, count=None, runs=10)
    say("## One ID3v2.3 tag of 5,000 frames (TXXX, about 200 KB)")
    say()
    say("| Reader | Per file | Peak memory |")
    say("|---|---|---|")
    for name in readers:
        slope, peak = results[("frames-5000", name)]
        say("| %s | %s | %s |" % (name, ms(slope), mib(peak)))
    say()


def picture():
    song = files_in("picture")[:1]
    jpeg = os.path.join("picture", "cover.jpg")
    commands = {"Tavrix Read": READERS["Tavrix"] + song, "GraphicsMagick decode": [os.path.join(BIN, "gm_decode"), jpeg]}
    medians = hyperfine(commands, runs=20)
    size = os.path.getsize(os.path.join(OUT, jpeg))
    dims = subprocess.run([os.path.join(BIN, "gm_decode"), jpeg], cwd=OUT, capture_output=True, text=True).stdout.strip()
    say("## A Read with a %d-byte JPEG (%s) in an APIC frame, against decoding the JPEG alone" % (size, dims))
    say()
    say("| Process | Median | Peak memory |")
    say("|---|---|---|")
    for name, argv in commands.items():
        say("| %s | %s | %s |" % (name, ms(medians[name]), mib(peak_kib(argv))))
    say()
    ratio = medians["Tavrix Read"] / medians["GraphicsMagick decode"]
    say("- Tavrix Read / decode alone: %.2f (target at most 1.10: %s)" % (ratio, "met" if ratio <= 1.10 else "missed"))
    say()


def startup():
    commands = {"Tavrix (--help)": [TAVRIX, "--help"], "TagLib reader, no file": READERS["TagLib"],
                "floor, no file": READERS["floor"]}
    medians = hyperfine(commands, runs=50)
    say("## Start of each process, without files")
    say()
    say("| Process | Median |")
    say("|---|---|")
    for name in commands:
        say("| %s | %s |" % (name, ms(medians[name])))
    say()


SECTIONS = {"corpus": corpus, "sizes": sizes, "frames": huge_tag, "picture": picture, "startup": startup}


def main():
    wanted = sys.argv[3:] or list(SECTIONS)
    unknown = [name for name in wanted if name not in SECTIONS]
    if unknown:
        sys.exit("measure.py: no section %s (sections: %s)" % (", ".join(unknown), " ".join(SECTIONS)))
    say("Machine: %s" % machine())
    say()
    for name in wanted:
        SECTIONS[name]()
    with open(os.path.join(OUT, "results.md"), "w") as f:
        f.write("\n".join(report) + "\n")


if __name__ == "__main__":
    main()
