"""read(), read_line() and read_many() report a file as `tavrix read --json`
does: the same keys in the same order with the same values, on every fixture
and on the benchmark's corpus; and the pictures read from their headers, not
at all, or as the tag stores them."""
import base64
import json
import os
import pathlib
import shutil
import struct

import pytest

import tavrix
from conftest import COVERS, command_lines, parsed, run_cli, without_temp_names


def as_read_gives_it(line, path):
    """The object of a command's line as read() gives it: the file's name as
    os.fsdecode gives it, where the line has the name's bytes beside it."""
    expected = json.loads(line)
    if "FilenameBytes" in expected:
        assert base64.b64decode(expected.pop("FilenameBytes")) == os.fsencode(path)
        expected["Filename"] = os.fsdecode(path)
    return expected


def test_read_gives_the_commands_line_for_every_fixture(fixture_files):
    seen = {"errors": set(), "events": set(), "stopped": 0, "messages": 0, "pictures": 0}
    for trim, options in ((True, ()), (False, ("--no-trim",))):
        lines = command_lines(fixture_files, *options)
        assert len(lines) == len(fixture_files)
        for path, line in zip(fixture_files, lines):
            expected = without_temp_names(as_read_gives_it(line, path))
            report = without_temp_names(tavrix.read(path, trim=trim, errors="report"))
            assert list(report) == list(expected), path
            assert report == expected, path
            assert without_temp_names(tavrix.read_line(path, trim=trim)) == without_temp_names(line), path
            seen["errors"].add(report.get("Error", {}).get("Number"))
            seen["events"].update(report["Events"])
            seen["stopped"] += "Stopped" in report
            seen["messages"] += bool(report["Messages"])
            seen["pictures"] += any(p["Type"] != 0 for p in report["Pictures"])
    # The fixtures reach every kind of line: each failure the README lists
    # for Read, both events, a Read that passed over its frames, a notice, pictures.
    assert seen["errors"] >= {None, 5, 53, 62, 63, 75, 340, 481}
    assert seen["events"] == {100, 101}
    assert seen["stopped"] and seen["messages"] and seen["pictures"]


def test_a_name_that_is_no_utf8_comes_back_as_it_was_given(fixture_files, tmp_path):
    path = next(p for p in fixture_files if p.endswith(b"/caf\xe9.mp3"))
    # Two names that differ only in bytes that are no UTF-8.
    other = os.path.join(os.fsencode(tmp_path), b"caf\xe8.mp3")
    shutil.copy(path, other)
    reports = [tavrix.read(p) for p in (path, other)]
    assert [r["Filename"] for r in reports] == [os.fsdecode(path), os.fsdecode(other)]
    assert reports[0]["Song"] == "Song"
    # A str that Python decoded from the name opens the same file.
    assert tavrix.read(os.fsdecode(path)) == reports[0]
    # The line shows the name as text, its undecodable byte as U+FFFD, and
    # has its bytes beside it; a UTF-8 name has none.
    for name, line in zip((path, other), command_lines([path, other])):
        assert tavrix.read_line(name) == line
        shown = json.loads(line)
        assert shown["Filename"] == name.decode("utf-8", "replace")
        assert base64.b64decode(shown["FilenameBytes"]) == name
        assert list(shown)[:3] == ["Filename", "FilenameBytes", "HaveTag"]
    assert "FilenameBytes" not in json.loads(tavrix.read_line(fixture_files[1]))


@pytest.mark.parametrize("threads", [1, 4])
def test_read_many_yields_the_commands_lines_in_order(corpus, threads):
    lines = command_lines(corpus)
    assert list(tavrix.read_many(corpus, threads=threads, as_json=True)) == lines
    # Any iterable of str, bytes or path objects.
    paths = (p if n % 3 == 0 else os.fsencode(p) if n % 3 == 1 else pathlib.Path(p) for n, p in enumerate(corpus))
    assert list(tavrix.read_many(paths, threads=threads)) == parsed(lines)


