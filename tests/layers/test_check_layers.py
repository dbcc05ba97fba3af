"""scripts/check-layers on small trees: each rule broken fails, naming the file, the line and the
rule; what the layers may include passes."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")

# Each tree: its files, and the text each broken rule prints (none: the tree keeps the rules).
CASES = [
    ("posix includes qt",
     {"platform/posix/a.cpp": '#include "platform/qt/b.h"\n', "platform/qt/b.h": ""},
     ["platform/posix/a.cpp:1: includes platform/qt/b.h: platform/posix/"]),
    ("posix includes QtGui",
     {"platform/posix/a.cpp": "#include <QImage>\n"},
     ["platform/posix/a.cpp:1: includes QImage: platform/posix/"]),
    ("x11 includes qt",
     {"platform/x11/a.cpp": '#include <xcb/xcb.h>\n#include "platform/qt/b.h"\n',
      "platform/qt/b.h": ""},
     ["platform/x11/a.cpp:2: includes platform/qt/b.h: platform/x11/"]),
    ("qt makes X11 calls",
     {"platform/qt/a.cpp": "#include <QWidget>\n#include <xcb/xcb.h>\n"},
     ["platform/qt/a.cpp:2: includes xcb/xcb.h: platform/qt/"]),
    ("qt includes the program",
     {"platform/qt/a.cpp": '#include "app/b.h"\n', "app/b.h": ""},
     ["platform/qt/a.cpp:1: includes app/b.h: platform/qt/"]),
    ("the program includes a backend or Qt",
     {"frames/a.cpp": '#include "platform/x11/b.h"\n#include <QString>\n',
      "platform/x11/b.h": ""},
     ["frames/a.cpp:1: includes platform/x11/b.h: the program",
      "frames/a.cpp:2: includes QString: the program"]),
    ("a unit test includes a backend header that is not pure",
     {"tests/unit/a_test.cpp": '#include "platform/qt/b.h"\n', "platform/qt/b.h": "#include <QString>\n"},
     ["tests/unit/a_test.cpp:1: includes platform/qt/b.h: unit tests"]),
    ("a thread started outside the decode files",
     {"platform/x11/a.cpp": "void F() { std::thread t([] {}); }\n"},
     ["platform/x11/a.cpp:1: starts a thread"]),
    ("what the layers may include",
     {"platform/posix/a.cpp": '#include <QString>\n#include <unistd.h>\n#include "platform/types.h"\n',
      "platform/types.h": "#include <cstdint>\n",
      "platform/x11/b.cpp": '#include <QImage>\n#include <xcb/xcb.h>\n#include "platform/posix/a.h"\n',
      "platform/posix/a.h": "",
      "platform/qt/c.cpp": '#include <QWidget>\n#include "platform/x11/b.h"\n',
      "platform/x11/b.h": "",
      "platform/qt/pure.h": "#include <vector>\n",
      "tests/unit/d_test.cpp": '#include "platform/qt/pure.h"\n#include "app/e.h"\n',
      "app/e.h": "",
      "app/main.cpp": '#include "platform/qt/c.h"\n',
      "platform/qt/c.h": "",
      "platform/qt/picture_prefetch.cpp": "std::vector<std::thread> workers;\n",
      "platform/qt/d.cpp": "unsigned n = std::thread::hardware_concurrency();  // std::thread t;\n"},
     []),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_each_rule_broken_fails_naming_the_file_line_and_rule(self):
        for name, files, broken in CASES:
            with self.subTest(name):
                code, out = run(files)
                self.assertEqual(code, 1 if broken else 0, out)
                lines = [line for line in out.splitlines() if not line.startswith("check-layers:")]
                self.assertEqual(len(lines), len(broken), out)
                for line, expected in zip(sorted(lines), sorted(broken)):
                    self.assertTrue(line.startswith(expected), f"{line!r} is not {expected!r}")


if __name__ == "__main__":
    unittest.main()
