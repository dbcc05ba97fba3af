"""The end of a run on the real desktop: every way of ending writes photo.ini with the frames where
they stand, and the next start puts them back there."""

import os
import shutil
import signal
import unittest

from desktop import DesktopTest, TITLE, wait_for

# Form2 at Left 1500, Top 3000 (pixels 100, 200), 300 x 200 pixels; 15 twips per pixel.
FRAME = (100, 200, 300, 200)
TWIPS = 15


class Shutdown(DesktopTest):
    dpi = 96

    def start_with_frame(self, start_dir=None):
        self.photo = getattr(self, "photo", None) or self.picture("photo.jpg", 300, 200, "red")
        ini = None if start_dir else f'1,"{self.photo}",3000,1500,4530,3030\r\n'
        p = self.start(ini, start_dir)
        frame = p.mapped_window("Form2")
        return p, frame

    def drag_frame(self, frame, dx, dy):
        x, y, w, h, _ = self.desk.geometry(frame)
        self.desk.drag(x + w // 2, y + h // 2, x + w // 2 + dx, y + h // 2 + dy)
        wait_for(lambda: self.desk.geometry(frame)[:2] == (x + dx, y + dy), what="the frame moved")
        return x + dx, y + dy

    def assertLayout(self, data, left, top):
        """Five CR LF records; slot 1 marked, with its photo at (left, top) in pixels; the other
        slots as empty as the file they came from left them."""
        self.assertTrue(data.endswith(b"\r\n"), data)
        lines = data[:-2].split(b"\r\n")
        self.assertEqual(len(lines), 5, data)
        self.assertFalse(any(b"\n" in line or b"\r" in line for line in lines), data)
        self.assertEqual(lines[0].decode(),
                         f'1,"{self.photo}",{top * TWIPS},{left * TWIPS},4530,3030')
        for line in lines[1:]:
            fields = line.split(b",")
            self.assertEqual(len(fields), 6, line)
            self.assertEqual((fields[0], fields[1], fields[4], fields[5]),
                             (b"0", b'""', b"0", b"0"), line)

    def open_settings_from_tray(self, p):
        """The tray's operations menu, first item "写真の変更": the settings window shows."""
        self.desk.click(*self.desk.tray_icon_centre(p.pid))
        menu = wait_for(lambda: self.desk.popups(p.pid), what="the operations menu")[0]
        self.desk.click(*self.desk.menu_items(menu, [2, 1, 1])[0])
        settings = p.settings_window()
        wait_for(lambda: self.desk.mapped(settings), what="the settings window shown")
        return settings

    def close_with_close_box(self, p):
        settings = self.open_settings_from_tray(p)
        self.desk.click(*self.desk.close_box(settings))

    def end_with_the_menu_open(self, p):
        """A log-out while the operations menu waits for a choice."""
        self.desk.click(*self.desk.tray_icon_centre(p.pid))
        wait_for(lambda: self.desk.popups(p.pid), what="the operations menu")
        os.kill(p.pid, signal.SIGTERM)

    def test_every_way_of_ending_saves_the_dragged_frame_and_the_next_start_restores_it(self):
        endings = [
            ("SIGTERM", lambda p: os.kill(p.pid, signal.SIGTERM)),
            ("SIGINT", lambda p: os.kill(p.pid, signal.SIGINT)),
            ("SIGHUP", lambda p: os.kill(p.pid, signal.SIGHUP)),
            ("close box", self.close_with_close_box),
            ("SIGTERM with the tray menu open", self.end_with_the_menu_open),
        ]
        for i, (name, end) in enumerate(endings):
            with self.subTest(ending=name):
                p, frame = self.start_with_frame()
                left, top = self.drag_frame(frame, 40 + 30 * i, 25 + 20 * i)
                end(p)
                self.assertEqual(p.wait_exit(), 0)
                self.assertLayout(p.ini(), left, top)
                again, frame = self.start_with_frame(start_dir=p.dir)
                self.assertEqual(self.desk.geometry(frame)[:4], (left, top, 300, 200))
                again.terminate()
                self.assertLayout(again.ini(), left, top)

    def test_a_pinned_frame_hidden_under_the_pointer_is_saved_where_it_stands(self):
        p, frame = self.start_with_frame()
        left, top = self.drag_frame(frame, 60, 45)
        self.desk.click(left, top + 20, 3)  # leftmost column: pinned, and still shown
        wait_for(lambda: "_NET_WM_STATE_ABOVE" in self.desk.net_wm_state(frame), what="pinned")
        self.desk.move(left + 150, top + 100)
        wait_for(lambda: not self.desk.mapped(frame), 2, what="the frame hidden under the pointer")
        self.assertEqual(p.terminate(), 0)
        self.assertLayout(p.ini(), left, top)

    def failed_save_box(self, p, settings):
        return wait_for(lambda: [w for w in p.windows(TITLE) if w != settings
                                 and self.desk.mapped(w)], what="the message box")[0]

    def test_a_save_that_fails_at_a_signal_is_told_on_stderr_and_holds_nothing_up(self):
        """A deleted start directory, or photo.ini that is now a folder: no box waits for OK."""
        for name, spoil in [("start directory deleted", lambda p: shutil.rmtree(p.dir)),
                            ("photo.ini a folder", lambda p: os.mkdir(p.ini_path))]:
            with self.subTest(name):
                p, frame = self.start_with_frame()
                if os.path.exists(p.ini_path):
                    os.remove(p.ini_path)
                spoil(p)
                os.kill(p.pid, signal.SIGTERM)
                self.assertEqual(p.wait_exit(5), 0)
                self.assertIn("配置を保存できませんでした", p.stderr())
                self.assertIn(p.ini_path, p.stderr())
                if os.path.exists(p.dir):
                    self.assertTrue(os.path.isdir(p.ini_path))

    def test_a_signal_while_the_failed_saves_box_is_open_ends_the_program(self):
        p, frame = self.start_with_frame()
        os.remove(p.ini_path)
        os.mkdir(p.ini_path)
        settings = self.open_settings_from_tray(p)
        self.desk.click(*self.desk.close_box(settings))
        box = self.failed_save_box(p, settings)
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                      self.desk.x(["xprop", "-id", str(box), "_NET_WM_WINDOW_TYPE"]))
        self.desk.screenshot("shutdown-save-failed")
        self.assertTrue(p.running())
        os.kill(p.pid, signal.SIGTERM)
        self.assertEqual(p.wait_exit(5), 0)
        self.assertTrue(os.path.isdir(p.ini_path))


if __name__ == "__main__":
    unittest.main()
