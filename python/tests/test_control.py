"""tavrix.Tavrix: the control's members under their own names, its rules as
exceptions, its event as a callback, its saved form, and the stubs and
docstrings that describe it."""
import ast
import inspect
import json
import os
import shutil
import subprocess
import sys

import pytest

import tavrix
from conftest import CLI, run_cli


def fixture(fixture_files, name):
    return next(p for p in fixture_files if p.endswith(b"/" + name.encode()))


# The access rules of the puts: who may put a property, and when.
ALWAYS = ["Filename", "Trim"]
RUN_TIME_ONLY = ["Artist", "Song", "Album", "Year", "Comment", "Genre", "Track", "PictureID"]
READ_ONLY = ["MPEGVersion", "Layer", "Bitrate", "Frequency", "Mode", "Copyright", "Original", "PrivateBit",
             "Emphasis", "HaveTag", "Length", "PictureDescription"]
TEXTS = {"Filename", "Artist", "Song", "Album", "Year", "Comment", "Genre", "PictureDescription"}
BOOLEANS = {"Trim", "Copyright", "Original", "PrivateBit"}


def value_for(name):
    return "x" * 40 if name in TEXTS else True if name in BOOLEANS else 2


@pytest.mark.parametrize("mode", ["design", "run"])
def test_puts_follow_the_access_rules(mode):
    t = tavrix.Tavrix(mode=mode)
    changed = []
    t.property_changed = changed.append
    for name in ALWAYS + RUN_TIME_ONLY + READ_ONLY:
        before = getattr(t, name)
        refused = {"design": 382, "run": 393}[mode] if name in READ_ONLY else \
            382 if name in RUN_TIME_ONLY and mode == "design" else None
        if refused:
            with pytest.raises(tavrix.TavrixError) as raised:
                setattr(t, name, value_for(name))
            assert raised.value.number == refused, name
            assert getattr(t, name) == before and name not in changed, name
        else:
            setattr(t, name, value_for(name))
            # Stored unchanged (a text longer than its ID3v1 field too), and notified.
            assert getattr(t, name) == value_for(name) and changed[-1] == name, name
    # Notified again when the value is the same.
    t.Trim = True
    assert changed[-1] == "Trim"


def test_the_container_follows_its_mode_from_put_to_put():
    t = tavrix.Tavrix(mode="design")
    with pytest.raises(tavrix.TavrixError):
        t.Artist = "a"
    t.mode = "run"
    t.Artist = "a"
    assert (t.mode, t.Artist) == ("run", "a")
    with pytest.raises(ValueError):
        t.mode = "edit"


def test_values_keep_their_types_and_widths():
    t = tavrix.Tavrix()
    assert (t.Trim, t.Filename, t.Track, t.Frequency) == (True, "", 0, 0)
    t.Track = -32768
    assert t.Track == -32768
    with pytest.raises(tavrix.TavrixError) as raised:
        t.Track = 32768
    assert raised.value.number == 6
    for name, value in (("Track", "3"), ("Artist", 5), ("Trim", "yes"), ("Picture", "cover.png")):
        with pytest.raises(TypeError):
            setattr(t, name, value)
    # A boolean keeps any 16-bit value that a host gives it, and gives it
    # back: Read trims only with the control's True.
    t.Trim = 5
    assert t.Trim == 5 and t.Trim is not True
    t.Trim = 0
    assert t.Trim is False


def test_an_unknown_attribute_is_an_attribute_error_and_nothing_is_kept():
    t = tavrix.Tavrix()
    with pytest.raises(AttributeError) as raised:
        t.artist = "Nadia Vell"  # the property is Artist
    assert raised.value.name == "artist" and raised.value.obj is t
    assert not hasattr(t, "artist") and t.Artist == ""
    with pytest.raises(AttributeError):
        t.artist
    # The handlers are attributes of their own; a subclass may add its own.
    t.Error = print

    class Mine(tavrix.Tavrix):
        pass

    mine = Mine()
    mine.note = "kept"
    assert mine.note == "kept"


def test_the_enumerated_properties_are_their_enumerations(fixture_files):
    t = tavrix.Tavrix()
    assert t.Mode is tavrix.propMode.modeStereo and t.HaveTag is tavrix.propHaveTag.tagNone
    t.Filename = fixture(fixture_files, "frames.mp3")
    t.Read()
    line = tavrix.read(t.Filename)
    for name, enumeration in (("Mode", tavrix.propMode), ("Emphasis", tavrix.propEmphasis),
                              ("HaveTag", tavrix.propHaveTag)):
        value = getattr(t, name)
        assert type(value) is enumeration and value == line[name], name
    assert t.HaveTag is tavrix.propHaveTag.tagID3Both


