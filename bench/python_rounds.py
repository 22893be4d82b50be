#!/usr/bin/python3
"""Times the Python module against mutagen and against the pure-Python floor
on the corpus, in one process: tavrix.read_many with 1 to N threads (the
reports as dicts, and as JSON lines), mutagen reading each file as
bench/mutagen_reader.py does, and the floor of any reader in Python (open,
64 KB at the start, the last 128 bytes, close); with covers, read_many on
one thread over the corpus with a cover in each file, its pictures decoded,
from their headers and not at all. Every round times each reader once, in
another order each round, so that load from elsewhere on the machine falls on
all of them alike. Prints the seconds per file of every run as JSON:
{"reader": [seconds per file, ...]}.

usage: python_rounds.py ROUNDS THREADS[,THREADS...] FILE... [--covers FILE...]
(tavrix must be importable: bench/run puts its build on PYTHONPATH)"""
import contextlib
import io
import json
import os
import sys
import time

# Each tavrix run reads the corpus this many times over, so that a run of
# many threads still lasts long enough to time.
TAVRIX_PASSES = 5


def in_rounds(runs, rounds):
    """The seconds of each run (name: a function of no arguments, whose
    result is a count to divide them by), each run once a round, in another
    order each round, after one round of warm-up."""
    names = list(runs)
    times = {name: [] for name in names}
    for round_number in range(rounds + 1):
        shift = round_number % len(names)
        for name in names[shift:] + names[:shift]:
            start = time.perf_counter()
            count = runs[name]()
            seconds = time.perf_counter() - start
            if round_number > 0:
                times[name].append(seconds / count)
    return times


def tavrix_run(files, threads, as_json, pictures="decode"):
    import tavrix

    paths = files * TAVRIX_PASSES
    count = 0
    # The pictures' way is named only when it is not the default, so that a
    # module from before the choice is timed the same way.
    choice = {} if pictures == "decode" else {"pictures": pictures}
    for _ in tavrix.read_many(paths, threads=threads, as_json=as_json, **choice):
        count += 1
    assert count == len(paths)
    return count


def floor_run(files):
    """What any reader in Python does at least: open, 64 KB at the start, the
    last 128 bytes, close."""
    paths = files * TAVRIX_PASSES
    for path in paths:
        with open(path, "rb", buffering=0) as f:
            f.read(65536)
            f.seek(-128, 2)
            f.read(128)
    return len(paths)


def mutagen_run(files):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import mutagen_reader  # beside this script

    sys.argv = ["mutagen_reader.py", *files]
    with contextlib.redirect_stdout(io.StringIO()):
        assert mutagen_reader.main() == 0
    return len(files)


def main():
    rounds, threads, files = int(sys.argv[1]), [int(t) for t in sys.argv[2].split(",")], sys.argv[3:]
    covers = []
    if "--covers" in files:
        files, covers = files[:files.index("--covers")], files[files.index("--covers") + 1:]
    readers = {"mutagen": lambda: mutagen_run(files), "Python floor": lambda: floor_run(files)}
    for n in threads:
        readers["tavrix.read_many threads=%d" % n] = lambda n=n: tavrix_run(files, n, False)
        readers["tavrix.read_many threads=%d as_json" % n] = lambda n=n: tavrix_run(files, n, True)
    for pictures in ("decode", "header", "none") if covers else ():
        readers["covers, pictures=%s" % pictures] = lambda p=pictures: tavrix_run(covers, 1, False, p)
    json.dump(in_rounds(readers, rounds), sys.stdout)


if __name__ == "__main__":
    main()
