"""Runtime errors as tavrix.TavrixError, reading on many threads, and a file
that changes between two reads."""
import concurrent.futures
import errno
import os
import pickle
import random
import shutil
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
    # read() reports it under Error; with errors="raise" it raises the same.
    assert tavrix.read(path)["Error"]["Number"] == number
    with pytest.raises(tavrix.TavrixError) as again:
        tavrix.read(path, errors="raise")
    assert type(again.value) is type(e) and again.value.number == number
    # Dask and multiprocessing send errors between processes.
    copy = pickle.loads(pickle.dumps(e))
    assert type(copy) is type(e) and (copy.number, copy.description, copy.detail) == (e.number, e.description, e.detail)


def test_a_short_file_says_where_and_what(fixture_files):
    with pytest.raises(tavrix.TavrixError) as raised:
        tavrix.read(fixture(fixture_files, "short.mp3"), errors="raise")
    assert raised.value.number == 63 and raised.value.description == "Bad record number"
    assert raised.value.detail == "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57"


def test_a_folder_is_an_os_error_of_its_own(tmp_path):
    with pytest.raises(OSError) as raised:
        tavrix.read(tmp_path, errors="raise")
    assert isinstance(raised.value, tavrix.TavrixError) and raised.value.number == 75
    assert not isinstance(raised.value, (FileNotFoundError, PermissionError))


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_a_file_without_read_permission_is_a_permission_error(tmp_path, fixture_files):
    path = tmp_path / "locked.mp3"
    shutil.copy(fixture(fixture_files, "v1.mp3"), path)
    path.chmod(0)
    with pytest.raises(PermissionError) as raised:
        tavrix.read(path, errors="raise")
    assert raised.value.number == 70


def test_save_to_a_missing_file_creates_none(tmp_path):
    t = tavrix.Tavrix()
    t.Filename = tmp_path / "none.mp3"
    with pytest.raises(FileNotFoundError) as raised:
        t.Save()
    assert raised.value.number == 53 and not (tmp_path / "none.mp3").exists()


def test_many_threads_read_as_one_at_a_time(fixture_files):
    paths = fixture_files * 12
    random.Random(21).shuffle(paths)
    one = [without_temp_names(r) for r in tavrix.read_many(paths, threads=1)]
    assert [without_temp_names(r) for r in tavrix.read_many(paths, threads=8)] == one
    # read() from many Python threads at once.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert [without_temp_names(r) for r in pool.map(tavrix.read, paths)] == one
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
