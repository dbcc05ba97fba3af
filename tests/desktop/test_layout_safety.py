"""The layout on the real desktop against unlucky and hostile files: records that cannot be used
come back as they stood, special files never block the start nor get replaced, a link is written
through, the layout is saved shortly after a drag (so a dead X server loses nothing), and names
photo.ini cannot hold are refused in the real file dialog."""

import errno
import os
import stat
import subprocess
import tempfile
import time
import unittest

from desktop import BIN, DesktopTest, TITLE, make_picture, wait_for
from test_settings_window import WHITE, runs

TWIPS = 15


class SpecialFiles(DesktopTest):
    def test_records_that_cannot_be_used_come_back_byte_for_byte(self):
        folder = os.path.join(self.desk.home, "a-folder.jpg")
        os.makedirs(folder, exist_ok=True)
        records = [b'1,"/media/usb/gone.jpg",1200,-3000,3030,2280',
                   b'1,"' + folder.encode() + b'",15,30,180,180',
                   b'1,"/p/a"b.jpg",600,1440,3030,2280']
        p = self.start(b"\xef\xbb\xbf" + b"\r\n".join(records) + b"\r\n")
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="the settings window")
        self.assertEqual(p.terminate(), 0)
        self.assertEqual(p.ini().split(b"\r\n")[:3], records)

    def test_a_fifo_or_a_device_never_blocks_the_start_and_is_never_replaced(self):
        """photo.ini that is a FIFO, a link to one, or a device; a restored picture that is a
        FIFO or a device: the program starts, ends at a signal, and the file stays what it was."""
        cases = ["FIFO", "link to a FIFO", "picture FIFO", "picture /dev/zero"]
        if os.geteuid() == 0:
            cases.append("device")  # a null device of the test's own, safe to lose
        for case in cases:
            with self.subTest(case):
                start_dir = self.fresh_dir()
                ini = os.path.join(start_dir, "photo.ini")
                special = os.path.join(start_dir, "special")
                if case == "FIFO":
                    os.mkfifo(ini)
                    special = ini
                elif case == "link to a FIFO":
                    os.mkfifo(special)
                    os.symlink(special, ini)
                elif case == "device":
                    os.mknod(ini, 0o600 | stat.S_IFCHR, os.makedev(1, 3))
                    special = ini
                else:
                    picture = special if case == "picture FIFO" else "/dev/zero"
                    if case == "picture FIFO":
                        os.mkfifo(special)
                    with open(ini, "wb") as f:
                        f.write(f'1,"{picture}",600,1440,3030,2280\r\n'.encode())
                p = self.start(start_dir=start_dir)
                wait_for(lambda: self.desk.mapped(p.settings_window()),
                         what="the settings window, as nothing was restored")
                self.assertEqual(p.terminate(), 0)
                if case.startswith("picture"):
                    self.assertEqual(p.ini().split(b"\r\n")[0],
                                     f'1,"{picture}",600,1440,3030,2280'.encode())
                else:
                    mode = os.lstat(special).st_mode
                    self.assertFalse(stat.S_ISREG(mode))
                    self.assertIn("配置を保存できませんでした", p.stderr())

    def test_photo_ini_as_a_link_to_a_regular_file_is_read_and_written_through(self):
        photo = self.picture("cat.jpg", 200, 150)
        kept = os.path.join(self.fresh_dir(), "layout.ini")
        with open(kept, "w") as f:
            f.write(f'1,"{photo}",600,1440,3030,2280\r\n')
        start_dir = self.fresh_dir()
        os.symlink(kept, os.path.join(start_dir, "photo.ini"))
        p = self.start(start_dir=start_dir)
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:2], (96, 40))
        self.assertEqual(p.terminate(), 0)
        self.assertTrue(os.path.islink(os.path.join(start_dir, "photo.ini")))
        with open(kept, "rb") as f:
            self.assertEqual(f.read().count(b"\r\n"), 5)

    def fresh_dir(self):
        return tempfile.mkdtemp(prefix="somorea-run-", dir=self.desk.home)


