"""Installs the Python module tavrix. The extension is built by the project's
own CMake build (the option TAVRIX_PYTHON, for the interpreter that runs this
script), so that there is one description of how it is built:

    pip install --no-build-isolation ./python

Nothing is written under the checkout: setuptools' build folder and its
metadata, the CMake build among them, live in the user's cache,
${XDG_CACHE_HOME:-~/.cache}/tavrix/pip-build-HASH (one for each checkout;
TAVRIX_PIP_BUILD names another folder), and the CMake build is built again
only where sources changed. CMAKE_BUILD_PARALLEL_LEVEL sets its jobs (all
the machine's processors without it).
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def build_folder():
    """Where setuptools and CMake build, outside the checkout."""
    if os.environ.get("TAVRIX_PIP_BUILD"):
        return os.path.abspath(os.environ["TAVRIX_PIP_BUILD"])
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    checkout = hashlib.sha256(ROOT.encode("utf-8", "surrogateescape")).hexdigest()[:12]
    return os.path.join(cache, "tavrix", "pip-build-" + checkout)


BUILD = build_folder()
os.makedirs(BUILD, exist_ok=True)


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Tavrix VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    """Builds the package's compiled parts with CMake and puts them beside its
    Python files: the extension, the picture codecs it loads, the type stubs
    and the demo file."""

    def build_extension(self, ext):
        build = os.path.join(BUILD, "cmake")
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DTAVRIX_TESTS=OFF",
                        "-DTAVRIX_WERROR=OFF", "-DTAVRIX_PYTHON=ON",
                        "-DTAVRIX_PYTHON_EXECUTABLE=" + sys.executable], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "tavrix_python_package", "-j", jobs], check=True)
        package = os.path.join(build, "python", "tavrix")
        target = os.path.dirname(self.get_ext_fullpath(ext.name))
        os.makedirs(target, exist_ok=True)
        shutil.copy2(os.path.join(package, os.path.basename(self.get_ext_filename(ext.name))),
                     self.get_ext_fullpath(ext.name))
        for name in ("libtavrix_graphics.so", "_tavrix.pyi", "demo.mp3"):
            shutil.copy2(os.path.join(package, name), os.path.join(target, name))


setup(
    name="tavrix",
    version=project_version(),
    description="The tags of MP3 files through the Tavrix control, and a music library read with Dask",
    license="MIT",
    classifiers=["License :: OSI Approved :: MIT License"],
    packages=["tavrix"],
    package_data={"tavrix": ["py.typed"]},
    ext_modules=[Extension("tavrix._tavrix", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    extras_require={"scan": ["dask", "distributed"]},
    zip_safe=False,
    options={"build": {"build_base": os.path.join(BUILD, "setuptools")}, "egg_info": {"egg_base": BUILD}},
)
