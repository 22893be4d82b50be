"""python -m tavrix.scan reads a library as a Dask bag on a cluster and writes
the command's JSON Lines."""
import os
import shutil
import subprocess
import sys

import pytest

from conftest import command_lines, make_corpus

distributed = pytest.importorskip("distributed")
# Debian's distributed still calls what its tornado deprecates.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

SCAN_FILES = 3000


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
def cluster():
    """A cluster of two worker processes, reached through its scheduler's address."""
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as running:
        yield running


def scan(*args, cwd=None):
    return subprocess.run([sys.executable, "-m", "tavrix.scan", *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, cwd=cwd)


def test_the_scan_on_a_cluster_writes_the_commands_lines(library, cluster, tmp_path):
    root, files = library
    expected = command_lines(files)
    assert len(expected) == SCAN_FILES + 3
    out = tmp_path / "scan.jsonl"
    done = scan(str(root), "--scheduler", cluster.scheduler_address, "--output", str(out),
                "--partition-size", "400")
    # One failed Read among them: the status is the command's.
    assert done.returncode == 1, done.stderr
    assert "%d files read, 1 failed" % (SCAN_FILES + 2) in done.stderr
    assert "100% Completed" in done.stdout  # Dask's progress bar
    assert out.read_text(encoding="utf-8").split("\n") == expected + [""]


def test_the_workers_write_a_file_for_each_partition(library, cluster, tmp_path):
    root, files = library
    parts = tmp_path / "parts"
    done = scan(str(root), "--scheduler", cluster.scheduler_address, "--output-dir", str(parts),
                "--partition-size", "1000", "--no-progress", "--threads", "2")
    assert done.returncode == 1, done.stderr
    names = sorted(os.listdir(parts))
    assert names == ["part-%05d.jsonl" % n for n in range(4)]
    text = "".join((parts / name).read_text(encoding="utf-8") for name in names)
    assert text.split("\n") == command_lines(files) + [""]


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
