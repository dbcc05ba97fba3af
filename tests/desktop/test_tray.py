"""The tray icon and its operations menu on the real desktop, and the help menu of the settings
window."""

import os
import stat
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from desktop import BIN, DesktopTest, TITLE, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging"))
import staging  # noqa: E402

ABOVE = "_NET_WM_STATE_ABOVE"
# The operations menu: "写真の変更", "写真を外す" | "手前表示解除" | "終了".
OPERATIONS = [2, 1, 1]
CHANGE, REMOVE, RELEASE, EXIT = range(4)
# The help menu: "使い方" | "バージョン情報".
HELP = [1, 1]
HOW_TO, VERSION = range(2)
# Form2 at Left 1500, Top 3000 (pixels 100, 200), 300 x 200 pixels; 15 twips per pixel.
FRAME = (100, 200, 300, 200)


class TrayMenu(DesktopTest):
    dpi = 96

    def start_with_frame(self):
        self.photo = self.picture("photo.jpg", 300, 200, "red")
        p = self.start(f'1,"{self.photo}",3000,1500,4530,3030\r\n')
        frame = p.mapped_window("Form2")
        return p, frame

    def open_menu(self, p, button=1):
        self.desk.click(*self.desk.tray_icon_centre(p.pid), button)
        return wait_for(lambda: self.desk.popups(p.pid), what="the operations menu")[0]

    def choose(self, p, item):
        menu = self.open_menu(p)
        self.desk.click(*self.desk.menu_items(menu, OPERATIONS)[item])
        wait_for(lambda: not self.desk.popups(p.pid), what="the menu closed")

    def pin(self, frame):
        self.desk.click(FRAME[0], FRAME[1] + 50, 3)  # leftmost column: stays shown
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame pinned")

    def test_left_and_right_click_open_the_operations_menu_at_the_pointer(self):
        p, frame = self.start_with_frame()
        x, y = self.desk.tray_icon_centre(p.pid)
        for button, name in ((1, "left"), (3, "right")):
            with self.subTest(button=name):
                menu = self.open_menu(p, button)
                self.desk.screenshot(f"tray-menu-{name}")
                self.assertEqual(len(self.desk.menu_items(menu, OPERATIONS)), 4)
                mx, my, mw, mh, _ = self.desk.geometry(menu)
                self.assertEqual(mx, x)  # opened at the pointer, upwards from the taskbar
                self.assertLessEqual(my + mh, y)
                self.desk.xdotool("key", "Escape")
                wait_for(lambda: not self.desk.popups(p.pid), what="the menu closed by Escape")
        # Opening the menu changes nothing else.
        self.assertTrue(self.desk.mapped(frame))
        self.assertFalse(self.desk.mapped(p.settings_window()))

    def test_the_tray_click_stops_the_hover_timer_and_shows_a_frame_hidden_over_the_icon(self):
        # A first run only tells where the icon docks; then a pinned frame covers it.
        first = self.start()
        ix, iy = self.desk.tray_icon_centre(first.pid)
        first.terminate()
        marker = self.picture("marker.gif", 100, 80, "blue")
        # 60 x 40 pixels, its top rows above the taskbar, where a right click reaches it.
        left, top = ix - 30, iy - 28
        small = self.picture("small.jpg", 60, 40)
        p = self.start(f'1,"{small}",{top * 15},{left * 15},930,630\r\n'
                       f'1,"{marker}",4500,4500,1530,1230\r\n', start_dir=first.dir)
        frame, mark = p.window("Form2"), p.window("Form3")
        wait_for(lambda: self.desk.mapped(frame) and self.desk.mapped(mark), what="both frames")
        self.desk.click(left, top + 5, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame pinned")
        # The pointer on the icon is inside the frame: the frame vanishes and the click goes
        # through to the icon.
        self.desk.move(ix, iy)
        wait_for(lambda: not self.desk.mapped(frame), 2, what="the frame hidden over the icon")
        self.desk.click(ix, iy)
        wait_for(lambda: self.desk.popups(p.pid), what="the operations menu")
        self.desk.xdotool("key", "Escape")
        wait_for(lambda: not self.desk.popups(p.pid), what="the menu closed")
        # With its timer stopped the frame is back where it stood, still pinned, and stays shown
        # with the pointer over it. A drag of the other frame that ends there lets many timer
        # periods pass on the program's own loop first.
        wait_for(lambda: self.desk.mapped(frame), 2, what="the frame shown again")
        self.assertEqual(self.desk.geometry(frame)[:4], (left, top, 60, 40))
        self.assertIn(ABOVE, self.desk.net_wm_state(frame))
        self.desk.drag(350, 340, 390, 340)
        wait_for(lambda: self.desk.geometry(mark)[:2] == (340, 300), what="the marker dragged")
        self.desk.move(ix, iy)
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:
            self.assertTrue(self.desk.mapped(frame), "the frame shown over the icon")
            time.sleep(0.05)
        self.assertEqual(p.windows("Form2"), [frame])

    def test_change_photo_shows_the_settings_window(self):
        p, frame = self.start_with_frame()
        settings = p.settings_window()
        self.assertFalse(self.desk.mapped(settings))
        self.choose(p, CHANGE)
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")
        wait_for(lambda: self.desk.active_window() == settings, what="the settings window active")
        self.assertTrue(self.desk.mapped(frame))

    def test_remove_photos_takes_the_frames_down_and_keeps_the_slots(self):
        p, frame = self.start_with_frame()
        self.choose(p, REMOVE)
        wait_for(lambda: not p.windows("Form2"), what="Form2 taken down")
        self.assertFalse(self.desk.mapped(p.settings_window()))
        self.choose(p, EXIT)
        self.assertEqual(p.wait_exit(), 0)
        # Still marked for the next start, with its photo and size.
        first = p.ini().split(b"\r\n")[0].split(b",")
        self.assertEqual((first[0], first[1].decode(), first[4], first[5]),
                         (b"1", f'"{self.photo}"', b"4530", b"3030"))

    def test_release_topmost_keeps_the_same_frame_window(self):
        p, frame = self.start_with_frame()
        self.pin(frame)
        self.choose(p, RELEASE)
        wait_for(lambda: ABOVE not in self.desk.net_wm_state(frame), what="the frame released")
        self.assertEqual(p.windows("Form2"), [frame])
        self.assertTrue(self.desk.mapped(frame))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desk.net_wm_state(frame))
        self.assertNotIn("Form2", self.desk.taskbar_titles())
        self.assertEqual(self.desk.geometry(frame)[:4], FRAME)

    def test_exit_ends_the_program_and_writes_photo_ini(self):
        p, frame = self.start_with_frame()
        x, y, w, h, _ = self.desk.geometry(frame)
        self.desk.drag(x + 150, y + 100, x + 190, y + 130)
        wait_for(lambda: self.desk.geometry(frame)[:2] == (x + 40, y + 30), what="the frame moved")
        self.choose(p, EXIT)
        self.assertEqual(p.wait_exit(), 0)
        data = p.ini()
        self.assertEqual(data.count(b"\r\n"), 5)
        self.assertTrue(data.startswith(f'1,"{self.photo}",{(y + 30) * 15},{(x + 40) * 15},'
                                        f'4530,3030\r\n'.encode()), data)
        self.assertIsNone(self.desk.tray_icon_of(p.pid))