# The boolean properties: (name, whether Python may put it at run time).
BOOLEAN_PROPERTIES = [("Trim", True), ("Copyright", False), ("Original", False), ("PrivateBit", False)]


def saved_value(form, key):
    """The value the saved form keeps under key, as the form file has it (true
    and false for the control's -1 and 0), with its type; None for a value
    left at its default, which the form does not write."""
    rows = [row["Value"] for row in json.loads(form)["Properties"] if row["Key"] == key]
    return (type(rows[0]), rows[0]) if rows else None


def typed(value):
    return type(value), value


@pytest.mark.parametrize("name,settable", BOOLEAN_PROPERTIES)
@pytest.mark.parametrize("stored,seen", [(-1, True), (0, False), (1, 1), (5, 5)])
def test_a_boolean_round_trips_with_the_value_read_and_the_saved_form_see(name, settable, stored, seen):
    # Put through a saved form, as any host may store any 16-bit value. True
    # == 1 in Python: the types are compared too.
    form = json.dumps({"Format": "tavrix-form", "Version": 1,
                       "Properties": [{"Key": name, "Type": "boolean", "Value": stored}]})
    t = tavrix.Tavrix.load_form(form)
    assert typed(getattr(t, name)) == typed(seen)
    assert saved_value(t.save_form(), name) in (typed(seen), None)
    if settable:
        setattr(t, name, seen)
        assert typed(getattr(t, name)) == typed(seen)
        assert saved_value(t.save_form(), name) in (typed(seen), None)


def test_trim_put_true_after_false_trims_again(fixture_files):
    t = tavrix.Tavrix()
    t.Filename = fixture(fixture_files, "v1-blanks.mp3")
    # (the value put, what Python reads back, what the saved form keeps, Song
    # as Read leaves it): only the control's True, -1, trims.
    cases = [(True, True, None, "Song"), (False, False, typed(False), "  Song  "), (True, True, None, "Song"),
             (1, 1, typed(1), "  Song  "), (-1, True, None, "Song"), (0, False, typed(False), "  Song  ")]
    for put, seen, saved, song in cases:
        t.Trim = put
        t.Read()
        assert (typed(t.Trim), saved_value(t.save_form(), "Trim"), t.Song) == (typed(seen), saved, song), put


def test_the_public_functions_have_real_signatures():
    for function in (tavrix.read, tavrix.read_line, tavrix.read_many, tavrix.thread_limit):
        signature = inspect.signature(function)
        assert signature.return_annotation is not inspect.Signature.empty, function
    read = inspect.signature(tavrix.read).parameters
    assert read["errors"].default == "raise" and read["pictures"].default == "decode"
    assert inspect.signature(tavrix.read_many).parameters["errors"].default == "report"
    assert list(inspect.signature(tavrix.read_many).parameters)[:2] == ["paths", "threads"]


def test_the_stubs_type_the_report_as_a_typed_dict(fixture_files):
    tree, classes = stub_classes()
    report = classes["Report"]
    assert [ast.unparse(base) for base in report.bases] == ["TypedDict"]
    annotations = {node.target.id: ast.unparse(node.annotation) for node in report.body
                   if isinstance(node, ast.AnnAssign)}
    # Every key of a report in its order, the optional ones among them.
    failed = tavrix.read(fixture(fixture_files, "short.mp3"), errors="report")
    stopped = tavrix.read(fixture(fixture_files, "v24.mp3"))
    assert list(annotations) == list(stopped) + ["Error"]
    assert set(annotations) == set(failed) | set(stopped)
    assert annotations["Error"] == "NotRequired[ReportError]" and annotations["Song"] == "str"
    assert annotations["TextFrames"] == "List[ReportFrame]" and annotations["Copyright"] == "bool"
    # The same classes at run time.
    assert tavrix.Report.__annotations__.keys() == annotations.keys()
    getter = next(n for n in classes["Tavrix"].body if isinstance(n, ast.FunctionDef) and n.name == "Mode")
    assert ast.unparse(getter.returns) == "propMode"


