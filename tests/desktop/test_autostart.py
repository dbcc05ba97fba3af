"""Start at log-in: the settings window's ログイン時に起動 and `somorea --autostart on|off` write
and remove the user's XDG autostart entry, and a desktop's autostart (dex -a, as window managers
without a session manager run it) then starts the installed program in its folder under the
configuration directory, where it restores the marked photos."""

import os
import shlex
import signal
import subprocess
import unittest

from desktop import TITLE, wait_for
from installed import InstalledTest, staging


class StartAtLogIn(InstalledTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = os.path.join(cls.prefix, "bin", "somorea")

    def setUp(self):
        super().setUp()
        self.entry = os.path.join(self.config, "autostart", "somorea.desktop")
        # No system-wide autostart entries: only the user's own are started.
        system = os.path.join(self.home, "xdg")
        os.makedirs(system)
        self.env = dict(self.desk.env, HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_CONFIG_DIRS=system)

    def autostart_option(self, value):
        # From a terminal without a display: the option needs none.
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        r = subprocess.run([self.program, "--autostart", value], cwd=self.home, env=env,
                           capture_output=True, text=True, timeout=20)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))

    def log_in(self, dry_run=False):
        """What a desktop does at log-in: runs the autostart entries (or, dry, only names
        what it would run)."""
        if dry_run:
            r = subprocess.run(["dex", "-a", "-d"], cwd=self.home, env=self.env,
                               capture_output=True, text=True, timeout=20)
            self.assertEqual(r.returncode, 0, r.stderr)
            return r.stdout + r.stderr
        # The program it starts outlives it: no pipes for it to hold open.
        r = subprocess.run(["dex", "-a"], cwd=self.home, env=self.env, timeout=20,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(r.returncode, 0)
        return ""

    def programs_in_folder(self):
        """Pids of the installed program running in its folder."""
        found = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                if (os.path.realpath(f"/proc/{name}/exe") == os.path.realpath(self.program)
                        and os.path.realpath(f"/proc/{name}/cwd") == os.path.realpath(self.folder)):
                    found.append(int(name))
            except OSError:
                pass
        return found

    def end(self, pid):
        os.kill(pid, signal.SIGTERM)
        wait_for(lambda: pid not in self.programs_in_folder(), what="the program ended")

    def test_turned_on_from_a_terminal_the_log_in_starts_it_and_off_no_longer(self):
        self.assertFalse(os.path.exists(self.entry))  # off until asked for
        self.autostart_option("on")
        r = subprocess.run(["desktop-file-validate", self.entry], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        entry = staging.desktop_entry(self.entry)
        # The launcher of this install, as the menu entry starts it.
        self.assertEqual(shlex.split(entry["Exec"]),
                         [os.path.join(self.prefix, "bin", "somorea-launch")])
        self.assertEqual(entry["Type"], "Application")
        self.assertIn("somorea-launch", self.log_in(dry_run=True))
        self.mark_a_photo()
        self.log_in()
        pid = wait_for(lambda: self.programs_in_folder(), 20, what="the program started")[0]
        self.addCleanup(lambda: pid in self.programs_in_folder() and os.kill(pid, signal.SIGKILL))
        frame = self.shown_window(pid, "Form2", "the restored frame")
        self.assertEqual(self.desk.geometry(frame)[:4], (96, 40, 200, 150))
        self.end(pid)
        self.autostart_option("off")
        self.assertFalse(os.path.exists(self.entry))
        self.assertNotIn("somorea", self.log_in(dry_run=True))
        self.assertEqual(self.programs_in_folder(), [])

    def settings_menu_item(self, pid):
        """Clicks 設定 → ログイン時に起動 in the settings window; 設定 stands right of ヘルプ."""
        win = self.desk.search_name(f"^{TITLE}$", pid=pid)[0]
        wait_for(lambda: self.desk.mapped(win), what="the settings window")
        x, y, w, h, _ = self.desk.geometry(win)
        bar = h - round(3825 / 15)
        self.desk.move(self.desk.width - 1, self.desk.height - 1)
        shot = self.desk.grab(x, y, w, bar)
        background = shot.pixel(x + w - 3, y + bar // 2)
        columns = [i for i in range(w) if any(shot.pixel(x + i, y + j) != background
                                              for j in range(2, bar - 2))]
        # The last ink on the bar is 設定's.
        self.desk.click(x + columns[-1] - 4, y + bar // 2)
        menu = wait_for(lambda: self.desk.popups(pid, tool_tips=False), what="the 設定 menu")[0]
        mx, my, mw, mh, _ = self.desk.geometry(menu)
        self.desk.click(mx + mw // 2, my + mh // 2)
        wait_for(lambda: not self.desk.popups(pid, tool_tips=False), what="the menu closed")

    def test_the_settings_windows_item_writes_and_removes_the_entry(self):
        env = dict(self.env, PATH=os.path.join(self.prefix, "bin") + os.pathsep + self.env["PATH"])
        proc = self.launch(["somorea-launch"], env)
        self.settings_menu_item(proc.pid)
        wait_for(lambda: os.path.exists(self.entry), what="the autostart entry")
        self.assertEqual(shlex.split(staging.desktop_entry(self.entry)["Exec"]),
                         [os.path.join(self.prefix, "bin", "somorea-launch")])
        self.settings_menu_item(proc.pid)
        wait_for(lambda: not os.path.exists(self.entry), what="the entry removed")
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
