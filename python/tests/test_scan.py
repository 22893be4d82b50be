"""python -m tavrix.scan reads a library as a Dask bag on a cluster and writes
the command's JSON Lines: on a scheduler and workers started as the README
says, through killed and missing workers, files deleted or made unreadable
after the listing, and interruptions that leave the earlier output alone."""
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

import pytest

from conftest import command_lines, make_corpus

distributed = pytest.importorskip("distributed")
psutil = pytest.importorskip("psutil")
# Debian's distributed still calls what its tornado deprecates.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

SCAN_FILES = 3000
# Where Debian's interpreter sees no tavrix: no module path of the build.
WITHOUT_TAVRIX = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}


@pytest.fixture(scope="module")
def library(tmp_path_factory, fixture_files):
    """A few thousand corpus files in nested folders, beside files that are no
    MP3 file and a few that fail to read; its MP3 files in the order the scan
    lists them."""
    root = tmp_path_factory.mktemp("library")
    corpus = make_corpus(tmp_path_factory.mktemp("corpus"), SCAN_FILES)
    for n, path in enumerate(corpus):
        folder = root / ("artist-%d" % (n % 7)) / ("album-%d" % (n % 3))
        folder.mkdir(parents=True, exist_ok=True)
        shutil.move(path, folder / os.path.basename(path))
    (root / "artist-0" / "notes.txt").write_text("not a song")
    (root / "artist-1" / "cover.jpg").write_bytes(b"\xff\xd8")
    shutil.copy(folder / os.path.basename(corpus[-1]), root / "artist-2" / "LOUD.MP3")
    for name in (b"short.mp3", b"v24.mp3"):
        shutil.copy(next(p for p in fixture_files if p.endswith(b"/" + name)), os.path.join(os.fsencode(root), name))
    found = sorted((os.path.join(folder, name) for folder, _, names in os.walk(os.fsencode(root))
                    for name in names if name.lower().endswith(b".mp3")))
    return root, [os.fsdecode(p) for p in found]


@pytest.fixture(scope="module")
def library_lines(library):
    return command_lines(library[1])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    """A scheduler and workers, each a process started as the README says
    (python3 -m distributed.cli.dask_scheduler, ...dask_worker), in a session
    of its own so that a worker goes with its nanny."""

    def __init__(self, folder):
        self.folder, self.workers = folder, []
        self.address = "tcp://127.0.0.1:%d" % free_port()
        self.scheduler = self._start([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
                                      "--port", self.address.rsplit(":", 1)[1], "--no-dashboard"])

    def _start(self, argv, env=None, prefix=()):
        log = open(os.path.join(self.folder, "process-%d.log" % len(os.listdir(self.folder))), "w")
        return subprocess.Popen([*prefix, *argv], stdout=log, stderr=subprocess.STDOUT, env=env,
                                start_new_session=True, cwd=self.folder)

    def add_worker(self, python=sys.executable, env=None, prefix=()):
        worker = self._start([python, "-m", "distributed.cli.dask_worker", self.address, "--nthreads", "2",
                              "--no-dashboard", "--local-directory", self.folder], env=env, prefix=prefix)
        self.workers.append(worker)
        return worker

    def wait_for_workers(self, count):
        with distributed.Client(self.address, timeout="60s") as client:
            client.wait_for_workers(count, timeout=120)

    def stop(self):
        for process in self.workers + [self.scheduler]:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()


@pytest.fixture
def make_cluster(tmp_path):
    made = []

    def make(workers=0, **worker_options):
        folder = tmp_path / ("cluster-%d" % len(made))
        folder.mkdir()
        cluster = Cluster(str(folder))
        made.append(cluster)
        for _ in range(workers):
            cluster.add_worker(**worker_options)
        if workers:
            cluster.wait_for_workers(workers)
        return cluster

    yield make
    for cluster in made:
        cluster.stop()


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    """Two worker processes on a scheduler of their own, for the tests that
    leave them running."""
    running = Cluster(str(tmp_path_factory.mktemp("cluster")))
    try:
        running.add_worker()
        running.add_worker()
        running.wait_for_workers(2)
        yield running
    finally:
        running.stop()


def scan(*args, cwd=None, env=None, prefix=(), wait=True):
    argv = [*prefix, sys.executable, "-m", "tavrix.scan", *args]
    if not wait:
        return subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=cwd, env=env)
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=cwd, env=env,
                          timeout=600)


def wait_for_lines(path, process, timeout=120):
    """Waits until the scan has written its first lines into path."""
    end = time.monotonic() + timeout
    while time.monotonic() < end and process.poll() is None:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return
        time.sleep(0.005)
    pytest.fail("the scan wrote nothing into %s (status %s)" % (path, process.poll()))