class DialogSettingsFile(DesktopTest):
    def test_a_fifo_or_a_link_to_one_as_the_dialogs_settings_file_blocks_nothing_and_stays(self):
        """The file dialog remembers its folder in somorea.conf: a FIFO there, or a link to one,
        is neither waited on when the dialog opens nor replaced when a photo is chosen."""
        conf = os.path.join(self.desk.env["XDG_CONFIG_HOME"], "somorea", "somorea.conf")
        os.makedirs(os.path.dirname(conf), exist_ok=True)
        photo = self.picture("cat.bmp", 200, 150)
        for case in ("FIFO", "link to a FIFO"):
            with self.subTest(case):
                fifo = conf if case == "FIFO" else os.path.join(self.desk.home, "fifo")
                os.mkfifo(fifo)
                if fifo != conf:
                    os.symlink(fifo, conf)
                try:
                    p, s = self.first_start()
                    s.choose_file(photo)
                    self.assertEqual(p.terminate(), 0)
                    self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
                    self.assertEqual(os.path.islink(conf), fifo != conf)
                    self.assertIn(f'"{photo}"'.encode(), p.ini())
                finally:
                    for path in {conf, fifo}:
                        if os.path.lexists(path):
                            os.remove(path)


class CutShortSaves(DesktopTest):
    def test_a_killed_saves_leftover_goes_at_the_next_start_and_nothing_else(self):
        p = self.start(b'0,"",0,0,0,0\r\n' * 5)
        self.assertEqual(p.terminate(), 0)
        leftover = os.path.join(p.dir, "photo.ini.somorea-Ab12Cd")
        others = [os.path.join(p.dir, name) for name in ("photo.ini.backup", "photo.ini.old")]
        for path in [leftover] + others:
            with open(path, "wb") as f:
                f.write(b'1,"/p/a.jpg",600,1440')
        p = self.start(start_dir=p.dir)
        self.assertFalse(os.path.exists(leftover))
        self.assertTrue(all(os.path.exists(path) for path in others))
        self.assertEqual(p.terminate(), 0)

    def test_a_file_size_limit_fails_the_save_with_its_message_and_the_program_ends_in_order(self):
        """ulimit -f: a write beyond it fails instead of ending the program by SIGXFSZ. A long
        path makes the record larger than the limit, which leaves room for the message."""
        folder = os.path.join(self.desk.home, *(["x" * 200] * 3))
        os.makedirs(folder, exist_ok=True)
        photo = make_picture(os.path.join(folder, "cat.jpg"), 200, 150)
        ini = f'1,"{photo}",600,1440,3030,2280\r\n'.encode()
        wrapper = os.path.join(self.fresh_dir(), "limited")
        with open(wrapper, "w") as f:
            f.write(f'#!/bin/sh\nulimit -f 1\nexec "{os.path.abspath(BIN)}" "$@"\n')
        os.chmod(wrapper, 0o755)
        p = self.start(ini, binary=wrapper)
        wait_for(lambda: self.desk.mapped(p.window("Form2")), what="the restored frame")
        self.assertEqual(p.terminate(), 0)
        self.assertIn("配置を保存できませんでした", p.stderr())
        # The system's reason, in the session's language (the desktop tests run a Japanese one).
        self.assertTrue({os.strerror(errno.EFBIG), "ファイルが大きすぎます"} & set(
            p.stderr().splitlines()), p.stderr())
        self.assertEqual(p.ini(), ini)
        self.assertEqual(os.listdir(p.dir), ["photo.ini"])

    fresh_dir = SpecialFiles.fresh_dir


