"""The settings window as a screen reader meets it, through AT-SPI on the desktop's session bus:
a frame named by its title, no unnamed "filler" on the way to the controls, the slot chooser
labelled by "No.", every button, box and menu named in the session's language, the preview a
picture with its name and the size label named."""

import json
import os
import signal
import subprocess
import unittest

import desktop as harness
from desktop import ENGLISH_SESSIONS, DesktopTest, wait_for

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
# Debian's own interpreter: the AT-SPI bindings are its packages.
PYTHON = "/usr/bin/python3"

JAPANESE = {"frame": "ソモレア", "buttons": {"写真を選択", "写真を飾る", "写真を外す"},
            "check box": "次回起動時に表示する", "help": "ヘルプ",
            "items": {"使い方", "バージョン情報", "写真の変更", "写真を外す", "手前表示解除", "終了"},
            "preview": "プレビュー", "size": "写真の大きさ"}
ENGLISH = {"frame": "Somorea", "buttons": {"Choose…", "Hang", "Take down"},
           "check box": "Show at next start", "help": "Help",
           "items": {"How to use", "About", "Change photos", "Take photos down",
                     "Release pinning", "Exit"},
           "preview": "Preview", "size": "Photo size"}


def atspi_missing():
    r = subprocess.run([PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                       capture_output=True)
    return r.returncode != 0


@unittest.skipIf(atspi_missing(), "the AT-SPI bindings are missing: scripts/install-deps test")
class ScreenReader(DesktopTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        harness._dbus(cls.desk)  # the bus on which AT-SPI starts its own

    @classmethod
    def tearDownClass(cls):
        # AT-SPI's own bus, which the session bus started when the reader asked for it, outlives
        # that bus: it is ended here, by its pid, found by its socket in the desktop's home.
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().decode(errors="replace")
            except OSError:
                continue
            if "at-spi" in command and cls.desk.home in command:
                try:
                    os.kill(int(pid), signal.SIGTERM)
                except ProcessLookupError:
                    pass
        super().tearDownClass()

    def tree(self, env):
        p = self.start(env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        settings = p.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")

        def read():
            r = subprocess.run([PYTHON, TREE, str(p.pid)], env=self.desk.env,
                               capture_output=True, text=True, timeout=30)
            nodes = json.loads(r.stdout or "[]")
            # Complete once the window's last control is there.
            return nodes if any(n["role"] == "check box" for n in nodes) else None
        nodes = wait_for(read, 20, interval=0.3, what="the window through AT-SPI")
        p.proc.kill()
        p.proc.wait()
        return nodes

    def check(self, env, words):
        nodes = self.tree(env)
        named = lambda role: [n["name"] for n in nodes if n["role"] == role]
        self.assertEqual(named("frame"), [words["frame"]])
        self.assertEqual(named("filler"), [])
        self.assertEqual(named("panel"), [""])  # the client area, under the frame
        combo = [n for n in nodes if n["role"] == "combo box"]
        self.assertEqual([c["labelled_by"] for c in combo], [["No."]])
        self.assertEqual(set(named("push button")), words["buttons"])
        self.assertEqual(named("check box"), [words["check box"]])
        self.assertIn(words["help"], named("menu item"))
        self.assertLessEqual(words["items"], set(named("menu item")))
        self.assertEqual(named("image"), [words["preview"]])
        self.assertIn(words["size"], named("label"))

    def test_a_japanese_session(self):
        self.check({}, JAPANESE)

    def test_english_sessions(self):
        for env in ENGLISH_SESSIONS:
            with self.subTest(env=env):
                self.check(env, ENGLISH)


if __name__ == "__main__":
    unittest.main()