def test_the_scan_on_workers_started_as_the_readme_says_writes_the_commands_lines(library, library_lines, cluster,
                                                                                tmp_path):
    root, files = library
    assert len(library_lines) == SCAN_FILES + 3
    out = tmp_path / "scan.jsonl"
    done = scan(str(root), "--scheduler", cluster.address, "--output", str(out), "--partition-size", "400")
    # One failed Read among them: the status is the command's.
    assert done.returncode == 1, done.stderr
    assert "%d files read, 1 failed" % (SCAN_FILES + 2) in done.stderr
    assert "100% Completed" in done.stdout  # the progress bar
    assert out.read_text(encoding="utf-8").split("\n") == library_lines + [""]
    assert not (tmp_path / "scan.jsonl.partial").exists()


def test_the_workers_write_a_new_folder_and_replace_only_an_earlier_scans(library, library_lines, cluster,
                                                                          tmp_path):
    root, _ = library
    parts = tmp_path / "parts"

    def parts_scan(*options):
        return scan(str(root), "--scheduler", cluster.address, "--output-dir", str(parts), "--no-progress",
                    *options)

    def lines():
        return "".join((parts / name).read_text(encoding="utf-8") for name in sorted(os.listdir(parts)))

    done = parts_scan("--partition-size", "500", "--threads", "2")
    assert done.returncode == 1, done.stderr
    assert sorted(os.listdir(parts)) == ["part-%05d.jsonl" % n for n in range(7)]
    assert lines().split("\n") == library_lines + [""]
    # A folder that holds parts already is refused, and left as it was.
    before = {name: (parts / name).read_bytes() for name in os.listdir(parts)}
    refused = parts_scan("--partition-size", "1000")
    assert refused.returncode == 2 and "--replace" in refused.stderr
    assert {name: (parts / name).read_bytes() for name in os.listdir(parts)} == before
    # Told to replace them, the new scan's parts alone are there: fewer than
    # before, and no earlier one among them.
    done = parts_scan("--partition-size", "1000", "--replace")
    assert done.returncode == 1, done.stderr
    assert sorted(os.listdir(parts)) == ["part-%05d.jsonl" % n for n in range(4)]
    assert lines().split("\n") == library_lines + [""]
    # A folder with anything else in it is never replaced.
    (parts / "notes.txt").write_text("mine")
    refused = parts_scan("--replace")
    assert refused.returncode == 2 and (parts / "notes.txt").read_text() == "mine"


def test_a_worker_without_tavrix_stops_the_scan_at_once(library, make_cluster, tmp_path):
    root, _ = library
    # Debian's own interpreter, without the build's module path: the worker
    # that a venv's user gets from /usr/bin/dask-worker.
    cluster = make_cluster(workers=1, python="/usr/bin/python3", env=WITHOUT_TAVRIX)
    out = tmp_path / "scan.jsonl"
    out.write_text("earlier\n")
    started = time.monotonic()
    done = scan(str(root), "--scheduler", cluster.address, "--output", str(out))
    assert done.returncode == 2, done.stderr
    assert time.monotonic() - started < 60
    with distributed.Client(cluster.address) as client:
        worker = next(iter(client.scheduler_info()["workers"]))
    assert worker in done.stderr and "/usr/bin/python3" in done.stderr and "cannot import tavrix" in done.stderr
    assert out.read_text() == "earlier\n"


def test_a_scheduler_without_workers_is_a_failed_scan(library, make_cluster, tmp_path):
    root, _ = library
    cluster = make_cluster()
    done = scan(str(root), "--scheduler", cluster.address, "--output", str(tmp_path / "scan.jsonl"),
                "--wait-for-workers", "2")
    assert done.returncode == 2 and "no worker" in done.stderr, done.stderr


def test_killed_and_missing_workers_still_give_every_line_once(library, library_lines, make_cluster, tmp_path):
    root, _ = library
    cluster = make_cluster(workers=2)
    out = tmp_path / "scan.jsonl"
    running = scan(str(root), "--scheduler", cluster.address, "--output", str(out), "--partition-size", "10",
                   "--no-progress", wait=False)
    wait_for_lines(str(out) + ".partial", running)
    # One worker goes with its nanny: missing for the rest of the scan. The
    # other's worker process is killed and its nanny starts a new one.
    missing, restarted = cluster.workers
    os.killpg(missing.pid, signal.SIGKILL)
    for child in psutil.Process(restarted.pid).children():
        child.kill()
    stdout, stderr = running.communicate(timeout=600)
    assert running.returncode == 1, stderr
    assert out.read_text(encoding="utf-8").split("\n") == library_lines + [""]


