#!/usr/bin/python3
"""Times the readers on the files of make_corpus.py with hyperfine, takes the
peak memory of each with GNU time, prints the figures and writes them as
Markdown to OUT/results.md.

usage: measure.py OUT TAVRIX [SECTION...]
Sections: corpus sizes frames picture startup python windows (all of them by
default). The python section imports the Python module from the build of
TAVRIX (its python/ folder). The windows section runs the Windows host of the
x64 cross build (build-windows-x64/tavrix_bench_client.exe) under Wine."""
import json
import os
import platform
import re
import statistics
import subprocess
import sys

OUT, TAVRIX = os.path.abspath(sys.argv[1]), sys.argv[2]
BIN = os.path.join(OUT, "bin")
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MUTAGEN = [sys.executable, os.path.join(HERE, "mutagen_reader.py")]
WINDOWS_CLIENT = os.path.join(ROOT, "build-windows-x64", "tavrix_bench_client.exe")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
PYTHON_PACKAGE = os.path.join(os.path.dirname(os.path.abspath(TAVRIX)), "python")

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


def hyperfine(commands, runs, rounds=4, warmup=1):
    """Medians and minimums in seconds. Every round is one hyperfine run of all
    the commands side by side, each round in another order, so that a burst of
    load from elsewhere on the machine falls on all of them alike."""
    export = os.path.join(OUT, "hyperfine.json")
    names = list(commands)
    times = {name: [] for name in names}
    cpu = {name: [] for name in names}  # user + system time, the mean of each round
    for round_number in range(rounds):
        order = names[round_number % len(names):] + names[:round_number % len(names)]
        args = ["hyperfine", "--shell=none", "--style", "none", "--warmup", str(warmup),
                "--runs", str(max(2, runs // rounds)), "--export-json", export]
        for name in order:
            args += ["--command-name", name, " ".join(commands[name])]
        subprocess.run(args, cwd=OUT, check=True, stdout=subprocess.DEVNULL)
        with open(export) as f:
            for result in json.load(f)["results"]:
                times[result["command"]] += result["times"]
                cpu[result["command"]].append(result["user"] + result["system"])
    hyperfine.cpu = {name: statistics.mean(c) for name, c in cpu.items()}
    return {name: statistics.median(t) for name, t in times.items()}, {name: min(t) for name, t in times.items()}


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
    load = os.getloadavg()[0]
    cpus = len(os.sched_getaffinity(0))  # what nproc counts
    return "%s, %d CPUs (nproc), Linux %s; load average %.1f at the start" % (model, cpus, kernel, load)


def verdict(value, limit):
    return "met" if value <= limit else "missed"


def corpus():
    files = files_in("corpus")
    commands = {name: argv + files for name, argv in READERS.items()}
    medians, minimums = hyperfine(commands, runs=24)
    say("## Corpus: %d files of about 35 KB, ID3v2.3 tag of twelve frames and ID3v1.1 tag" % len(files))
    say()
    say("| Reader | Median | Minimum | Median per file | Peak memory |")
    say("|---|---|---|---|---|")
    peaks = {}
    for name, argv in commands.items():
        peaks[name] = peak_kib(argv)
        say("| %s | %s | %s | %s | %s |" % (name, ms(medians[name]), ms(minimums[name]),
                                             us(medians[name] / len(files)), mib(peaks[name])))
    say()
    to_taglib = medians["Tavrix"] / medians["TagLib"]
    to_floor = medians["Tavrix"] / medians["floor"]
    say("- Tavrix / TagLib: %.3f of the medians (target at most 0.333: %s); %.3f of the minimums" %
        (to_taglib, verdict(to_taglib, 1 / 3), minimums["Tavrix"] / minimums["TagLib"]))
    say("- Tavrix / floor: %.2f of the medians (target at most 2: %s); %.2f of the minimums" %
        (to_floor, verdict(to_floor, 2), minimums["Tavrix"] / minimums["floor"]))
    say("- Peak memory, Tavrix / TagLib: %.2f (target at most 1: %s)" %
        (peaks["Tavrix"] / peaks["TagLib"], verdict(peaks["Tavrix"] / peaks["TagLib"], 1)))
    say()


def per_file(folders, readers, runs):
    """Seconds per file, from the medians and from the minimums: the slope
    between reading one file and reading all of the folder's, so that the
    start of the process drops out. All folders are timed side by side, in
    many short rounds."""
    commands, counts = {}, {}
    for folder in folders:
        files = files_in(folder)
        counts[folder] = len(files)
        for name in readers:
            commands[(folder, name, 1)] = READERS[name] + files[:1]
            commands[(folder, name, len(files))] = READERS[name] + files
    labels = {"%s %s x%d" % key: argv for key, argv in commands.items()}
    medians, minimums = hyperfine(labels, runs=runs, rounds=runs // 2)
    results = {}
    for folder in folders:
        n = counts[folder]
        for name in readers:
            one, all_ = "%s %s x1" % (folder, name), "%s %s x%d" % (folder, name, n)
            results[(folder, name)] = {
                "median": (medians[all_] - medians[one]) / (n - 1),
                "minimum": (minimums[all_] - minimums[one]) / (n - 1),
                "cpu": (hyperfine.cpu[all_] - hyperfine.cpu[one]) / (n - 1),
                "peak": peak_kib(labels[all_]),
            }
    return results


def spread(values):
    return (max(values) - min(values)) / min(values) if min(values) > 0 else float("inf")


def sizes():
    folders = ["size-100K", "size-10M", "size-1G"]
    readers = ["Tavrix", "TagLib", "floor"]
    results = per_file(folders, readers, runs=24)
    count = len(files_in(folders[0]))
    say("## Time per file by file size (%d sparse files each, same tags as the corpus)" % count)
    say()
    say("| Reader | 100 KiB | 10 MiB | 1 GiB | Spread | Peak memory |")
    say("|---|---|---|---|---|---|")
    for name in readers:
        times = [results[(f, name)]["median"] for f in folders]
        say("| %s | %s | %s | %s | %.0f %% | %s |" % (name, *(us(t) for t in times), spread(times) * 100,
                                                     mib(max(results[(f, name)]["peak"] for f in folders))))
    # What the component adds to opening the file and reading its two ends.
    own = [results[(f, "Tavrix")]["median"] - results[(f, "floor")]["median"] for f in folders]
    say("| Tavrix above the floor | %s | %s | %s | %.0f %% | |" % (*(us(t) for t in own), spread(own) * 100))
    say()
    tavrix = [results[(f, "Tavrix")]["median"] for f in folders]
    tavrix_min = [results[(f, "Tavrix")]["minimum"] for f in folders]
    say("- Tavrix from 100 KiB to 1 GiB: %.0f %% apart (target within 10 %%: %s); %.0f %% of the minimums" %
        (spread(tavrix) * 100, verdict(spread(tavrix), 0.10), spread(tavrix_min) * 100))
    for name in readers:
        cpu = [results[(f, name)]["cpu"] for f in folders]
        say("- CPU time (user + system) per file, %s: %s, %s, %s; %.0f %% apart" %
            (name, *(us(t) for t in cpu), spread(cpu) * 100))
    say()


def huge_tag():
    readers = ["Tavrix", "TagLib", "mutagen", "floor"]
    results = per_file(["frames-5000"], readers, runs=12)
    say("## One ID3v2.3 tag of 5,000 frames (TXXX, about 200 KB)")
    say()
    say("| Reader | Median per file | Peak memory |")
    say("|---|---|---|")
    for name in readers:
        r = results[("frames-5000", name)]
        say("| %s | %s | %s |" % (name, ms(max(r["median"], 0.0)), mib(r["peak"])))
    say()


def picture():
    song = files_in("picture")[:1]
    jpeg = os.path.join("picture", "cover.jpg")
    decoder = [os.path.join(BIN, "gm_decode"), jpeg]
    commands = {"Tavrix Read": READERS["Tavrix"] + song, "GraphicsMagick decode": decoder}
    medians, minimums = hyperfine(commands, runs=24)
    size = os.path.getsize(os.path.join(OUT, jpeg))
    dims = subprocess.run(decoder, cwd=OUT, capture_output=True, text=True).stdout.strip()
    say("## A Read with a %d-byte JPEG (%s) in an APIC frame, against decoding the JPEG alone" % (size, dims))
    say()
    say("| Process | Median | Minimum | Peak memory |")
    say("|---|---|---|---|")
    for name, argv in commands.items():
        say("| %s | %s | %s | %s |" % (name, ms(medians[name]), ms(minimums[name]), mib(peak_kib(argv))))
    say()
    ratio = medians["Tavrix Read"] / medians["GraphicsMagick decode"]
    say("- Tavrix Read / decode alone: %.2f (target at most 1.10: %s)" % (ratio, verdict(ratio, 1.10)))
    say()


def startup():
    commands = {"Tavrix (--help)": [TAVRIX, "--help"], "TagLib reader, no file": READERS["TagLib"],
                "floor, no file": READERS["floor"]}
    medians, _ = hyperfine(commands, runs=48)
    say("## Start of each process, without files")
    say()
    say("| Process | Median |")
    say("|---|---|")
    for name in commands:
        say("| %s | %s |" % (name, ms(medians[name])))
    say()


def python():
    files = files_in("corpus")
    covers = files_in("covers")
    cores = len(os.sched_getaffinity(0))
    threads = sorted({n for n in (1, 2, 4, 8) if n <= cores} | {cores})
    env = dict(os.environ, PYTHONPATH=PYTHON_PACKAGE)
    done = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "python_rounds.py"), "6",
                           ",".join(map(str, threads)), *files, "--covers", *covers], cwd=OUT, env=env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("measure.py: python_rounds.py failed:\n" + done.stderr)
    times = json.loads(done.stdout)
    medians = {name: statistics.median(t) for name, t in times.items()}
    minimums = {name: min(t) for name, t in times.items()}
    mutagen = medians["mutagen"]
    say("## The Python module against mutagen and the Python floor, in one process: %d corpus files, per file" %
        len(files))
    say()
    say("| Reader | Median per file | Minimum per file | Files per second | mutagen's time / this |")
    say("|---|---|---|---|---|")
    for name in times:
        if name.startswith("covers"):
            continue
        say("| %s | %s | %s | %.0f | %.1f |" % (name, us(medians[name]), us(minimums[name]), 1 / medians[name],
                                               mutagen / medians[name]))
    say()
    one = medians["tavrix.read_many threads=1"]
    say("- read_many, threads=1, against mutagen: %.1f times faster (goal at least 40: %s); %.1f of the minimums" %
        (mutagen / one, "met" if mutagen / one >= 40 else "missed",
         minimums["mutagen"] / minimums["tavrix.read_many threads=1"]))
    floor = one / medians["Python floor"]
    say("- read_many, threads=1, against the Python floor (open, 64 KB, the last 128 bytes): %.2f of the medians "
        "(target at most 1.25: %s), %.2f of the minimums" % (
            floor, verdict(floor, 1.25), minimums["tavrix.read_many threads=1"] / minimums["Python floor"]))
    for as_json in ("", " as_json"):
        base = medians["tavrix.read_many threads=1" + as_json]
        say("- read_many%s from 1 to %d threads: %s times the files per second" % (
            as_json, cores, ", ".join("%.1f" % (base / medians["tavrix.read_many threads=%d%s" % (n, as_json)])
                                      for n in threads)))
    say()
    say("## A library with a cover in each file: the %d corpus files with a 600 x 600 JPEG each, read_many on "
        "one thread, per file" % len(covers))
    say()
    say("| Reader | Median per file | Minimum per file | / the corpus without covers |")
    say("|---|---|---|---|")
    for name in ["tavrix.read_many threads=1", "covers, pictures=decode", "covers, pictures=header",
                 "covers, pictures=none"]:
        label = "the corpus without covers" if name == "tavrix.read_many threads=1" else name
        say("| %s | %s | %s | %.2f |" % (label, us(medians[name]), us(minimums[name]), medians[name] / one))
    header = medians["covers, pictures=header"] / one
    say()
    say("- Covers from their headers / the corpus without covers: %.2f of the medians (target at most 1.5: %s)" % (
        header, verdict(header, 1.5)))
    say()
    dask_scan(cores)


def timed(commands, rounds):
    """Medians and minimums in seconds of each command, timed as processes in
    rounds: for command lines too long for hyperfine, which takes each
    command as one argument."""
    from python_rounds import in_rounds

    def run(name):
        done = subprocess.run(commands[name], cwd=OUT, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit("measure.py: %s failed (%d):\n%s" % (name, done.returncode, done.stderr[-4000:]))
        return 1

    times = in_rounds({name: (lambda name=name: run(name)) for name in commands}, rounds)
    return {name: statistics.median(t) for name, t in times.items()}, {name: min(t) for name, t in times.items()}


def dask_scan(cores):
    """The Dask scan on a LocalCluster of this machine against the batch host,
    both timed by the slope between a library of one file and the whole
    library, so that the start of the processes (and of Dask's client)
    drops out."""
    from distributed import LocalCluster

    library = sorted(os.path.join("library", d, n) for d in os.listdir(os.path.join(OUT, "library"))
                     for n in os.listdir(os.path.join(OUT, "library", d)))
    count = len(library)
    # For the scan's processes, and for the workers, which start with this
    # process's sys.path.
    os.environ["PYTHONPATH"] = PYTHON_PACKAGE
    sys.path.insert(0, PYTHON_PACKAGE)
    scan = ["/usr/bin/python3", "-m", "tavrix.scan"]
    with LocalCluster(n_workers=cores, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        address = cluster.scheduler_address
        commands = {
            "batch host x1": [TAVRIX, "read", "--summary", "library-one/00000.mp3"],
            "batch host xN": [TAVRIX, "read", "--summary", *library],
            "batch host --json x1": [TAVRIX, "read", "--json", "library-one/00000.mp3"],
            "batch host --json xN": [TAVRIX, "read", "--json", *library],
        }
        for mode, output in (("one file", ["--output", "scan.jsonl"]),
                             ("a file a partition", ["--output-dir", "scan-parts", "--replace"])):
            for size, root in (("x1", "library-one"), ("xN", "library")):
                commands["scan, %s %s" % (mode, size)] = scan + [root, "--scheduler", address, "--no-progress",
                                                                 *output]
        medians, minimums = timed(commands, rounds=8)
    say("## The Dask scan against the batch host: %d files (hard links to the corpus), one machine" % count)
    say()
    say("LocalCluster of %d worker processes of one thread each, partitions of 1,000 files; the batch host is "
        "one process. Per file: the slope between a library of one file and the whole library." % cores)
    say()
    say("| Reader | Median per file | Minimum per file | Files per second |")
    say("|---|---|---|---|")
    rows = [("batch host, `tavrix read --summary`", "batch host"),
            ("batch host, `tavrix read --json`", "batch host --json"),
            ("`python -m tavrix.scan`, one file", "scan, one file"),
            ("`python -m tavrix.scan --output-dir`, a file a partition", "scan, a file a partition")]
    per = {}
    for label, key in rows:
        median = (medians[key + " xN"] - medians[key + " x1"]) / (count - 1)
        minimum = (minimums[key + " xN"] - minimums[key + " x1"]) / (count - 1)
        per[key] = median
        say("| %s | %s | %s | %.0f |" % (label, us(median), us(minimum), 1 / median))
    say()
    say("- The scan's start (a library of one file, Dask's client included): %s" % ms(medians["scan, one file x1"]))
    say("- Files per second, the scan into one file against the batch host: %.1f times (--summary), %.1f times "
        "(--json)" % (per["batch host"] / per["scan, one file"], per["batch host --json"] / per["scan, one file"]))
    say()


def windows_path(path):
    """The path as a Windows program under Wine sees it: the root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_passes(listing, passes, floor=False):
    """Seconds of each pass of the Windows host over the list, the first
    pass of the process left out as its warm-up. The host times itself, so
    that Wine's start and the creation of the control stay out."""
    env = dict(os.environ, TAVRIX_WINEPREFIX=os.path.join(OUT, "wineprefix"))
    argv = [WINE_RUN, WINDOWS_CLIENT] + (["--floor"] if floor else []) + [windows_path(listing), str(passes + 1)]
    done = subprocess.run(argv, cwd=OUT, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("measure.py: the Windows host failed (%d):\n%s%s" % (done.returncode, done.stdout, done.stderr))
    seconds = []
    for line in done.stdout.splitlines():
        match = re.match(r"pass (\d+): read (\d+), failed (\d+), seconds ([0-9.]+)", line)
        if match and int(match.group(1)) > 1:
            seconds.append(float(match.group(4)))
    return seconds


def windows():
    if not os.path.exists(WINDOWS_CLIENT):
        sys.exit("measure.py: no %s (bench/run windows builds it)" % WINDOWS_CLIENT)
    files = files_in("corpus")
    listing = os.path.join(OUT, "windows-corpus.txt")
    with open(listing, "w", encoding="utf-8", newline="\r\n") as f:
        f.writelines(windows_path(os.path.join(OUT, name)) + "\n" for name in files)
    # The Linux readers over the same files: the slope between one file and
    # all of them, so that their start drops out as Wine's does.
    linux = per_file(["corpus"], ["Tavrix", "floor"], runs=24)
    # The component and the floor under Wine in turns, so that load from
    # elsewhere falls on both alike.
    wine = {"component": [], "floor": []}
    for _ in range(3):
        wine["component"] += wine_passes(listing, passes=4)
        wine["floor"] += wine_passes(listing, passes=4, floor=True)
    wine = {name: {"median": statistics.median(t) / len(files), "minimum": min(t) / len(files)}
            for name, t in wine.items()}
    version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    version = version.replace("wine-", "Wine ", 1)
    rows = [("the Linux host, `tavrix read --summary`", linux[("corpus", "Tavrix")]),
            ("the component through IDispatch under Wine", wine["component"]),
            ("floor on Linux (`bench/floor_reader.c`)", linux[("corpus", "floor")]),
            ("floor under Wine (`tavrix_bench_client --floor`)", wine["floor"])]
    say("## The corpus on both platforms: %d files, per file (%s)" % (len(files), version))
    say()
    say("| Host | Median per file | Minimum per file |")
    say("|---|---|---|")
    for name, r in rows:
        say("| %s | %s | %s |" % (name, us(r["median"]), us(r["minimum"])))
    say()

    def ratio(a, b, key):
        return a[key] / b[key]

    pairs = [("Under Wine / the Linux host", wine["component"], linux[("corpus", "Tavrix")]),
             ("The component / the floor, under Wine", wine["component"], wine["floor"]),
             ("The Linux host / the floor, on Linux", linux[("corpus", "Tavrix")], linux[("corpus", "floor")])]
    for label, a, b in pairs:
        say("- %s: %.1f of the medians, %.1f of the minimums" %
            (label, ratio(a, b, "median"), ratio(a, b, "minimum")))
    say("- Under Wine: %d passes over the files of each, 3 processes of each, their first passes left out" %
        (3 * 4))
    say()


SECTIONS = {"corpus": corpus, "sizes": sizes, "frames": huge_tag, "picture": picture, "startup": startup,
            "python": python, "windows": windows}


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