def test_read_many_on_the_fixtures_keeps_each_failure_in_its_place(fixture_files):
    expected = [without_temp_names(as_read_gives_it(line, path))
                for path, line in zip(fixture_files, command_lines(fixture_files))]
    paths = fixture_files * 5
    got = [without_temp_names(r) for r in tavrix.read_many(paths, threads=3)]
    assert got == expected * 5


@pytest.mark.parametrize("threads", [1, 3])
def test_pictures_from_their_headers_have_the_sizes_and_types_of_the_decoded_ones(cover_files, threads):
    names = sorted(cover_files)
    paths = [cover_files[n] for n in names]
    decoded = list(tavrix.read_many(paths, threads=threads))
    headers = list(tavrix.read_many(paths, threads=threads, pictures="header"))
    assert headers == decoded
    # The sizes GraphicsMagick was asked for; every one a bitmap.
    everything = headers[names.index("all-covers.mp3")]["Pictures"]
    assert [(p["PictureID"], p["Description"], p["Type"], p["Width"], p["Height"]) for p in everything] == [
        (slot, "cover %d" % slot, 1, width, height) for slot, _, _, width, height in COVERS]
    # The command takes the same choice.
    assert command_lines(paths, "--read-pictures", "header") == [tavrix.read_line(p) for p in paths]


def test_pictures_read_not_at_all_keep_their_descriptions(cover_files, fixture_files):
    report = tavrix.read(cover_files["all-covers.mp3"], pictures="none")
    assert [(p["PictureID"], p["Description"], p["Type"], p["Width"], p["Height"]) for p in report["Pictures"]] == [
        (slot, "cover %d" % slot, 0, 0, 0) for slot, *_ in COVERS]
    # A picture that no loader could read fails no Read that leaves it alone;
    # read from its header it is 481, as when it is decoded.
    unreadable = next(p for p in fixture_files if p.endswith(b"/picture-unreadable.mp3"))
    assert "Error" not in tavrix.read(unreadable, pictures="none")
    for pictures in ("decode", "header"):
        with pytest.raises(tavrix.TavrixError) as raised:
            tavrix.read(unreadable, pictures=pictures)
        assert raised.value.number == 481
    with pytest.raises(ValueError):
        tavrix.read(unreadable, pictures="headers")
    # A PNG image is made of decoded pixels.
    with pytest.raises(ValueError):
        tavrix.read(unreadable, pictures="header", picture_bytes=True)


def test_picture_data_is_what_mutagen_reads_from_the_tag(cover_files):
    from mutagen.id3 import ID3
    path = cover_files["all-covers.mp3"]
    frames = {f.type: f for f in ID3(path).getall("APIC")}
    for pictures in ("decode", "header", "none"):
        report = tavrix.read(path, pictures=pictures, picture_data=True)
        assert [(p["PictureID"], p["MimeType"], p["Data"]) for p in report["Pictures"]] == [
            (t, frames[t].mime, frames[t].data) for t in sorted(frames)]
        # Without it, no picture carries its data.
        assert all("Data" not in p for p in tavrix.read(path, pictures=pictures)["Pictures"])
    # The command's line has the same bytes in base64.
    line = json.loads(command_lines([path], "--json", "--picture-data")[0])
    assert [(p["MimeType"], base64.b64decode(p["Data"])) for p in line["Pictures"]] == [
        (frames[t].mime, frames[t].data) for t in sorted(frames)]
    assert tavrix.read_line(path, picture_data=True) == command_lines([path], "--picture-data")[0]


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
        tavrix.read_many(fixture_files, as_json=True, picture_bytes=True)
    # A path of the wrong type in the iterable is raised where it stands,
    # after the results of the paths before it.
    results = tavrix.read_many([fixture_files[0], fixture_files[1], 3.5, fixture_files[2]], threads=2)
    assert next(results)["Filename"] and next(results)["Filename"]
    with pytest.raises(TypeError):
        next(results)
    with pytest.raises(StopIteration):
        next(results)
