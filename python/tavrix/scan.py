"""Reads every MP3 file under a folder as a Dask bag, on a cluster, and writes
the JSON Lines of `tavrix read --json`: one line a file, in the order of the
sorted paths.

    python -m tavrix.scan ROOT [--scheduler ADDRESS] [--output FILE | --output-dir DIR [--replace]]

Each file is named by its absolute path. Without --scheduler the scan starts
a LocalCluster of its own on this machine. Before any work is handed out,
every worker must import the same tavrix as this process (the same version);
a worker that does not stops the scan at once, named with its interpreter.

With --output (default scan.jsonl, "-" for standard output) the client
writes the lines as the tasks finish, in the files' order, into FILE.partial,
which becomes FILE when every line is in: a scan that fails or is
interrupted leaves FILE as it was, and FILE.partial with the lines read so
far. With --output-dir each worker writes the lines of its tasks into
DIR.partial/part-NNNNN.jsonl (a folder that every worker and the client see,
shared storage), which becomes DIR at the end in the same way; DIR must be
new or empty, or hold only an earlier scan's parts and be given --replace.

A folder under ROOT that cannot be listed is reported on standard error,
counted and skipped, as find does. The exit status is 0 when every file was
read and every folder listed, 1 when a Read failed (its line says why) or a
folder could not be listed, and 2 when the scan itself failed: a worker
without tavrix, no worker, an output that cannot be written, an
interruption. The totals go to standard error.
"""
import argparse
import os
import re
import shutil
import signal
import sys
import time

import tavrix

# Exit statuses.
ALL_READ = 0
SOME_FAILED = 1
SCAN_FAILED = 2

# A line holds this only where a failed Read put its Error key: inside a text
# value the quotes would be escaped.
_FAILED = '"Error":{"Number":'
_PART = re.compile(r"part-\d{5}\.jsonl\Z")


class ScanError(Exception):
    """The scan itself failed: what it says is for the person who ran it."""


def mp3_files(root, unlisted=None):
    """The MP3 files under root (by their extension, in any letter case), by
    their absolute paths (the workers' current folder is not the caller's),
    sorted by the bytes of their names. A folder below root that cannot be
    listed is reported on standard error and appended to unlisted; root
    itself not listed is a ScanError."""
    root = os.path.abspath(root)
    if not os.path.isdir(root):
        raise ScanError("%s is not a folder" % root)

    def skipped(error):
        if os.path.abspath(error.filename) == root:
            raise ScanError("cannot list %s: %s" % (root, error.strerror))
        print("tavrix.scan: cannot list %s: %s" % (error.filename, error.strerror), file=sys.stderr)
        if unlisted is not None:
            unlisted.append(error.filename)

    found = []
    for folder, dirs, files in os.walk(root, onerror=skipped):
        dirs.sort()
        found.extend(os.path.join(folder, name) for name in files if name.lower().endswith(".mp3"))
    found.sort(key=os.fsencode)
    return found


# The paths of a task travel as one bytes object, NUL between them (no file
# name holds a NUL), and its lines come back as one text: Dask looks into
# every list of a graph for the names of other tasks, which for lists of
# thousands of paths and lines costs more than reading the files.
def _pack(paths):
    return b"\0".join(map(os.fsencode, paths))


def read_packed(packed, trim=True, threads=1, pictures="decode", picture_data=False):
    """The JSON lines of the files of one task, each with its line end, read
    on a worker."""
    lines = tavrix.read_many(packed.split(b"\0"), threads=threads, trim=trim, as_json=True, pictures=pictures,
                             picture_data=picture_data)
    return "".join(line + "\n" for line in lines)


