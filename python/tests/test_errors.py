"""Runtime errors as tavrix.TavrixError and the standard classes, reading on
many threads, and a file that changes between two reads."""
import concurrent.futures
import errno
import json
import os
import pickle
import random
import re
import shutil
import subprocess
import sys
import threading

import pytest

import tavrix
from conftest import command_lines, parsed, without_temp_names


def fixture(fixture_files, name):
    return next(p for p in fixture_files if p.endswith(b"/" + name.encode()))


# (file, number, the OSError class it is as well or None, its errno)
FAILURES = [
    ("missing.mp3", 53, FileNotFoundError, errno.ENOENT),
    ("short.mp3", 63, None, None),
    ("tag-past-end.mp3", 62, None, None),
    ("txxx-without-zero.mp3", 5, None, None),
    ("picture-slot-21.mp3", 340, None, None),
    ("picture-unreadable.mp3", 481, None, None),
]


@pytest.mark.parametrize("name,number,os_error,code", FAILURES)
def test_a_failed_read_raises_its_number_and_texts(fixture_files, name, number, os_error, code):
    path = fixture(fixture_files, name)
    line = without_temp_names(parsed(command_lines([path]))[0]["Error"])
    t = tavrix.Tavrix()
    t.Filename = path
    with pytest.raises(tavrix.TavrixError) as raised:
        t.Read()
    e = raised.value
    assert (e.number, e.description, without_temp_names(e.detail)) == (line["Number"], line["Description"],
                                                                      line["Detail"])
    assert isinstance(e, OSError) == (os_error is not None)
    if os_error:
        assert isinstance(e, os_error) and e.errno == code and e.filename == os.fsdecode(path)
    assert str(e).startswith("Error %d: %s" % (number, e.description))
    # read() raises the same; with errors="report" it reports it under Error.
    assert tavrix.read(path, errors="report")["Error"]["Number"] == number
    with pytest.raises(tavrix.TavrixError) as again:
        tavrix.read(path)
    assert type(again.value) is type(e) and again.value.number == number
    # Dask and multiprocessing send errors between processes.
    copy = pickle.loads(pickle.dumps(e))
    assert type(copy) is type(e) and (copy.number, copy.description, copy.detail) == (e.number, e.description, e.detail)


def test_a_short_file_says_where_and_what(fixture_files):
    with pytest.raises(tavrix.TavrixError) as raised:
        tavrix.read(fixture(fixture_files, "short.mp3"))
    assert raised.value.number == 63 and raised.value.description == "Bad record number"
    assert raised.value.detail == "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57"


def test_a_folder_is_an_os_error_of_its_own(tmp_path):
    with pytest.raises(OSError) as raised:
        tavrix.read(tmp_path)
    assert isinstance(raised.value, tavrix.TavrixError) and raised.value.number == 75
    assert not isinstance(raised.value, (FileNotFoundError, PermissionError))


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_a_file_without_read_permission_is_a_permission_error(tmp_path, fixture_files):
    path = tmp_path / "locked.mp3"
    shutil.copy(fixture(fixture_files, "v1.mp3"), path)
    path.chmod(0)
    with pytest.raises(PermissionError) as raised:
        tavrix.read(path)
    assert raised.value.number == 70


def test_save_to_a_missing_file_creates_none(tmp_path):
    t = tavrix.Tavrix()
    t.Filename = tmp_path / "none.mp3"
    with pytest.raises(FileNotFoundError) as raised:
        t.Save()
    assert raised.value.number == 53 and not (tmp_path / "none.mp3").exists()


# (what raises it, its number, the standard class it is as well)
STANDARD = [
    ("a frame number past the list", 9, IndexError),
    ("a genre number past the table", 9, IndexError),
    ("a genre reference that is no number", 13, TypeError),
    ("a track number beyond 16 bits", 6, OverflowError),
    ("a put at design time", 382, AttributeError),
    ("a read-only put at run time", 393, AttributeError),
]