def test_an_interrupted_scan_leaves_the_earlier_output_and_what_it_read(library, library_lines, make_cluster,
                                                                        tmp_path):
    root, _ = library
    cluster = make_cluster(workers=2)
    out = tmp_path / "scan.jsonl"
    out.write_text("earlier\n")
    running = scan(str(root), "--scheduler", cluster.address, "--output", str(out), "--partition-size", "10",
                   "--no-progress", wait=False)
    partial = str(out) + ".partial"
    wait_for_lines(partial, running)
    # The workers held still, so that the scan is surely in the middle.
    for worker in cluster.workers:
        os.killpg(worker.pid, signal.SIGSTOP)
    try:
        running.send_signal(signal.SIGINT)
        _, stderr = running.communicate(timeout=120)
    finally:
        for worker in cluster.workers:
            os.killpg(worker.pid, signal.SIGCONT)
    assert running.returncode == 2 and "interrupted" in stderr, stderr
    assert out.read_text() == "earlier\n"
    written = open(partial, encoding="utf-8").read().split("\n")
    assert written[-1] == "" and 0 < len(written) - 1 < len(library_lines)
    assert written[:-1] == library_lines[:len(written) - 1]


# Run without the capabilities that let root read any file and list any
# folder, so that a file or folder without permissions is one for it too.
AS_A_USER = ["setpriv", "--bounding-set=-dac_override,-dac_read_search"] if os.geteuid() == 0 else []

# The scan, with some of its files deleted or made unreadable after the
# listing and before any is read.
_CHANGED_AFTER_LISTING = """
import os, sys
import tavrix.scan
listed = tavrix.scan.mp3_files
def changed(root, unlisted=None):
    found = listed(root, unlisted)
    os.remove(found[1])
    os.chmod(found[2], 0)
    return found
tavrix.scan.mp3_files = changed
sys.exit(tavrix.scan.main(sys.argv[1:]))
"""


def test_deleted_unreadable_files_and_unlisted_folders_are_each_reported_once(fixture_files, tmp_path):
    root = tmp_path / "library"
    for n, name in enumerate(("v1.mp3", "frames.mp3", "pictures.mp3", "mpeg1-flags.mp3")):
        folder = root / ("d%d" % (n % 2))
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copy(next(p for p in fixture_files if p.endswith(b"/" + name.encode())), folder / name)
    locked = root / "d1" / "locked"
    locked.mkdir()
    shutil.copy(root / "d0" / "v1.mp3", locked / "hidden.mp3")
    locked.chmod(0)
    try:
        files = sorted(str(p) for p in root.rglob("*.mp3") if p.parent != locked)
        out = tmp_path / "scan.jsonl"
        done = subprocess.run([*AS_A_USER, sys.executable, "-c", _CHANGED_AFTER_LISTING, str(root), "--workers", "1",
                               "--output", str(out), "--no-progress"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True, timeout=600)
        assert done.returncode == 1, done.stderr
        assert "cannot list %s" % locked in done.stderr
        assert "2 files read, 2 failed, 1 folders could not be listed" in done.stderr
        # The lines the command prints for the files as they are now: 53 for
        # the deleted one, 70 for the unreadable one.
        lines = subprocess.run([*AS_A_USER, os.environ.get("TAVRIX_CLI"), "read", "--json", *files],
                               stdout=subprocess.PIPE, text=True).stdout
        assert out.read_text(encoding="utf-8") == lines
        assert '"Number":53' in lines.split("\n")[1] and '"Number":70' in lines.split("\n")[2]
    finally:
        locked.chmod(0o755)


def test_a_scan_that_finds_no_file_replaces_the_earlier_output_with_none(tmp_path):
    (tmp_path / "empty").mkdir()
    out = tmp_path / "scan.jsonl"
    out.write_text("earlier\n")
    done = scan(str(tmp_path / "empty"), "--output", str(out))
    assert done.returncode == 0, done.stderr
    assert out.read_text() == "" and "0 files read, 0 failed" in done.stderr


def test_without_a_scheduler_the_scan_starts_a_cluster_of_its_own(library, tmp_path):
    root, files = library
    small = root / "artist-3" / "album-0"
    mine = sorted(os.path.join(small, name) for name in os.listdir(small))
    # A root given from the current folder: the files by their absolute paths.
    done = scan("album-0", "--workers", "1", "--output", "-", "--no-trim", cwd=small.parent)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split("\n") == command_lines(mine, "--no-trim") + [""]
    # A root that does not exist is said so.
    missing = scan(str(tmp_path / "none"), "--workers", "1")
    assert missing.returncode == 2 and "none" in missing.stderr