def test_the_lists_are_read_through_their_count_and_field_methods(fixture_files):
    t = tavrix.Tavrix()
    # Before the first Clear or Read the lists do not exist.
    for count in ("TextFrameNum", "UDTextFrameNum", "UFIDNum", "LinkFrameNum", "UDLinkFrameNum", "InvolvedPeopleNum"):
        with pytest.raises(tavrix.TavrixError) as raised:
            getattr(t, count)()
        assert raised.value.number == 9
    assert t.MCDI() == ""
    t.Filename = fixture(fixture_files, "frames.mp3")
    t.Read()
    report = tavrix.read(t.Filename)
    lists = {"TextFrames": ("TextFrameNum", "TextFrameName", "TextFrame"),
             "UDTextFrames": ("UDTextFrameNum", "UDTextFrameDescription", "UDTextFrame"),
             "UFIDFrames": ("UFIDNum", "UFIDURL", "UFID"),
             "LinkFrames": ("LinkFrameNum", "LinkFrameName", "LinkFrame"),
             "UDLinkFrames": ("UDLinkFrameNum", "UDLinkFrameDescription", "UDLinkFrame"),
             "InvolvedPeopleList": ("InvolvedPeopleNum", "InvolvedPeopleInvolvement", "InvolvedPeople")}
    for list_name, (count, label, value) in lists.items():
        n = getattr(t, count)()
        entries = [{"Label": getattr(t, label)(k), "Value": getattr(t, value)(k)} for k in range(1, n + 1)]
        assert entries == report[list_name], list_name
        assert getattr(t, label)(0) == getattr(t, value)(0) == ""
        for wrong in (n + 1, -1):
            with pytest.raises(tavrix.TavrixError) as raised:
                getattr(t, value)(wrong)
            assert raised.value.number == 9
    assert t.MCDI() == report["MCDI"] == "\x01\x02\x00\xff"
    with pytest.raises(TypeError):
        t.TextFrame("1")
    t.Clear()
    assert (t.TextFrameNum(), t.Song, t.Filename) == (0, "", report["Filename"])


@pytest.mark.parametrize("text,result,error", [
    ("(17)", "Rock", None), ("(4)Eurodisco", "DiscoEurodisco", None), ("(RX)(CR)", "RemixCover", None),
    ("( 17 )", "Rock", None), ("(130)", "", None), ("Pop(13)", "PopPop", None), ("", "", None),
    ("(cr)", None, 13), ("(256)", None, 9), ("()(17)", None, 13),
])
def test_decode_tcon_returns_the_text_and_the_emptied_argument(text, result, error):
    t = tavrix.Tavrix()
    if error:
        with pytest.raises(tavrix.TavrixError) as raised:
            t.DecodeTCON(text)
        assert raised.value.number == error
    else:
        assert t.DecodeTCON(text) == (result, "")


def test_the_error_event_reaches_its_handler(fixture_files):
    t = tavrix.Tavrix()
    heard = []

    def handler(ErrNum):
        # A handler may use the control while Read is running.
        heard.append((ErrNum, t.HaveTag))

    t.Error = handler
    assert t.Error is handler
    for name, code in (("v24.mp3", 100), ("unsync.mp3", 101)):
        t.Filename = fixture(fixture_files, name)
        t.Read()
        assert heard[-1] == (code, 2)
    t.Error = None
    t.Read()
    assert len(heard) == 2
    with pytest.raises(TypeError):
        t.Error = 7


def test_a_handler_that_raises_does_not_stop_the_read(fixture_files, monkeypatch):
    unraisable = []
    monkeypatch.setattr(sys, "unraisablehook", unraisable.append)
    t = tavrix.Tavrix()

    def handler(ErrNum):
        raise RuntimeError("handler failed")

    t.Error = handler
    t.Filename = fixture(fixture_files, "v24.mp3")
    t.Read()
    assert len(unraisable) == 1 and isinstance(unraisable[0].exc_value, RuntimeError)
    # Read went on behind the tag whose frames it passed over, to the ID3v1 tag.
    assert t.HaveTag == 3


def test_a_handler_that_refers_to_its_control_is_collected():
    import gc
    import weakref
    t = tavrix.Tavrix()
    t.Error = lambda ErrNum: t.Clear()
    gone = weakref.ref(t)
    del t
    gc.collect()
    assert gone() is None


def test_pictures_are_read_through_picture_id(fixture_files):
    t = tavrix.Tavrix()
    t.Filename = fixture(fixture_files, "pictures.mp3")
    t.Read()
    t.PictureID = 3
    assert (t.Picture.kind, t.Picture.width, t.Picture.height, t.PictureDescription) == (1, 24, 16, "front")
    assert t.Picture.png().startswith(b"\x89PNG\r\n\x1a\n")
    t.PictureID = 5
    assert t.Picture.is_empty and t.Picture.kind == 0 and t.PictureDescription == ""
    # Putting a picture is accepted and changes nothing.
    t.PictureID = 4
    back = t.Picture
    t.PictureID = 3
    t.Picture = back
    t.Picture = None
    assert t.Picture.width == 24
    for slot in (21, -1):
        t.PictureID = slot
        for name in ("Picture", "PictureDescription"):
            with pytest.raises(tavrix.TavrixError) as raised:
                getattr(t, name)
            assert raised.value.number == 340


