"""The program's windows for assistive technology (screen readers), through AT-SPI on the
desktop's session bus: with the accessibility bus up and turned on as a desktop turns it on, the
program is on that bus with its settings window; and the settings window as a screen reader meets
it: a frame named by its title, no unnamed "filler" on the way to the controls, the slot chooser
labelled by "No.", every button, box and menu named in the session's language, the preview a
picture with its name and the size label named."""

import json
import os
import re
import signal
import subprocess
import unittest

import desktop as harness
from desktop import ENGLISH_SESSIONS, TITLE, DesktopTest, wait_for

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")
# Debian's own interpreter: the AT-SPI bindings are its packages.
PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ROOT = "/org/a11y/atspi/accessible/root"

JAPANESE = {"frame": "ソモレア", "buttons": {"写真を選択", "写真を飾る", "写真を外す"},
            "check box": "次回起動時に表示する", "help": "ヘルプ",
            "items": {"使い方", "バージョン情報", "写真の変更", "写真を外す", "手前表示解除", "終了",
                      "設定", "ログイン時に起動"},
            "preview": "プレビュー", "size": "写真の大きさ"}
ENGLISH = {"frame": "Somorea", "buttons": {"Choose…", "Hang", "Take down"},
           "check box": "Show at next start", "help": "Help",
           "items": {"How to use", "About", "Change photos", "Take photos down",
                     "Release pinning", "Exit", "Settings", "Start at log-in"},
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


class Accessibility(DesktopTest):
    def send(self, *args, address=None):
        """A D-Bus call on the session bus (or the bus at the address); its reply as text."""
        bus = [f"--bus={address}"] if address else ["--session"]
        r = subprocess.run(["dbus-send", *bus, "--print-reply", *args], env=self.desk.env,
                           capture_output=True, text=True, timeout=10)
        return r.stdout if r.returncode == 0 else ""

    def accessibility_bus(self):
        """The desktop's accessibility bus, started as a desktop starts it, with accessibility
        turned on."""
        self.desk.spawn([BUS_LAUNCHER, "--launch-immediately"])
        reply = wait_for(lambda: self.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                                           "org.a11y.Bus.GetAddress"), what="the bus launcher")
        self.assertTrue(self.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                  "string:IsEnabled", "variant:boolean:true"))
        return re.search(r'string "(.*)"', reply).group(1)

    def name(self, address, owner, path):
        reply = self.send(f"--dest={owner}", path, "org.freedesktop.DBus.Properties.Get",
                          "string:org.a11y.atspi.Accessible", "string:Name", address=address)
        m = re.search(r'variant\s+string "(.*)"', reply)
        return m.group(1) if m else None

    def children(self, address, owner, path):
        reply = self.send(f"--dest={owner}", path, "org.a11y.atspi.Accessible.GetChildren",
                          address=address)
        return re.findall(r'string "(.*?)"\s+object path "(.*?)"', reply)

    def pid_of(self, address, owner):
        reply = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{owner}",
                          address=address)
        m = re.search(r"uint32 (\d+)", reply)
        return int(m.group(1)) if m else None

    def test_the_program_and_its_settings_window_are_on_the_accessibility_bus(self):
        address = self.accessibility_bus()
        p = self.start()

        def program():
            for owner, path in self.children(address, "org.a11y.atspi.Registry", ROOT):
                if self.pid_of(address, owner) == p.pid:
                    return owner, path
            return None

        owner, path = wait_for(program, what="the program among the registry's applications")
        self.assertEqual(self.name(address, owner, path), "somorea")
        windows = [self.name(address, o, w) for o, w in self.children(address, owner, path)]
        self.assertIn(TITLE, windows)


if __name__ == "__main__":
    unittest.main()
