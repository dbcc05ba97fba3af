"""The installed program started the way the desktop menu starts it: the entry's command from a
staged install, in a fresh home. It runs in its folder under the configuration directory and
keeps photo.ini there."""

import os
import shlex
import signal
import subprocess
import unittest

from desktop import TITLE, make_picture, wait_for
from installed import InstalledTest, staging


class MenuStart(InstalledTest):
    config_dir = "config dir"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        entry = staging.desktop_entry(
            os.path.join(cls.prefix, "share", "applications", "somorea.desktop"))
        cls.command = shlex.split(entry["Exec"])
        cls.wm_class = entry["StartupWMClass"]
        cls.actions = {
            action: shlex.split(staging.desktop_entry(
                os.path.join(cls.prefix, "share", "applications", "somorea.desktop"),
                f"[Desktop Action {action}]")["Exec"])
            for action in entry["Actions"].split(";") if action}

    def setUp(self):
        super().setUp()
        self.env = dict(self.desk.env, HOME=self.home, XDG_CONFIG_HOME=self.config,
                        PATH=os.path.join(self.prefix, "bin") + os.pathsep + os.environ["PATH"])

    def entry_command(self, *files):
        """The entry's command line as a desktop makes it: %F becomes the files, if any."""
        argv = []
        for arg in self.command:
            argv.extend(files if arg == "%F" else [arg])
        return argv

    def menu_start(self, *files):
        """Runs the entry's command as a menu would; returns the process once its settings window
        exists."""
        return self.launch(self.entry_command(*files), self.env)

    def settings_window(self, proc):
        return self.desk.search_name(f"^{TITLE}$", pid=proc.pid)[0]

    def ini(self):
        with open(os.path.join(self.folder, "photo.ini"), "rb") as f:
            return f.read()

    def test_first_start_makes_the_folder_shows_the_settings_window_and_saves_there(self):
        proc = self.menu_start()
        win = self.settings_window(proc)
        wait_for(lambda: self.desk.mapped(win), what="the settings window shown")
        self.assertEqual(os.path.realpath(f"/proc/{proc.pid}/cwd"), os.path.realpath(self.folder))
        # Docks and task bars match the window to the menu entry (and its icon) by class.
        self.assertIn(f'"{self.wm_class}"', self.desk.x(["xprop", "-id", str(win), "WM_CLASS"]))
        # The help menu opens the installed help.txt, so no copy is left to go stale.
        self.assertFalse(os.path.exists(os.path.join(self.folder, "help.txt")))
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        records = self.ini().split(b"\r\n")
        self.assertEqual(len(records), 6)  # five records, each ended by CR LF
        self.assertEqual(records[5], b"")
        self.assertFalse(os.path.exists(os.path.join(self.home, "photo.ini")))

    def start_with_a_restored_photo(self):
        """A menu start with slot 1 marked in the folder's photo.ini: its photo, the program and
        the restored frame."""
        cat = self.mark_a_photo()
        proc = self.menu_start()
        return cat, proc, self.shown_window(proc.pid, "Form2", "the restored frame")

    def test_the_next_menu_start_restores_and_a_second_one_shows_the_settings_window(self):
        cat, proc, frame = self.start_with_a_restored_photo()
        self.assertEqual(self.desk.geometry(frame)[:4], (96, 40, 200, 150))
        win = self.settings_window(proc)
        self.assertFalse(self.desk.mapped(win))
        # Without a tray, the menu again: the running copy shows its settings window.
        again = subprocess.run(self.entry_command(), cwd=self.home, env=self.env, timeout=20,
                               capture_output=True)
        self.assertEqual(again.returncode, 0)
        wait_for(lambda: self.desk.mapped(win), what="the running copy's settings window")
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        self.assertTrue(self.ini().startswith(f'1,"{cat}",600,1440,'.encode()))

    def test_open_with_hangs_the_photo_in_a_new_copy_and_in_the_running_one(self):
        self.assertIn("%F", self.command)
        # A file manager's "Open with" on a photo while none runs: the program starts with it
        # hung in slot 1, and the settings window stays hidden.
        cat = make_picture(os.path.join(self.home, "cat.jpg"), 200, 150, "red")
        proc = self.menu_start(cat)
        frame = self.shown_window(proc.pid, "Form2", "the opened photo hung")
        self.assertEqual(self.desk.geometry(frame)[2:4], (200, 150))
        wait_for(lambda: not self.desk.mapped(self.settings_window(proc)),
                 what="the settings window hidden")
        # Two more, handed to the running copy, named as from a terminal: relative to the
        # folder somorea-launch is started in, not to the program's folder it moves into.
        dog = make_picture(os.path.join(self.home, "dog one.gif"), 120, 90, "blue")
        known = set(self.desk.client_windows(proc.pid))
        r = subprocess.run(self.entry_command(os.path.basename(dog), "missing.jpg"), cwd=self.home, env=self.env,
                           timeout=20, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        frame3 = self.shown_window(proc.pid, "Form3", "the second photo hung")
        self.assertEqual(self.desk.geometry(frame3)[2:4], (120, 90))
        # The missing one is refused with the dialog's message.
        message = self.desk.new_window(proc.pid, known | {frame3}, what="the message box")
        self.assertEqual(self.desk.window_name(message), TITLE)
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(message), what="the message box closed")
        os.kill(proc.pid, signal.SIGTERM)
        self.assertEqual(proc.wait(10), 0)
        records = self.ini().split(b"\r\n")
        self.assertTrue(records[0].startswith(f'0,"{cat}",'.encode()), records)
        self.assertTrue(records[1].startswith(f'0,"{dog}",'.encode()), records)
        self.assertEqual(records[2], b'0,"",0,0,0,0')

    def test_the_entry_actions_reach_the_copy_the_menu_started(self):
        cat, proc, frame = self.start_with_a_restored_photo()
        win = self.settings_window(proc)

        def action(name):
            # As a dock runs it: from the home folder, not the program's.
            r = subprocess.run(self.actions[name], cwd=self.home, env=self.env, timeout=20,
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)

        action("remove")
        wait_for(lambda: not self.desk.search_name("^Form2$", pid=proc.pid)
                 or not self.desk.mapped(frame), what="the frame taken down")
        self.assertFalse(self.desk.mapped(win))
        action("change")
        wait_for(lambda: self.desk.mapped(win), what="the settings window")
        action("exit")
        self.assertEqual(proc.wait(10), 0)
        self.assertTrue(self.ini().startswith(b"1,"))


if __name__ == "__main__":
    unittest.main()
