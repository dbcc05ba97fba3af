"""The command line on the real desktop: --help and --version answer on the terminal without a
window or a file, a wrong command line and a missing display are told in plain words, and
--menu hands an operations-menu command to the copy running in the same directory."""

import os
import subprocess
import tempfile
import time
import unittest

from desktop import BIN, TITLE, DesktopTest, wait_for

ABOVE = "_NET_WM_STATE_ABOVE"


class Terminal(DesktopTest):
    def run_here(self, *args, env=None, folder=None):
        folder = folder or tempfile.mkdtemp(prefix="cli-", dir=self.desk.home)
        r = subprocess.run([os.path.abspath(BIN), *args], cwd=folder, env=env or self.desk.env,
                           capture_output=True, text=True, timeout=20)
        return r, folder

    def test_help_and_version_answer_without_a_window_or_a_file(self):
        without_display = {k: v for k, v in self.desk.env.items() if k != "DISPLAY"}
        for args, wanted in ((["--help"], "photo.ini"), (["-h"], "--menu COMMAND"),
                             (["--version"], "somorea (ソモレア) ")):
            for env in (self.desk.env, without_display):
                with self.subTest(args=args, display="DISPLAY" in env):
                    before = self.desk.search_name(".")
                    r, folder = self.run_here(*args, env=env)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertIn(wanted, r.stdout)
                    self.assertEqual(r.stderr, "")
                    self.assertEqual(os.listdir(folder), [])
                    self.assertEqual(self.desk.search_name("."), before)

    def test_a_wrong_command_line_says_what_and_where_to_read_more(self):
        for args in (["--bogus"], ["--menu"], ["--menu", "sideways"], ["--autostart", "maybe"],
                     ["--menu", "exit", "cat.jpg"]):
            with self.subTest(args=args):
                r, folder = self.run_here(*args)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, "")
                lines = r.stderr.splitlines()
                self.assertEqual(len(lines), 2, r.stderr)
                self.assertTrue(lines[0].startswith("somorea: "), r.stderr)
                self.assertEqual(lines[1], "Try 'somorea --help' for more information.")
                self.assertEqual(os.listdir(folder), [])

    def test_without_a_display_one_clear_line(self):
        # No display at all, an X display that is not there; a Wayland session without
        # XWayland, with no Wayland display either, and one asked for by name: those tell
        # that XWayland is needed.
        for extra, xwayland in (({}, False), ({"DISPLAY": ":97"}, False),
                                ({"WAYLAND_DISPLAY": "wayland-0"}, True),
                                ({"WAYLAND_DISPLAY": "wayland-0", "DISPLAY": ":97"}, True),
                                ({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "nowhere"},
                                 True)):
            with self.subTest(**extra):
                env = {k: v for k, v in self.desk.env.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
                env.update(extra)
                r, folder = self.run_here(env=env)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(len(r.stderr.splitlines()), 1, r.stderr)
                self.assertTrue(r.stderr.startswith("somorea: "), r.stderr)
                self.assertIn("display", r.stderr)
                self.assertEqual("XWayland" in r.stderr, xwayland, r.stderr)
                # Plain words: not Qt's own terms.
                self.assertNotIn("Qt's platform", r.stderr)
                self.assertEqual(os.listdir(folder), [])

    def test_a_photo_refused_at_start_is_told_while_later_starts_still_reach_the_copy(self):
        p = self.start(args=["missing.jpg"])
        settings = p.settings_window()
        message = self.desk.new_window(p.pid, {settings}, what="the message box")
        self.assertEqual(self.desk.window_name(message), TITLE)
        # The box waits for OK; meanwhile a second start is handed to this copy and ends.
        r = subprocess.run([os.path.abspath(BIN)], cwd=p.dir, env=self.desk.env,
                           capture_output=True, text=True, timeout=20)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(message), what="the message box closed")
        self.assertEqual(p.terminate(), 0)
        self.assertNotIn(b"missing.jpg", p.ini())
        self.assertEqual(p.ini().count(b'0,"",0,0,'), 5)


class MenuRequests(DesktopTest):
    def setUp(self):
        cat = self.picture("cat.jpg", 200, 150)
        # Form2 at pixels 96, 40, 200 x 150.
        self.program = self.start(f'1,"{cat}",600,1440,3030,2280\r\n')
        self.frame = self.program.window("Form2")
        wait_for(lambda: self.desk.mapped(self.frame), what="the restored frame")

    def menu(self, command, status=0, env=None):
        r = subprocess.run([os.path.abspath(BIN), "--menu", command], cwd=self.program.dir,
                           env=env or self.desk.env, capture_output=True, text=True, timeout=20)
        self.assertEqual(r.returncode, status, r.stderr)

    def test_release_remove_change_and_exit_reach_the_running_copy(self):
        self.desk.click(96, 90, 3)  # the frame's leftmost column: pinned, and it stays shown
        wait_for(lambda: ABOVE in self.desk.net_wm_state(self.frame), what="the frame pinned")
        self.desk.move(900, 700)
        # Without a display, as over SSH: only the running copy's socket is needed.
        self.menu("release", env={k: v for k, v in self.desk.env.items() if k != "DISPLAY"})
        wait_for(lambda: ABOVE not in self.desk.net_wm_state(self.frame), what="the pin released")
        self.assertTrue(self.desk.mapped(self.frame))
        self.menu("remove")
        wait_for(lambda: not self.program.windows("Form2") or not self.desk.mapped(self.frame),
                 what="the frame taken down")
        settings = self.program.settings_window()
        self.assertFalse(self.desk.mapped(settings))
        self.menu("写真の変更")
        wait_for(lambda: self.desk.mapped(settings), what="the settings window")
        self.menu("exit")
        self.assertEqual(self.program.wait_exit(), 0)
        # Slot 1 keeps its mark: 写真を外す from the menu changes no setting.
        self.assertTrue(self.program.ini().startswith(b"1,"))

    def test_a_command_the_menu_offers_greyed_does_nothing(self):
        self.menu("change")
        settings = self.program.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window")
        # Shown, the settings window greys 写真を外す and 手前表示解除.
        self.menu("remove")
        self.menu("release")
        time.sleep(1)
        self.assertTrue(self.program.running())
        self.assertEqual(self.program.windows("Form2"), [self.frame])
        self.assertTrue(self.desk.mapped(self.frame))

    def test_with_no_copy_running_only_change_starts_the_program(self):
        self.program.terminate()
        folder = self.program.dir
        os.remove(self.program.ini_path)
        r = subprocess.run([os.path.abspath(BIN), "--menu", "exit"], cwd=folder,
                           env=self.desk.env, capture_output=True, text=True, timeout=20)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no copy", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(folder, "photo.ini")))
        cat = self.picture("cat.jpg", 200, 150)
        started = self.start(f'1,"{cat}",600,1440,3030,2280\r\n', start_dir=folder,
                             args=["--menu", "change"])
        # A restored photo keeps the window hidden at a plain start; 写真の変更 shows it.
        wait_for(lambda: self.desk.mapped(started.settings_window()), what="the settings window")


if __name__ == "__main__":
    unittest.main()
