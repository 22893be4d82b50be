"""read(), read_line() and read_many() report a file as `tavrix read --json`
does: the same keys in the same order with the same values, on every fixture
and on the benchmark's corpus."""
import json
import os
import pathlib
import struct

import pytest

import tavrix
from conftest import command_lines, parsed, run_cli, without_temp_names


def test_read_gives_the_commands_line_for_every_fixture(fixture_files):
    seen = {"errors": set(), "events": set(), "stopped": 0, "messages": 0, "pictures": 0}
    for trim, options in ((True, ()), (False, ("--no-trim",))):
        lines = command_lines(fixture_files, *options)
        assert len(lines) == len(fixture_files)
        for path, line in zip(fixture_files, lines):
            expected = without_temp_names(json.loads(line))
            report = without_temp_names(tavrix.read(path, trim=trim))
            assert list(report) == list(expected), path
            assert report == expected, path
            assert without_temp_names(tavrix.read_line(path, trim=trim)) == without_temp_names(line), path
            seen["errors"].add(report.get("Error", {}).get("Number"))
            seen["events"].update(report["Events"])
            seen["stopped"] += "Stopped" in report
            seen["messages"] += bool(report["Messages"])
            seen["pictures"] += any(p["Type"] != 0 for p in report["Pictures"])
    # The fixtures reach every kind of line: each failure the README lists
    # for Read, both events, a stopped Read, a message box, pictures.
    assert seen["errors"] >= {None, 5, 53, 62, 63, 75, 340, 481}
    assert seen["events"] == {100, 101}
    assert seen["stopped"] and seen["messages"] and seen["pictures"]


def test_a_name_that_is_no_utf8_is_opened_as_its_bytes(fixture_files):
    path = next(p for p in fixture_files if p.endswith(b"/caf\xe9.mp3"))
    report = tavrix.read(path)
    assert "Error" not in report and report["Song"] == "Song"
    # Shown as text, its undecodable byte is U+FFFD, as on the command line.
    assert report["Filename"] == os.fsdecode(path).encode("utf-8", "surrogateescape").decode("utf-8", "replace")
    # A str that Python decoded from the name opens the same file.
    assert tavrix.read(os.fsdecode(path)) == report


@pytest.mark.parametrize("threads", [1, 4])
def test_read_many_yields_the_commands_lines_in_order(corpus, threads):
    lines = command_lines(corpus)
    assert list(tavrix.read_many(corpus, threads=threads, as_json=True)) == lines
    # Any iterable of str, bytes or path objects.
    paths = (p if n % 3 == 0 else os.fsencode(p) if n % 3 == 1 else pathlib.Path(p) for n, p in enumerate(corpus))
    assert list(tavrix.read_many(paths, threads=threads)) == parsed(lines)


def test_read_many_on_the_fixtures_keeps_each_failure_in_its_place(fixture_files):
    expected = [without_temp_names(r) for r in parsed(command_lines(fixture_files))]
    paths = fixture_files * 5
    got = [without_temp_names(r) for r in tavrix.read_many(paths, threads=3)]
    assert got == expected * 5


def png_size(png):
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR"
    return struct.unpack(">II", png[16:24])


def test_picture_bytes_are_the_pictures_the_command_writes(fixture_files, tmp_path):
    for name in (b"/pictures.mp3", b"/demo.mp3", b"/picture-decoder.mp3"):
        path = next(p for p in fixture_files if p.endswith(name))
        folder = tmp_path / name.decode()[1:]
        run_cli("read", "--pictures", str(folder), os.fsdecode(path), check=0)
        report = tavrix.read(path, picture_bytes=True)
        plain = tavrix.read(path)
        assert [{k: v for k, v in p.items() if k != "Png"} for p in report["Pictures"]] == plain["Pictures"]
        for picture in report["Pictures"]:
            written = folder / ("slot-%02d.png" % picture["PictureID"])
            if picture["Type"] == 0:
                # A slot with a description alone has no picture to write.
                assert picture["Png"] is None and not written.exists()
            else:
                assert picture["Png"] == written.read_bytes()
                assert png_size(picture["Png"]) == (picture["Width"], picture["Height"])
        assert all("Png" not in p for p in plain["Pictures"])


def test_wrong_arguments_are_refused_before_anything_is_read(fixture_files):
    with pytest.raises(TypeError):
        tavrix.read(17)
    with pytest.raises(ValueError):
        tavrix.read(fixture_files[0], errors="ignore")
    with pytest.raises(ValueError):
        tavrix.read_many(fixture_files, threads=0)
    with pytest.raises(ValueError):
        tavrix.read_many(fixture_files, as_json=True, picture_bytes=True)
    # A path of the wrong type in the iterable is raised where it stands,
    # after the results of the paths before it.
    results = tavrix.read_many([fixture_files[0], fixture_files[1], 3.5, fixture_files[2]], threads=2)
    assert next(results)["Filename"] and next(results)["Filename"]
    with pytest.raises(TypeError):
        next(results)
    with pytest.raises(StopIteration):
        next(results)
