"""What the Python suite shares: the command-line host it holds the module
against, the files it reads (made by the fixture builder, by peer tools and
by the benchmark's corpus maker), and a temporary folder of its own for the
control's picture files, whose names the comparisons leave out."""
import json
import os
import re
import shutil
import subprocess
import tempfile

import pytest

SOURCE_DIR = os.environ.get("TAVRIX_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__))))
CLI = os.environ.get("TAVRIX_CLI") or os.path.join(SOURCE_DIR, "build-test", "tavrix")
FIXTURE_MAKER = os.environ.get("TAVRIX_PYTHON_FIXTURES") or os.path.join(
    SOURCE_DIR, "build-test", "python", "tavrix_python_fixtures")

# The control writes each attached picture to a temporary file; the suite
# gives it a folder of its own, set before any control runs, so that the
# names in messages and error details can be told apart from the rest.
TEMP_DIR = tempfile.mkdtemp(prefix="tavrix-python-tests-")
os.environ["TMPDIR"] = TEMP_DIR
_TEMP_NAME = re.compile(re.escape(TEMP_DIR) + r"/[^\"\s]+")

# Many files of the benchmark's corpus; a few thousand for the Dask scan.
CORPUS_FILES = 400


def pytest_sessionfinish(session, exitstatus):
    shutil.rmtree(TEMP_DIR, ignore_errors=True)


def without_temp_names(value):
    """The value with every temporary file name of the control replaced."""
    if isinstance(value, str):
        return _TEMP_NAME.sub("TEMP", value)
    if isinstance(value, dict):
        return {k: without_temp_names(v) for k, v in value.items()}
    if isinstance(value, list):
        return [without_temp_names(v) for v in value]
    return value


def run_cli(*args, check=None):
    """Runs the command-line host; its standard output as bytes."""
    done = subprocess.run([CLI, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if check is not None:
        assert done.returncode == check, done.stderr.decode(errors="replace")
    return done


def command_lines(paths, *options):
    """The JSON lines that `tavrix read --json` prints for the paths, as text."""
    done = run_cli("read", "--json", *options, "--", *paths)
    assert done.returncode in (0, 1), done.stderr.decode(errors="replace")
    lines = done.stdout.decode("utf-8").split("\n")
    assert lines[-1] == ""
    return lines[:-1]


@pytest.fixture(scope="session")
def fixture_files(tmp_path_factory):
    """Every file the suite holds the module against the command on: the
    fixture builder's, the peer tools' and the demo file, as bytes paths
    (one of them is no UTF-8), and a name that does not exist."""
    root = tmp_path_factory.mktemp("fixtures")
    built, peer = root / "built", root / "peer"
    subprocess.run([FIXTURE_MAKER, str(built)], check=True)
    subprocess.run(["/usr/bin/python3", os.path.join(SOURCE_DIR, "tests", "crosscheck", "make_peer_files.py"),
                    str(peer)], check=True, stdout=subprocess.DEVNULL)
    import tavrix
    shutil.copy(tavrix.DEMO_FILE, root / "demo.mp3")
    paths = [os.path.join(os.fsencode(folder), name) for folder in (built, peer)
             for name in sorted(os.listdir(os.fsencode(folder))) if name.endswith(b".mp3")]
    return paths + [os.fsencode(root / "demo.mp3"), os.fsencode(root / "missing.mp3"), os.fsencode(root)]


def make_corpus(folder, count):
    """count files of the benchmark's corpus (lame audio, mutagen's tags) in
    folder/corpus; their paths in order."""
    subprocess.run(["/usr/bin/python3", os.path.join(SOURCE_DIR, "bench", "make_corpus.py"), str(folder),
                    "--corpus-only", str(count)], check=True)
    corpus = os.path.join(str(folder), "corpus")
    return [os.path.join(corpus, name) for name in sorted(os.listdir(corpus))]


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    return make_corpus(tmp_path_factory.mktemp("bench"), CORPUS_FILES)


def parsed(lines):
    return [json.loads(line) for line in lines]



# The pictures of cover_files: (picture type, MIME type, GraphicsMagick's
# format, width, height), each made by GraphicsMagick and put into an APIC
# frame by mutagen.
COVERS = [(3, "image/jpeg", "JPEG", 60, 40), (4, "image/png", "PNG", 30, 20), (5, "image/gif", "GIF", 17, 9),
          (6, "image/bmp", "BMP3", 13, 7)]


@pytest.fixture(scope="session")
def cover_files(tmp_path_factory, fixture_files):
    """Files whose pictures peer tools made: one with each picture of COVERS,
    and one with all of them; {name: path}."""
    from mutagen import id3

    root = tmp_path_factory.mktemp("covers")
    audio = open(next(p for p in fixture_files if p.endswith(b"/no-tags.mp3")), "rb").read()
    pictures = []
    for picture_type, mime, coder, width, height in COVERS:
        image = root / ("cover-%d.%s" % (picture_type, coder.lower()))
        subprocess.run(["gm", "convert", "-size", "%dx%d" % (width, height), "gradient:red-blue",
                        "%s:%s" % (coder, image)], check=True)
        pictures.append(id3.APIC(encoding=0, mime=mime, type=picture_type, desc="cover %d" % picture_type,
                                 data=image.read_bytes()))
    files = {}
    for name, frames in [("cover-%d.mp3" % p.type, [p]) for p in pictures] + [("all-covers.mp3", pictures)]:
        path = root / name
        path.write_bytes(audio)
        tags = id3.ID3()
        for frame in frames:
            tags.add(frame)
        tags.save(path, v2_version=3)
        files[name] = str(path)
    return files