class HelpMenu(DesktopTest):
    dpi = 96

    def setUp(self):
        # Stand-ins for the desktop's opener and its table of programs, first on the program's
        # PATH: the opener notes what it was asked to open; the table names a text editor.
        self.bin = os.path.join(self.desk.home, "opener-bin")
        self.opened = os.path.join(self.desk.home, "opened.txt")
        os.makedirs(self.bin, exist_ok=True)
        self.script("xdg-open", f'printf "%s\\n" "$@" > "{self.opened}.part"\n'
                                f'mv "{self.opened}.part" "{self.opened}"\n')
        self.script("xdg-mime", '[ "$*" = "query default text/plain" ] && echo editor.desktop\n')
        self.entry("editor.desktop", "Name=Editor\nExec=editor %F\n")
        if os.path.exists(self.opened):
            os.remove(self.opened)

    def entry(self, name, body):
        """A desktop entry in the user's applications folder."""
        folder = os.path.join(self.desk.home, ".local", "share", "applications")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w") as f:
            f.write("[Desktop Entry]\nType=Application\n" + body)

    def script(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def start_settings(self, binary=BIN, help_txt=True):
        """A first start: nothing to restore, so the settings window shows."""
        p = self.start(env={"PATH": self.bin + os.pathsep + self.desk.env["PATH"]}, binary=binary)
        if help_txt:
            with open(os.path.join(p.dir, "help.txt"), "w") as f:
                f.write("使い方\n■ 写真を飾る\n")
        settings = p.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")
        return p, settings

    def help_item(self, p, settings, item):
        """Opens "ヘルプ" on the menu bar (the only menu there) and clicks the item."""
        x, y, w, h, _ = self.desk.geometry(settings)
        menu_bar = h - round(3825 / 15)  # the window less its client area
        self.desk.click(x + 20, y + menu_bar // 2)
        menu = wait_for(lambda: self.desk.popups(p.pid), what="the help menu")[0]
        self.desk.click(*self.desk.menu_items(menu, HELP)[item])

    def test_how_to_use_opens_help_txt_of_the_start_directory(self):
        p, settings = self.start_settings()
        self.help_item(p, settings, HOW_TO)
        wait_for(lambda: os.path.exists(self.opened), what="the opener run")
        with open(self.opened) as f:
            args = f.read().splitlines()
        self.assertEqual(len(args), 1, args)
        url = urllib.parse.urlparse(args[0])
        self.assertEqual(url.scheme, "file")
        self.assertEqual(urllib.request.url2pathname(url.path), os.path.join(p.dir, "help.txt"))
        self.assertTrue(p.running())

    def test_a_start_folder_without_help_txt_opens_the_installed_one(self):
        prefix = staging.install(tempfile.mkdtemp(prefix="stage-", dir=self.desk.home),
                                 os.environ.get("SOMOREA_BUILD") or os.path.dirname(os.path.abspath(BIN)))
        p, settings = self.start_settings(os.path.join(prefix, "bin", "somorea"), help_txt=False)
        self.help_item(p, settings, HOW_TO)
        wait_for(lambda: os.path.exists(self.opened), what="the opener run")
        with open(self.opened) as f:
            url = urllib.parse.urlparse(f.read().strip())
        self.assertEqual(urllib.request.url2pathname(url.path),
                         os.path.join(prefix, "share", "somorea", "help.txt"))

    def test_without_a_program_for_text_the_program_shows_help_txt_itself(self):
        # The desktop names no program for text files (the opener would fall back to a
        # terminal editor or to nothing), names one that runs in a terminal (vim on Debian,
        # in a terminal without Japanese), or names one no applications folder holds.
        self.entry("vim.desktop", "Name=Vim\nExec=vim %F\nTerminal=true\n")
        for case, answer in (("no program", ""), ("a terminal program", "vim.desktop"),
                             ("an entry that is not there", "gone.desktop")):
            with self.subTest(case):
                self.script("xdg-mime", f'[ "$*" = "query default text/plain" ] && '
                                        f'echo {answer}\nexit 0\n')
                self.shows_help_itself()

    def shows_help_itself(self):
        p, settings = self.start_settings()
        self.help_item(p, settings, HOW_TO)
        window = p.mapped_window("使い方")
        self.assertFalse(os.path.exists(self.opened))
        x, y, w, h, _ = self.desk.geometry(window)
        # The Japanese text is drawn: dark glyphs on the light page.
        def drawn():
            shot = self.desk.grab(x, y, w, h // 3)
            return sum(map(sum, shot.dark_mask(shot.rect()))) > 100
        wait_for(drawn, what="the help text drawn")
        self.desk.grab(x, y, w, h, "help-window")
        # Closing it leaves the program running.
        self.desk.click(*self.desk.close_box(window))
        wait_for(lambda: not p.windows("使い方") or not self.desk.mapped(window),
                 what="the help window closed")
        self.assertTrue(p.running())
        self.assertEqual(p.terminate(), 0)

    def test_version_information_shows_its_message_box(self):
        p, settings = self.start_settings()
        self.help_item(p, settings, VERSION)
        box = p.mapped_window("バージョン情報")
        self.desk.screenshot("help-version")
        self.desk.xdotool("windowactivate", "--sync", box)
        self.desk.xdotool("key", "Return")
        wait_for(lambda: not p.windows("バージョン情報") or not self.desk.mapped(box),
                 what="the version box closed")
        self.assertTrue(p.running())
        self.assertTrue(self.desk.mapped(settings))


if __name__ == "__main__":
    unittest.main()
