"""Reads stopped by a signal leave no copy of a cover in the temporary
directory: SIGTERM and SIGHUP end the interpreter as they always did, once
the module has removed its reads' temporary files; SIGINT is Python's
KeyboardInterrupt, before which every read removes its own."""
import os
import signal
import struct
import subprocess
import sys
import time

import pytest

READER = """
import sys, tavrix
paths = sys.argv[1:]
while True:
    for report in tavrix.read_many(paths, threads=4):
        pass
"""


def tag_with_cover(picture):
    """An ID3v2.3 tag whose one APIC frame holds the JPEG picture."""
    data = b"\0image/jpeg\0\x03\0" + picture
    frame = b"APIC" + struct.pack(">I", len(data)) + b"\0\0" + data
    size = len(frame) + 256
    syncsafe = bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
    return b"ID3\x03\0\0" + syncsafe + frame + bytes(256)


@pytest.fixture(scope="module")
def songs(tmp_path_factory):
    folder = tmp_path_factory.mktemp("covers")
    # Large enough that the image library decodes it for a while.
    cover = subprocess.run(["gm", "convert", "-size", "2500x2500", "xc:gray", "jpeg:-"], check=True,
                           stdout=subprocess.PIPE).stdout
    paths = []
    for n in range(8):
        path = folder / f"song-{n}.mp3"
        path.write_bytes(tag_with_cover(cover))
        paths.append(str(path))
    return paths


@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT], ids=lambda s: s.name)
def test_a_stopped_read_leaves_no_temporary_file(songs, tmp_path, stop):
    tmp = tmp_path / "tmp"
    tmp.mkdir()
    environment = dict(os.environ, TMPDIR=str(tmp))
    # Started with the signals at their defaults, as from a shell.
    reader = subprocess.Popen([sys.executable, "-c", READER, *songs], env=environment,
                              stderr=subprocess.DEVNULL, restore_signals=True)
    try:
        give_up = time.monotonic() + 30
        while not any(tmp.iterdir()) and time.monotonic() < give_up and reader.poll() is None:
            time.sleep(0.0005)
        assert any(tmp.iterdir()), "the reads made no temporary file"
        reader.send_signal(stop)
        status = reader.wait(timeout=60)
    finally:
        reader.kill()
        reader.wait()
    # After its KeyboardInterrupt, Python ends itself by SIGINT too.
    assert status == -stop
    assert list(tmp.iterdir()) == []
