"""The files of a script of this folder, made once per build folder.

A run finds the files that an earlier run of the same script made in OUT and
returns at once; runs that start together (the tests of a suite in parallel)
wait for the first, so they share one set of files, which they only read."""
import fcntl
import hashlib
import os
import shutil


def made_once(out, script, make):
    """Calls make(folder) unless OUT holds what this version of script made."""
    out = os.path.abspath(out)
    with open(script, "rb") as f:
        stamp = hashlib.sha256(f.read()).hexdigest()
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(os.path.join(out, "stamp")) as f:
                if f.read() == stamp and os.path.exists(os.path.join(out, "manifest.json")):
                    return
        except OSError:
            pass
        # Made beside and moved in whole, so that an interrupted run leaves
        # no half of a set behind.
        fresh = out + ".new"
        shutil.rmtree(fresh, ignore_errors=True)
        os.makedirs(fresh)
        make(fresh)
        with open(os.path.join(fresh, "stamp"), "w") as f:
            f.write(stamp)
        shutil.rmtree(out, ignore_errors=True)
        os.rename(fresh, out)