def write_part(text, path):
    """Writes one task's lines into path, on a worker; how many failed. The
    lines go into a file of this process first, renamed into place, so that
    a worker killed while it writes leaves no half of a part where a task
    run again would put the whole."""
    temporary = "%s.%d.tmp" % (path, os.getpid())
    with open(temporary, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(temporary, path)
    return text.count(_FAILED)


# What each worker is asked before it gets any work: its interpreter and the
# tavrix it imports. The function travels by value (it names a module that
# no worker has), so that a worker without tavrix can still run it and say so.
_PROBE_SOURCE = '''
def probe():
    import sys
    try:
        import tavrix
    except BaseException as e:
        return {"executable": sys.executable, "error": "%s: %s" % (type(e).__name__, e)}
    return {"executable": sys.executable, "version": tavrix.__version__, "file": tavrix.__file__}
'''


def _probe():
    namespace = {"__name__": "tavrix_scan_probe"}
    exec(_PROBE_SOURCE, namespace)
    return namespace["probe"]


def check_workers(client, wait_seconds):
    """Waits for a worker, then asks every worker which tavrix it imports;
    a worker that imports none, or another version than this process, is a
    ScanError that names it and its interpreter. Returns the workers' count."""
    try:
        client.wait_for_workers(1, timeout=wait_seconds)
    except TimeoutError:
        raise ScanError("no worker joined the scheduler within %g s" % wait_seconds) from None
    found = client.run(_probe(), on_error="return")
    wrong = []
    for worker, answer in sorted(found.items()):
        if isinstance(answer, BaseException):
            wrong.append("%s could not be asked (%s: %s)" % (worker, type(answer).__name__, answer))
        elif "error" in answer:
            wrong.append("%s (%s) cannot import tavrix: %s" % (worker, answer["executable"], answer["error"]))
        elif answer["version"] != tavrix.__version__:
            wrong.append("%s (%s) imports tavrix %s from %s, not %s" % (
                worker, answer["executable"], answer["version"], answer["file"], tavrix.__version__))
    if wrong:
        raise ScanError("every worker must import tavrix %s, as this scan does:\n  %s" % (
            tavrix.__version__, "\n  ".join(wrong)))
    return len(found)


class _Progress:
    """A line of the tasks done, redrawn as each one finishes, on standard
    output; nothing where it is not wanted."""

    def __init__(self, total, shown):
        self.total, self.shown, self.done, self.start = total, shown, 0, time.monotonic()

    def step(self):
        self.done += 1
        if self.shown:
            share = self.done / self.total if self.total else 1.0
            bar = "#" * int(40 * share)
            sys.stdout.write("\r[%-40s] | %3d%% Completed | %.1fs" % (bar, 100 * share, time.monotonic() - self.start))
            if self.done == self.total:
                sys.stdout.write("\n")
            sys.stdout.flush()


def _client(scheduler, workers, threads_per_worker):
    from distributed import Client, LocalCluster

    if scheduler:
        try:
            return Client(scheduler, timeout="30s"), None
        except (OSError, TimeoutError) as e:
            raise ScanError("cannot reach the scheduler at %s: %s" % (scheduler, e)) from None
    cluster = LocalCluster(n_workers=workers, threads_per_worker=threads_per_worker, processes=True,
                           dashboard_address=None)
    return Client(cluster), cluster


def _scan_parts_only(folder):
    """Whether folder holds nothing but what a scan writes there."""
    return all(_PART.match(name) or name.endswith(".tmp") for name in os.listdir(folder))


def _prepare_output_dir(output_dir, replace):
    """Checks that output_dir may be written, and makes its .partial folder,
    where the workers write; returns that folder."""
    if os.path.isdir(output_dir) and os.listdir(output_dir):
        if not replace:
            raise ScanError("%s is not empty; --replace replaces the parts of an earlier scan" % output_dir)
        if not _scan_parts_only(output_dir):
            raise ScanError("%s holds other files than an earlier scan's parts; it is left as it is" % output_dir)
    elif os.path.exists(output_dir) and not os.path.isdir(output_dir):
        raise ScanError("%s is not a folder" % output_dir)
    partial = output_dir + ".partial"
    if os.path.isdir(partial):
        if not _scan_parts_only(partial):
            raise ScanError("%s holds other files than a scan's parts; it is left as it is" % partial)
        shutil.rmtree(partial)
    os.makedirs(partial)
    return partial


def _finish_output_dir(partial, output_dir):
    """Puts the finished parts where the earlier output was."""
    if os.path.isdir(output_dir) and os.listdir(output_dir):
        old = output_dir + ".old"
        shutil.rmtree(old, ignore_errors=True)
        os.rename(output_dir, old)
        os.rename(partial, output_dir)
        shutil.rmtree(old)
    else:
        os.replace(partial, output_dir)


def scan(root, scheduler=None, output="scan.jsonl", output_dir=None, replace=False, partition_size=1000, trim=True,
         threads=1, pictures="decode", picture_data=False, workers=None, threads_per_worker=None,
         progress_bar=True, wait_for_workers=60):
    """Scans root as the command line does; returns (files read, files
    failed, folders that could not be listed). Raises ScanError when the scan
    itself fails, and lets KeyboardInterrupt through, the earlier output
    untouched either way."""
    import dask.bag
    from distributed import as_completed

    unlisted = []
    paths = mp3_files(root, unlisted)
    if output_dir is not None:
        output_dir = os.path.abspath(output_dir)  # where the workers write, whatever their folder
        partial = _prepare_output_dir(output_dir, replace)
    else:
        partial = None if output == "-" else output + ".partial"
        if partial is not None:
            try:
                out = open(partial, "w", encoding="utf-8", newline="\n")
            except OSError as e:
                raise ScanError("cannot write %s: %s" % (partial, e.strerror)) from None
        else:
            out = sys.stdout
    failed = 0
    try:
        if paths:
            client, cluster = _client(scheduler, workers, threads_per_worker)
            try:
                check_workers(client, wait_for_workers)
                tasks = [_pack(paths[n:n + partition_size]) for n in range(0, len(paths), partition_size)]
                texts = dask.bag.from_sequence(tasks, npartitions=len(tasks)).map(
                    read_packed, trim=trim, threads=threads, pictures=pictures, picture_data=picture_data)
                progress = _Progress(len(tasks), progress_bar and (output_dir is not None or output != "-"))
                if output_dir is not None:
                    names = dask.bag.from_sequence(
                        [os.path.join(partial, "part-%05d.jsonl" % n) for n in range(len(tasks))],
                        npartitions=len(tasks))
                    futures = client.compute(texts.map(write_part, names).to_delayed())
                    for future in as_completed(futures):
                        failed += sum(future.result())
                        future.release()
                        progress.step()
                else:
                    futures = client.compute(texts.to_delayed())
                    index = {future.key: n for n, future in enumerate(futures)}
                    # Written as they finish, in the files' order: a task
                    # done ahead of its turn waits here for those before it.
                    waiting, due = {}, 0
                    for future in as_completed(futures):
                        waiting[index[future.key]] = future.result()
                        future.release()
                        progress.step()
                        while due in waiting:
                            for text in waiting.pop(due):
                                out.write(text)
                                failed += text.count(_FAILED)
                            out.flush()
                            due += 1
            finally:
                client.close()
                if cluster is not None:
                    cluster.close()
        if output_dir is not None:
            _finish_output_dir(partial, output_dir)
        elif partial is not None:
            out.close()
            os.replace(partial, output)
    except OSError as e:
        raise ScanError("%s%s" % (e.strerror or e, ": %s" % e.filename if e.filename else "")) from None
    finally:
        if output_dir is None and partial is not None and not out.closed:
            out.close()
    return len(paths) - failed, failed, len(unlisted)


def _interrupted(signum, frame):
    raise KeyboardInterrupt


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python -m tavrix.scan", description=__doc__.split("\n\n")[0],
                                     epilog="Exit status: 0 all read, 1 a Read failed or a folder could not be "
                                            "listed, 2 the scan itself failed.")
    parser.add_argument("root", help="the folder whose MP3 files are read, with all its subfolders")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the Dask scheduler to run on, e.g. tcp://scheduler:8786; a LocalCluster without it")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--output", "-o", metavar="FILE", default="scan.jsonl",
                       help="one file for all the lines (default scan.jsonl; - for standard output)")
    where.add_argument("--output-dir", metavar="DIR", help="a file for each task, written by the workers")
    parser.add_argument("--replace", action="store_true",
                        help="with --output-dir, replace the parts of an earlier scan in DIR")
    parser.add_argument("--partition-size", type=int, default=1000, metavar="N", help="files for each task (1000)")
    parser.add_argument("--no-trim", action="store_true", help="keep the blanks of the ID3v1 fields (Trim False)")
    parser.add_argument("--read-pictures", choices=("decode", "header", "none"), default="decode",
                        help="how pictures are read, as tavrix read --read-pictures (decode)")
    parser.add_argument("--picture-data", action="store_true",
                        help="each picture's MIME type and bytes in its line, as tavrix read --picture-data")
    parser.add_argument("--threads", type=int, default=1, metavar="N", help="threads of read_many in each task (1)")
    parser.add_argument("--workers", type=int, metavar="N", help="worker processes of the LocalCluster")
    parser.add_argument("--threads-per-worker", type=int, metavar="N", help="threads of each worker of the LocalCluster")
    parser.add_argument("--wait-for-workers", type=float, default=60, metavar="SECONDS",
                        help="how long to wait for a first worker (60)")
    parser.add_argument("--no-progress", action="store_true", help="no progress bar")
    args = parser.parse_args(argv)
    if args.partition_size < 1 or args.threads < 1:
        parser.error("--partition-size and --threads take 1 or more")
    if args.threads > tavrix.thread_limit():
        parser.error("--threads takes at most %d" % tavrix.thread_limit())
    if args.scheduler and (args.workers or args.threads_per_worker):
        parser.error("--workers and --threads-per-worker shape the LocalCluster, not a cluster at --scheduler")
    if args.replace and args.output_dir is None:
        parser.error("--replace goes with --output-dir")
    # A scan stopped by its user, or by the system going down, leaves its
    # earlier output as a finished one would have found it.
    signal.signal(signal.SIGTERM, _interrupted)
    try:
        read, failed, unlisted = scan(
            args.root, scheduler=args.scheduler, output=args.output, output_dir=args.output_dir, replace=args.replace,
            partition_size=args.partition_size, trim=not args.no_trim, threads=args.threads,
            pictures=args.read_pictures, picture_data=args.picture_data, workers=args.workers,
            threads_per_worker=args.threads_per_worker, progress_bar=not args.no_progress,
            wait_for_workers=args.wait_for_workers)
    except ScanError as e:
        print("tavrix.scan: %s" % e, file=sys.stderr)
        return SCAN_FAILED
    except KeyboardInterrupt:
        kept = args.output_dir or args.output
        print("tavrix.scan: interrupted; %s is as it was, %s.partial holds what was read" % (kept, kept),
              file=sys.stderr)
        return SCAN_FAILED
    except Exception as e:  # a task that failed, a worker killed too often, the cluster gone
        print("tavrix.scan: the scan failed: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return SCAN_FAILED
    totals = "%d files read, %d failed" % (read, failed)
    if unlisted:
        totals += ", %d folders could not be listed" % unlisted
    print(totals, file=sys.stderr)
    return SOME_FAILED if failed or unlisted else ALL_READ


if __name__ == "__main__":
    sys.exit(main())