@pytest.mark.parametrize("what,number,standard", STANDARD)
def test_errors_are_the_standard_classes_a_python_program_catches(fixture_files, what, number, standard):
    t = tavrix.Tavrix()
    t.Filename = fixture(fixture_files, "frames.mp3")
    t.Read()
    design = tavrix.Tavrix(mode="design")
    raises = {
        "a frame number past the list": lambda: t.TextFrame(99),
        "a genre number past the table": lambda: t.DecodeTCON("(256)"),
        "a genre reference that is no number": lambda: t.DecodeTCON("(cr)"),
        "a track number beyond 16 bits": lambda: setattr(t, "Track", 32768),
        "a put at design time": lambda: setattr(design, "Artist", "x"),
        "a read-only put at run time": lambda: setattr(t, "Bitrate", 1),
    }[what]
    with pytest.raises(standard) as raised:
        raises()
    assert isinstance(raised.value, tavrix.TavrixError) and raised.value.number == number
    assert not isinstance(raised.value, OSError)
    copy = pickle.loads(pickle.dumps(raised.value))
    assert type(copy) is type(raised.value) and copy.number == number


@pytest.mark.parametrize("threads", [1, 4])
def test_python_threads_that_share_one_iterator_take_turns(fixture_files, threads):
    paths = [fixture(fixture_files, name) for name in ("v1.mp3", "frames.mp3", "pictures.mp3", "short.mp3")] * 60
    expected = [without_temp_names(r) for r in tavrix.read_many(paths, threads=1)]
    results = tavrix.read_many(paths, threads=threads)
    shares, failures = [[] for _ in range(4)], []

    def take(share):
        try:
            for report in results:
                share.append(without_temp_names(report))
        except BaseException as e:  # what a thread raises is the failure
            failures.append(e)

    workers = [threading.Thread(target=take, args=(share,)) for share in shares]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join(timeout=120)
    assert not any(worker.is_alive() for worker in workers), "a thread hangs"
    assert not failures
    # Every result once: the threads' shares together are the results.
    def key(report):
        return json.dumps(report, sort_keys=True)

    assert sorted((r for share in shares for r in share), key=key) == sorted(expected, key=key)


def test_an_iterator_that_its_own_paths_call_again_is_a_runtime_error(fixture_files):
    def paths():
        yield fixture(fixture_files, "v1.mp3")
        next(results)  # from inside the call of next that takes this path
        yield fixture(fixture_files, "v1.mp3")

    results = tavrix.read_many(paths())
    with pytest.raises(RuntimeError, match="already executing"):
        list(results)


def test_threads_beyond_the_bound_are_refused_before_any_starts():
    limit = tavrix.thread_limit()
    assert limit == 4 * os.cpu_count()
    for threads in (0, -1, limit + 1, 100000):
        with pytest.raises(ValueError, match="threads"):
            tavrix.read_many([], threads=threads)
    with pytest.raises(TypeError):
        tavrix.read_many([], threads=2.0)
    assert list(tavrix.read_many([], threads=limit)) == []


# Reads with eight threads where the system lets the process have only a few
# (a limit of tasks for its user): some threads start, then one cannot.
_FEW_THREADS = """
import os, resource, sys, threading, time, tavrix
paths = sys.argv[1:]

def tasks():
    # A thread that has been joined may still be leaving the system's list:
    # the count is taken once it holds still.
    count = len(os.listdir("/proc/self/task"))
    for _ in range(200):
        time.sleep(0.005)
        now = len(os.listdir("/proc/self/task"))
        if now == count:
            break
        count = now
    return count

# A thread started and ended first, so that the threads a runtime starts
# with the first one (ThreadSanitizer's) are there before the count.
first = threading.Thread(target=len, args=((),))
first.start()
first.join()
before = tasks()
resource.setrlimit(resource.RLIMIT_NPROC, (4, 4))
try:
    tavrix.read_many(paths, threads=8)
except (RuntimeError, OSError) as e:
    print(type(e).__name__, e)
print(tasks() - before)
print(sum(1 for _ in tavrix.read_many(paths, threads=1)))
"""


