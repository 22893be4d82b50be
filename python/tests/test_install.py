"""pip installs the package from the checkout as a fresh user would: into a
virtual environment of Debian's interpreter that sees Debian's packages, with
Debian's setuptools, writing nothing under the checkout; the module then
imports and reads from anywhere, and a scan runs on a worker of that
environment started as the README says."""
import os
import shutil
import signal
import socket
import subprocess

import pytest

from conftest import SOURCE_DIR, command_lines


def tree(folder):
    """Every file under folder, with its size and time of change."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            info = os.lstat(path)
            found[path] = (info.st_size, info.st_mtime_ns)
    return found


@pytest.fixture(scope="module")
def installed(tmp_path_factory):
    """A virtual environment that pip installed the package into: its folder,
    the environment its programs run with, and the checkout's python/ folder
    before and after."""
    venv = tmp_path_factory.mktemp("env") / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    # The user's cache holds the build; the build's own folder stands in for
    # it, so that the next run builds again only what changed.
    env["XDG_CACHE_HOME"] = os.environ.get("TAVRIX_TEST_CACHE") or str(tmp_path_factory.mktemp("cache"))
    before = tree(os.path.join(SOURCE_DIR, "python"))
    done = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "--no-index", "-q",
                           "./python"], cwd=SOURCE_DIR, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    assert done.returncode == 0, done.stdout[-4000:]
    return venv, env, (before, tree(os.path.join(SOURCE_DIR, "python")))


def test_pip_installs_the_package_that_then_reads(installed, tmp_path):
    venv, env, (before, after) = installed
    assert after == before, "pip wrote into the checkout"
    builds = os.listdir(os.path.join(env["XDG_CACHE_HOME"], "tavrix"))
    assert any(name.startswith("pip-build-") for name in builds), builds

    python = str(venv / "bin" / "python3")
    program = ("import tavrix, json; r = tavrix.read(tavrix.DEMO_FILE, picture_bytes=True); "
               "print(tavrix.__file__); print(r['Song'], r['Pictures'][0]['Width'], r['Pictures'][0]['Png'][:4]); "
               "print(sorted({l.split()[-1] for l in open('/proc/self/maps') if 'libtavrix_graphics' in l}))")
    done = subprocess.run([python, "-c", program], cwd=tmp_path, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    assert done.returncode == 0, done.stderr
    where, facts, codecs = done.stdout.splitlines()
    assert where.startswith(str(venv)), where
    # The picture came through the codecs installed beside the extension.
    assert facts == "Morning Tide 32 b'\\x89PNG'"
    assert codecs == str([os.path.join(os.path.dirname(where), "libtavrix_graphics.so")])
    assert os.path.exists(os.path.join(os.path.dirname(where), "_tavrix.pyi"))
    # The first thing a user types, with the demo file in the current folder.
    shutil.copy(os.path.join(os.path.dirname(where), "demo.mp3"), tmp_path / "demo.mp3")
    done = subprocess.run([python, "-c", "import tavrix; print(tavrix.read('demo.mp3'))"], cwd=tmp_path, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert done.returncode == 0 and done.stdout.startswith("{'Filename': 'demo.mp3', 'HaveTag': 3,"), done.stderr
    done = subprocess.run([python, "-m", "tavrix.scan", "--help"], cwd=tmp_path, env=env, stdout=subprocess.PIPE,
                          text=True)
    assert done.returncode == 0 and "--scheduler" in done.stdout


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def test_a_worker_of_the_environment_started_as_the_readme_says_scans(installed, tmp_path, corpus):
    venv, env, _ = installed
    python = str(venv / "bin" / "python3")
    address = "tcp://127.0.0.1:%d" % free_port()
    started = []
    try:
        for argv in ([python, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port",
                      address.rsplit(":", 1)[1], "--no-dashboard"],
                     [python, "-m", "distributed.cli.dask_worker", address, "--no-dashboard",
                      "--local-directory", str(tmp_path)]):
            started.append(subprocess.Popen(argv, env=env, cwd=tmp_path, start_new_session=True,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        root = tmp_path / "music"
        root.mkdir()
        for path in corpus[:50]:
            shutil.copy(path, root)
        out = tmp_path / "scan.jsonl"
        done = subprocess.run([python, "-m", "tavrix.scan", str(root), "--scheduler", address, "--output", str(out),
                               "--wait-for-workers", "120", "--no-progress"], env=env, cwd=tmp_path,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
        assert done.returncode == 0, done.stderr
        assert out.read_text(encoding="utf-8").split("\n") == command_lines(sorted(
            str(root / name) for name in os.listdir(root))) + [""]
    finally:
        for process in started:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
