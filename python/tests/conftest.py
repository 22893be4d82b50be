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