class OddNames(DesktopTest):
    def test_a_name_photo_ini_cannot_hold_is_refused_in_the_real_dialog(self):
        photo = self.picture("ok.bmp", 60, 40, "blue")
        p, s = self.first_start()
        s.choose_file(photo)
        before = s.grab()
        for count, name in enumerate(['say "cheese".bmp', "two\nlines.bmp"], 2):
            with self.subTest(name=name):
                # The odd name first among more files than the folder the dialog opens in
                # holds, so that its list is known to show this folder.
                folder = tempfile.mkdtemp(prefix="odd-", dir=self.desk.home)
                for more in range(1, count):
                    make_picture(os.path.join(folder, f"zz{more}.bmp"), 10, 10)
                odd = os.path.join(folder, name)
                subprocess.run(["convert", "-size", "30x20", "xc:red", "bmp:" + odd], check=True)
                known = set(self.desk.client_windows(p.pid))
                s.click("Command1")
                dialog = self.desk.new_window(p.pid, known, what="the file dialog")
                # Quotes in the dialog's name field mean a list of names: the file is picked
                # in the dialog's list instead, as a user would.
                self.desk.type_text(folder + "/")
                self.desk.key("Return")
                self.click_first_listed(p, dialog, count)
                self.desk.key("Return")
                message = self.desk.new_window(p.pid, known | {dialog}, what="the message box")
                self.assertEqual(self.desk.window_name(message), TITLE)
                self.desk.screenshot("odd-name-refused")
                self.desk.key("Return")
                wait_for(lambda: not self.desk.mapped(message), what="the message box closed")
                s.wait_painted()
                after = s.grab()
                for control in ("Label1", "Command2", "Image1"):
                    self.assertEqual(after.pixels(*s.rect(control)),
                                     before.pixels(*s.rect(control)), control)
        self.assertEqual(p.terminate(), 0)
        first = p.ini().split(b"\r\n")[0]
        self.assertEqual(first.split(b",")[1], f'"{photo}"'.encode())
        self.assertEqual(p.ini().count(b"\n"), 5)

    def click_first_listed(self, p, dialog, count):
        """Clicks the first file in the dialog's list (its large white area), once it lists
        count files."""
        x, y, w, h, _ = self.desk.geometry(dialog)

        def first_band():
            shot = self.desk.grab(x, y, w, h)
            middle = [shot.pixel(x + i, y + h // 2) == WHITE for i in range(w)]
            left, width = max(runs(middle), key=lambda r: r[1])
            # Down the list's left margin, where no name stands.
            column = [shot.pixel(x + left + 2, y + j) == WHITE for j in range(h)]
            top, height = max(runs(column), key=lambda r: r[1])
            bands = shot.ink_bands((x + left + 2, y + top + 2, width - 4, height - 4), WHITE)
            if len(bands) != count:
                return None
            return x + left + 40, bands[0][0] + bands[0][1] // 2

        where = wait_for(first_band, what="the folder's files listed")
        # The name field's completion list may be open: a click outside only closes it.
        if self.desk.popups(p.pid):
            self.desk.click(*where)
            wait_for(lambda: not self.desk.popups(p.pid), what="the completion closed")
        self.desk.click(*where)


def start_with_frame(test):
    """The program with slot 1's 300 x 200 photo restored at (100, 200) pixels."""
    photo = test.picture("photo.jpg", 300, 200)
    p = test.start(f'1,"{photo}",3000,1500,4530,3030\r\n')
    frame = p.window("Form2")
    wait_for(lambda: test.desk.mapped(frame), what="Form2 mapped")
    return photo, p, frame


class EarlySave(DesktopTest):
    def test_nothing_is_written_while_a_frame_is_held_in_a_drag(self):
        photo, p, frame = start_with_frame(self)
        saved = p.ini()
        # A drag, and at once a second one held still for longer than the wait before a save:
        # the first one's save waits for the second drop.
        self.desk.drag(250, 300, 270, 310)
        time.sleep(0.3)  # the first drop seen, its save not yet due
        self.desk.move(270, 310)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.05)
        for i in range(1, 6):
            self.desk.move(270 + 10 * i, 310 + 8 * i)
            time.sleep(0.05)
        time.sleep(2.5)
        self.assertEqual(p.ini(), saved, "written while the frame was held")
        self.desk.xdotool("mouseup", 1)
        wait_for(lambda: p.ini() != saved, 5, what="the second drag saved once dropped")
        x, y = self.desk.geometry(frame)[:2]
        self.assertTrue(p.ini().startswith(f'1,"{photo}",{y * TWIPS},{x * TWIPS},'.encode()))


class DeadDisplay(DesktopTest):
    def test_a_drag_is_saved_shortly_after_and_survives_the_x_server_dying(self):
        photo, p, frame = start_with_frame(self)
        before = p.ini()
        self.desk.drag(250, 300, 330, 350)
        wait_for(lambda: self.desk.geometry(frame)[:2] == (180, 250), what="the frame moved")
        expected = f'1,"{photo}",{250 * TWIPS},{180 * TWIPS},4530,3030\r\n'.encode()
        wait_for(lambda: p.ini().startswith(expected), 5, what="the drag saved")
        self.assertNotEqual(p.ini(), before)
        self.assertEqual(p.ini().count(b"\r\n"), 5)
        self.desk.xvfb.kill()
        self.desk.xvfb.wait()
        p.wait_exit(10)
        self.assertTrue(p.ini().startswith(expected))
        self.assertEqual(p.ini().count(b"\r\n"), 5)


if __name__ == "__main__":
    unittest.main()
