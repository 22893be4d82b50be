"""Reads every MP3 file under a folder as a Dask bag, on a cluster, and writes
the JSON Lines of `tavrix read --json`: one line a file, in the order of the
sorted paths.

    python -m tavrix.scan ROOT [--scheduler ADDRESS] [--output FILE | --output-dir DIR]

Each file is named by its absolute path. Without --scheduler the scan
starts a LocalCluster of its own on this machine. With --output (default scan.jsonl, "-" for standard output) the
client writes every line into one file; with --output-dir each worker writes
the lines of its partitions into DIR/part-NNNNN.jsonl, which then has to be a
folder that every worker and the client see (shared storage). Every worker
imports tavrix, so it must be installed where the workers run.

The exit status is 0 when every file was read and 1 when a Read failed, as
for the command; the totals go to standard error.
"""
import argparse
import os
import sys

import tavrix

# A line holds this only where a failed Read put its Error key: inside a text
# value the quotes would be escaped.
_FAILED = '"Error":{"Number":'
# Tasks whose lines the client fetches together when it writes one file.
_FETCHED_AT_ONCE = 16


def mp3_files(root):
    """The MP3 files under root (by their extension, in any letter case), by
    their absolute paths (the workers' current folder is not the caller's),
    sorted by the bytes of their names."""
    found = []
    for folder, dirs, files in os.walk(os.path.abspath(root), onerror=_raise):
        dirs.sort()
        found.extend(os.path.join(folder, name) for name in files if name.lower().endswith(".mp3"))
    found.sort(key=os.fsencode)
    return found


def _raise(error):
    raise error


# The paths of a task travel as one bytes object, NUL between them (no file
# name holds a NUL), and its lines come back as one text: Dask looks into
# every list of a graph for the names of other tasks, which for lists of
# thousands of paths and lines costs more than reading the files.
def _pack(paths):
    return b"\0".join(map(os.fsencode, paths))


def read_packed(packed, trim=True, threads=1):
    """The JSON lines of the files of one task, each with its line end, read
    on a worker."""
    lines = tavrix.read_many(packed.split(b"\0"), threads=threads, trim=trim, as_json=True)
    return "".join(line + "\n" for line in lines)


def write_text(text, path):
    """Writes one task's lines into path, on a worker; how many failed."""
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return text.count(_FAILED)


def _client(scheduler, workers, threads_per_worker):
    from distributed import Client, LocalCluster

    if scheduler:
        return Client(scheduler), None
    cluster = LocalCluster(n_workers=workers, threads_per_worker=threads_per_worker, processes=True,
                           dashboard_address=None)
    return Client(cluster), cluster


def _show_progress(futures, shown):
    if shown:
        from distributed import progress

        progress(futures)
        sys.stdout.write("\n")
        sys.stdout.flush()


def scan(root, scheduler=None, output="scan.jsonl", output_dir=None, partition_size=1000, trim=True, threads=1,
         workers=None, threads_per_worker=None, progress_bar=True):
    """Scans root as the command line does; returns (files read, files failed)."""
    import dask.bag
    from distributed import wait

    paths = mp3_files(root)
    if not paths:
        return 0, 0
    client, cluster = _client(scheduler, workers, threads_per_worker)
    try:
        tasks = [_pack(paths[n:n + partition_size]) for n in range(0, len(paths), partition_size)]
        texts = dask.bag.from_sequence(tasks, npartitions=len(tasks)).map(read_packed, trim=trim, threads=threads)
        if output_dir is not None:
            output_dir = os.path.abspath(output_dir)  # where the workers write, whatever their folder
            os.makedirs(output_dir, exist_ok=True)
            names = dask.bag.from_sequence([os.path.join(output_dir, "part-%05d.jsonl" % n) for n in range(len(tasks))],
                                           npartitions=len(tasks))
            futures = client.compute(texts.map(write_text, names).to_delayed())
            _show_progress(futures, progress_bar)
            wait(futures)
            failed = sum(sum(part) for part in client.gather(futures))
        else:
            futures = client.compute(texts.to_delayed())
            _show_progress(futures, progress_bar and output != "-")
            failed = 0
            out = sys.stdout if output == "-" else open(output, "w", encoding="utf-8", newline="\n")
            try:
                # In order, a few tasks' texts fetched at once, each let go
                # once written.
                for first in range(0, len(futures), _FETCHED_AT_ONCE):
                    batch = futures[first:first + _FETCHED_AT_ONCE]
                    futures[first:first + _FETCHED_AT_ONCE] = [None] * len(batch)
                    for part in client.gather(batch):
                        for text in part:
                            out.write(text)
                            failed += text.count(_FAILED)
            finally:
                if out is not sys.stdout:
                    out.close()
        return len(paths) - failed, failed
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python -m tavrix.scan", description=__doc__.split("\n\n")[0])
    parser.add_argument("root", help="the folder whose MP3 files are read, with all its subfolders")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the Dask scheduler to run on, e.g. tcp://scheduler:8786; a LocalCluster without it")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--output", "-o", metavar="FILE", default="scan.jsonl",
                       help="one file for all the lines (default scan.jsonl; - for standard output)")
    where.add_argument("--output-dir", metavar="DIR", help="a file for each partition, written by the workers")
    parser.add_argument("--partition-size", type=int, default=1000, metavar="N", help="files for each task (1000)")
    parser.add_argument("--no-trim", action="store_true", help="keep the blanks of the ID3v1 fields (Trim False)")
    parser.add_argument("--threads", type=int, default=1, metavar="N", help="threads of read_many in each task (1)")
    parser.add_argument("--workers", type=int, metavar="N", help="worker processes of the LocalCluster")
    parser.add_argument("--threads-per-worker", type=int, metavar="N", help="threads of each worker of the LocalCluster")
    parser.add_argument("--no-progress", action="store_true", help="no progress bar")
    args = parser.parse_args(argv)
    if args.partition_size < 1 or args.threads < 1:
        parser.error("--partition-size and --threads take 1 or more")
    if args.scheduler and (args.workers or args.threads_per_worker):
        parser.error("--workers and --threads-per-worker shape the LocalCluster, not a cluster at --scheduler")
    try:
        read, failed = scan(args.root, scheduler=args.scheduler, output=args.output, output_dir=args.output_dir,
                            partition_size=args.partition_size, trim=not args.no_trim, threads=args.threads,
                            workers=args.workers, threads_per_worker=args.threads_per_worker,
                            progress_bar=not args.no_progress)
    except OSError as e:
        print("tavrix.scan: %s" % e, file=sys.stderr)
        return 2
    print("%d files read, %d failed" % (read, failed), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
