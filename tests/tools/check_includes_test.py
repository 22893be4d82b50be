"""scripts/check-includes on small source trees made here: a tree that keeps to the layers
passes, and each kind of fault fails with a line that names the include behind it.

Run: python3 tests/tools/check_includes_test.py [path/to/check-includes]
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, os.pardir, os.pardir, "scripts", "check-includes")

# A tree that keeps to the layers: downward includes, a same-layer include one way only,
# an include without a folder part, a subfolder, and lines the check must pass over.
CLEAN = {
    "base/text.h": "#pragma once\n#include <string>\n",
    "base/variant.h": '#include "text.h"\n',
    "platform/file_access.h": '#include "base/text.h"\n',
    "state/members.h": '#include "base/variant.h"\n',
    "read/reader.h": '#include "state/members.h"\n#include "platform/file_access.h"\n',
    "read/reader.cpp": '#include "read/reader.h"\n#include "pictures/slots.h"\n',
    "pictures/slots.h": '#include "base/text.h"\n// #include "read/reader.h"\n',
    "write/writer.cpp": '#include "read/reader.h"\n#include "pictures/slots.h"\n',
    "control/control.h": '#include "read/reader.h"\n',
    "automation/dispatch.cpp": '#include "control/control.h"\n',
    "linux/files.cpp": '#include "platform/file_access.h"\n#include "linux/graphics/codec.h"\n',
    "linux/graphics/codec.h": '#include "base/text.h"\n#include <Magick++.h>\n',
    "cli/main.cpp": '#include "automation/dispatch.h"\n#include "linux/files.h"\n',
    "automation/dispatch.h": "",
    "linux/files.h": "",
}


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as handle:
            handle.write(text)


def run_check(files, *options):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        result = subprocess.run([sys.executable, SCRIPT, *options, root], capture_output=True,
                                text=True, timeout=30)
        # The reports name files by their place in the tree, not the temporary folder.
        return result.returncode, result.stdout.replace(root + os.sep, "")


class CheckIncludes(unittest.TestCase):
    def test_clean_tree_passes_with_one_summary_line(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertEqual(len(out.splitlines()), 1, out)
        self.assertIn("check-includes:", out)

    def test_each_fault_fails_and_names_its_include(self):
        cases = [
            ("include of a higher layer", {"base/x.h": '#include "base/text.h"\n#include "control/y.h"\n',
                                           "control/y.h": ""},
             ['base/x.h:2: includes "control/y.h": higher layer']),
            ("subfolder counts as its top folder", {"platform/p.h": '#include "linux/graphics/g.h"\n',
                                                    "linux/graphics/g.h": ""},
             ['platform/p.h:1: includes "linux/graphics/g.h": higher layer: linux']),
            ("two phases include each other", {"read/a.h": '#include "pictures/b.h"\n',
                                               "pictures/b.cpp": '\n#include "read/a.h"\n',
                                               "pictures/b.h": ""},
             ['read/a.h:1: includes "pictures/b.h": cycle', "read -> pictures -> read",
              'pictures/b.cpp:2: includes "read/a.h": cycle', "pictures -> read -> pictures"]),
            ("cycle through three phases", {"read/a.h": '#include "pictures/b.h"\n',
                                            "pictures/b.h": '#include "write/c.h"\n',
                                            "write/c.h": '#include "read/a.h"\n'},
             ['write/c.h:1: includes "read/a.h": cycle', "write -> read -> pictures -> write"]),
            ("folder not in the table", {"gadgets/g.h": "", "read/r.cpp": '#include "gadgets/g.h"\n'},
             ['gadgets/: folder "gadgets"', 'read/r.cpp:1: includes "gadgets/g.h": folder "gadgets"']),
            ("included file missing", {"read/r.cpp": '#include "read/none.h"\n'},
             ['read/r.cpp:1: includes "read/none.h": no such file']),
        ]
        for name, extra, expected in cases:
            with self.subTest(name):
                code, out = run_check({**CLEAN, **extra})
                self.assertEqual(code, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_cycle_reports_only_the_includes_that_close_it(self):
        # read <-> pictures is a cycle; write -> read and write -> pictures point one way and pass.
        code, out = run_check({**CLEAN, "pictures/slots.h": '#include "read/reader.h"\n'})
        self.assertEqual(code, 1, out)
        problems = [line for line in out.splitlines() if not line.startswith("check-includes:")]
        self.assertEqual(sorted(line.split(": includes")[0] for line in problems),
                         ["pictures/slots.h:1", "read/reader.cpp:2"], out)

    def test_graph_lists_folder_edges_with_layers(self):
        code, out = run_check(CLEAN, "--graph")
        self.assertEqual(code, 0, out)
        self.assertIn("cli[7] -> automation[5]", out)
        self.assertIn("read[3] -> pictures[3]", out)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SCRIPT = sys.argv.pop(1)
    unittest.main()