def test_save_writes_the_id3v1_tag_that_mutagen_reads(fixture_files, tmp_path):
    from mutagen.id3 import ParseID3v1
    path = tmp_path / "song.mp3"
    shutil.copy(fixture(fixture_files, "no-tags.mp3"), path)
    size = path.stat().st_size
    t = tavrix.Tavrix()
    t.Filename = path
    t.Song, t.Artist, t.Year, t.Genre, t.Track = "Harbour", "Nadia Vell", "1999", "Rock", 3
    t.Save()
    assert path.stat().st_size == size + 128
    frames = ParseID3v1(path.read_bytes()[-128:])
    assert (str(frames["TIT2"]), str(frames["TPE1"]), str(frames["TDRC"]), str(frames["TRCK"]),
            frames["TCON"].genres) == ("Harbour", "Nadia Vell", "1999", "3", ["Rock"])


def test_the_saved_form_goes_back_and_forth_and_between_hosts(fixture_files, tmp_path):
    t = tavrix.Tavrix()
    t.Filename = fixture(fixture_files, "pictures.mp3")
    t.Read()
    t.Trim = False
    t.PictureID = 3
    form = t.save_form()
    assert json.loads(form)["Format"] == "tavrix-form"
    u = tavrix.Tavrix.load_form(form, mode="design")
    assert (u.Filename, u.Song, u.Album, u.Trim, u.PictureID, u.mode) == (t.Filename, t.Song, t.Album, False, 3, "design")
    # The control's own saved picture comes back with the form.
    assert u.Picture.is_empty  # slots are not saved: Picture reads slot 3
    # The form that `tavrix dispatch` reads and writes.
    path = tmp_path / "form.json"
    path.write_text(form)
    script = "load-form %s\nget Album\nget Trim\nput Artist \"From the command\"\nsave-form %s\n" % (path, path)
    done = subprocess.run([CLI, "dispatch"], input=script.encode(), stdout=subprocess.PIPE, check=True)
    replies = [json.loads(line) for line in done.stdout.decode().splitlines()]
    assert [r["Value"] for r in replies if "Value" in r] == [t.Album, False]
    assert tavrix.Tavrix.load_form(path.read_text()).Artist == "From the command"
    for wrong in ("not a form", '{"Format": "tavrix-form", "Version": 1, "Properties": [{"Key": "Trim", '
                                '"Type": "int16", "Value": 70000}]}'):
        with pytest.raises(tavrix.TavrixError) as raised:
            tavrix.Tavrix.load_form(wrong)
        assert raised.value.number == 321


def test_the_enumerations_are_the_type_librarys():
    assert [(c.name, c.value) for c in tavrix.propMode] == [
        ("modeStereo", 0), ("modeJointStereo", 1), ("modeDualChannel", 2), ("modeMono", 3)]
    assert [(c.name, c.value) for c in tavrix.propEmphasis] == [
        ("emphasisNone", 0), ("emphasis5015ms", 1), ("emphasisCCITTj17", 2)]
    assert [(c.name, c.value) for c in tavrix.propHaveTag] == [
        ("tagNone", 0), ("tagID3v1", 1), ("tagID3v2", 2), ("tagID3Both", 3)]
    assert tavrix.read(tavrix.DEMO_FILE)["HaveTag"] == tavrix.propHaveTag.tagID3Both


def stub_classes():
    path = os.path.join(os.path.dirname(tavrix.__file__), "_tavrix.pyi")
    with open(path) as f:
        tree = ast.parse(f.read())
    return tree, {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}


def test_the_stubs_and_the_docstrings_name_every_member_alike():
    tree, classes = stub_classes()
    members = {}
    for node in classes["Tavrix"].body:
        if isinstance(node, ast.FunctionDef) and node.name != "__init__":
            members.setdefault(node.name, ast.get_docstring(node, clean=False))
    # Every name of the interface: 70 members, 24 of them a get and a put.
    interface = ALWAYS + RUN_TIME_ONLY + READ_ONLY + ["Picture"] + [
        "Clear", "Read", "DecodeTCON", "Save", "ShowAbout", "MCDI",
        "TextFrame", "TextFrameNum", "TextFrameName", "UDTextFrame", "UDTextFrameNum", "UDTextFrameDescription",
        "UFID", "UFIDNum", "UFIDURL", "LinkFrame", "LinkFrameNum", "LinkFrameName", "UDLinkFrame",
        "UDLinkFrameNum", "UDLinkFrameDescription", "InvolvedPeople", "InvolvedPeopleNum",
        "InvolvedPeopleInvolvement"]
    assert len(interface) + 23 == 70
    assert set(interface) <= set(members)
    for name, doc in members.items():
        runtime = getattr(tavrix.Tavrix, name).__doc__
        assert doc and doc in runtime, name
    assert "Dispatch ID 0x6003001e" in tavrix.Tavrix.DecodeTCON.__doc__


def test_show_about_shows_the_about_box_texts(capfd):
    tavrix.Tavrix().ShowAbout()
    assert "Tavrix" in capfd.readouterr().err
