"""pip installs the package from the checkout as a fresh user would: into a
virtual environment of Debian's interpreter that sees Debian's packages, with
Debian's setuptools, and the module then imports and reads from anywhere."""
import os
import shutil
import subprocess

from conftest import SOURCE_DIR


def test_pip_installs_the_package_that_then_reads(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    done = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "--no-index", "-q",
                           "./python"], cwd=SOURCE_DIR, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    assert done.returncode == 0, done.stdout[-4000:]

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