def test_a_thread_that_cannot_be_started_is_an_exception_with_nothing_left_running(fixture_files):
    # The limit of tasks counts every process of the user, and binds no
    # process of root: the program runs as a user of its own.
    if os.geteuid() != 0:
        pytest.skip("needs root to run as a user whose processes are counted alone")

    def as_nobody():
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)

    done = subprocess.run([sys.executable, "-c", _FEW_THREADS, *map(os.fsdecode, fixture_files[:3])],
                          preexec_fn=as_nobody, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    error, left, read = done.stdout.splitlines()
    assert re.match(r"RuntimeError read_many: could not start reading thread [2-8] of 8: ", error), error
    assert (left, read) == ("0", "3")


def test_many_threads_read_as_one_at_a_time(fixture_files):
    paths = fixture_files * 12
    random.Random(21).shuffle(paths)
    one = [without_temp_names(r) for r in tavrix.read_many(paths, threads=1)]
    assert [without_temp_names(r) for r in tavrix.read_many(paths, threads=8)] == one
    # read() from many Python threads at once.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert [without_temp_names(r) for r in pool.map(lambda p: tavrix.read(p, errors="report"), paths)] == one
    # A reader left half read stops its threads.
    results = tavrix.read_many(paths, threads=4)
    next(results)
    del results


def test_one_control_used_from_two_threads_is_seen_between_calls_only(fixture_files):
    t = tavrix.Tavrix()
    t.Filename = fixture(fixture_files, "frames.mp3")
    t.Read()
    seen, stop = set(), threading.Event()

    def reader():
        while not stop.is_set():
            t.Read()

    worker = threading.Thread(target=reader)
    worker.start()
    try:
        for _ in range(200):
            seen.add((t.Song, t.TextFrameNum(), t.UDTextFrameNum()))
    finally:
        stop.set()
        worker.join()
    # Read begins with Clear: a call that came in the middle of one would
    # see the empty properties.
    assert seen == {("Song", 3, 2)}


def test_a_file_changed_between_two_reads_is_read_anew(fixture_files, tmp_path):
    path = tmp_path / "song.mp3"
    shutil.copy(fixture(fixture_files, "v1.mp3"), path)
    assert tavrix.read(path)["Artist"] == "Artist"

    t = tavrix.Tavrix()
    t.Filename = path
    t.Read()
    t.Artist = "Nadia Vell"
    t.Save()
    assert tavrix.read(path)["Artist"] == "Nadia Vell"

    # Another file in its place, with an ID3v2 tag: the same control reads it.
    shutil.copy(fixture(fixture_files, "frames.mp3"), path)
    t.Read()
    assert (t.Artist, t.TextFrameNum(), t.TextFrame(1)) == ("Artist", 3, "Title")

    # Cut inside its tag: the next Read fails and leaves nothing of the last file.
    with open(path, "r+b") as f:
        f.truncate(40)
    with pytest.raises(tavrix.TavrixError) as raised:
        t.Read()
    assert raised.value.number == 62
    assert (t.Artist, t.Song, t.TextFrameNum(), t.HaveTag) == ("", "", 0, 2)  # its own header was read


def test_read_many_with_one_thread_reads_each_file_when_its_result_is_due(fixture_files, tmp_path):
    path = tmp_path / "song.mp3"
    shutil.copy(fixture(fixture_files, "v1.mp3"), path)
    results = tavrix.read_many([path, path])
    assert next(results)["HaveTag"] == 1
    shutil.copy(fixture(fixture_files, "frames.mp3"), path)
    assert next(results)["HaveTag"] == 3
