"""The settings window, its dialogs and the tray menu of the Windows program under Wine: hang
a photo chosen in the file dialog, the help menu, the tray commands, the end of the session."""

import glob
import os
import time
import unittest

from wine_desktop import TITLE, WineTest, wait_for, windows_path

# Places of Form1's controls, twips.
COMMAND1 = (120, 180, 1035, 375)
COMMAND2 = (120, 3360, 1035, 375)
CHECK1 = (120, 2880, 2355, 255)


class SettingsWindow(WineTest):
    def choose_file(self, p, path):
        p.click_control(*COMMAND1)
        self.desk.focus(p.mapped_window("開く"))
        self.desk.xdotool("type", "--delay", "10", windows_path(path))
        self.desk.xdotool("key", "Return")
        wait_for(lambda: not p.windows("開く"), what="the dialog closed")

    def preview_colour(self, p):
        x0, y0 = p.client_origin()
        # The middle of Image1 (120, 660, 2355, 1695 twips).
        return self.desk.pixel(x0 + 8 + 78, y0 + 44 + 56)

    def test_hang_a_photo_chosen_in_the_dialog_and_restore_it_at_the_next_start(self):
        cat = self.picture("cat.jpg", 200, 150, "blue")
        p = self.start()
        p.mapped_window(TITLE)
        self.choose_file(p, cat)
        wait_for(lambda: self.preview_colour(p)[2] > 200, what="the preview of the photo")
        p.click_control(*CHECK1)  # show slot 1 again at the next start
        time.sleep(0.2)
        p.click_control(*COMMAND2)
        frame = p.mapped_window("Form2")
        x, y, w, h, _ = self.desk.geometry(frame)
        self.assertEqual((w, h), (200, 150))
        self.assertPainted(x + 100, y + 75, (0, 0, 255))
        wait_for(lambda: not self.desk.mapped(p.settings_window()), what="Form1 hidden")
        p.close_via_tray()
        p.wait_exit()
        self.assertEqual(p.records()[0],
                         ["1", f'"{windows_path(cat)}"', str(y * 15), str(x * 15), "3030", "2280"])
        again = self.start(start_dir=p.dir)
        self.assertEqual(self.desk.geometry(again.mapped_window("Form2"))[:4], (x, y, 200, 150))
        self.assertFalse(self.desk.mapped(again.settings_window()))

    def test_resting_on_a_control_shows_its_hint(self):
        p = self.start()
        p.mapped_window(TITLE)
        tx = 1440 / self.desk.wine_dpi
        x0, y0 = p.client_origin()
        left, top, width, height = CHECK1
        self.desk.move(x0 + round((left + 200) / tx), y0 + round((top + height / 2) / tx))
        tip = wait_for(lambda: self.desk.popups(p.pid), what="the hint")[0]
        x, y, w, h, _ = self.desk.geometry(tip[0])
        self.desk.screenshot("wine-hint")
        # One line of text, wider than it is high.
        self.assertTrue(w > 4 * h and h < 40, (w, h))
        p.close_settings_window()
        p.wait_exit()

    def test_a_cancelled_dialog_changes_nothing(self):
        p = self.start()
        p.mapped_window(TITLE)
        p.click_control(*COMMAND1)
        self.desk.dismiss(p.mapped_window("開く"), "Escape")
        p.click_control(*COMMAND2)  # disabled: nothing to hang
        time.sleep(0.3)
        self.assertEqual([], p.windows("Form2"))
        p.close_settings_window()
        p.wait_exit()
        self.assertEqual(p.records()[0][:2], ["0", '""'])

    def test_the_slot_chooser_and_a_greyed_mark_that_a_click_checks(self):
        # Slot 2 carries a mark that only a hand-edited file has: the box shows it greyed.
        p = self.start('0,"",0,0,0,0\r\n2,"",0,0,0,0\r\n')
        p.mapped_window(TITLE)
        known = [row[0] for row in self.desk.popups(p.pid)]
        p.click_control(1920 + 555 - 150, 240, 150, 300)  # the chooser's drop-down button
        # The list of five, not the chooser's hint, which may come up beside it.
        items = wait_for(lambda: [r for r in self.desk.popups(p.pid)
                                  if r[0] not in known and r[6] >= 4 * 15], 10,
                         what="the chooser's list")[0]
        _, _, _, x, y, w, h = items
        self.desk.click(x + w // 2, y + h * 3 // 10)  # "2", the second of five
        wait_for(lambda: not self.desk.mapped(items[0]), what="the list closed")
        p.click_control(*CHECK1)
        time.sleep(0.2)
        p.close_settings_window()
        p.wait_exit()
        self.assertEqual([r[0] for r in p.records()], ["0", "1", "0", "0", "0"])

    def open_help_menu(self, p):
        x, y, _, _, _ = self.desk.geometry(p.settings_window())
        known = [row[0] for row in self.desk.popups(p.pid)]
        self.desk.click(x + 20, y + 8)
        return wait_for(lambda: [r for r in self.desk.popups(p.pid) if r[0] not in known],
                        10, what="the help menu")[0]

    def test_help_menu_opens_help_txt_and_shows_the_version(self):
        p = self.start()
        p.mapped_window(TITLE)
        with open(os.path.join(p.dir, "help.txt"), "w") as f:
            f.write("how to use\n")
        p.choose(self.open_help_menu(p), 0)  # 使い方: the shell's "open"
        wait_for(lambda: os.path.exists(self.desk.opened), 20, what="help.txt opened")
        with open(self.desk.opened) as f:
            self.assertEqual(f.read(), "how to use\n")
        p.choose(self.open_help_menu(p), 1)  # バージョン情報
        self.desk.dismiss(p.mapped_window("バージョン情報"))
        self.assertTrue(p.running())

    def open_settings_menu(self, p):
        """Opens 設定, the last menu on the bar, right of ヘルプ: found by its ink."""
        known = [row[0] for row in self.desk.popups(p.pid)]
        fresh = lambda: [r for r in self.desk.popups(p.pid) if r[0] not in known]
        # The window may still be moving to its place just after it is mapped: each try looks
        # at where it stands now.
        for _ in range(3):
            x, y, w, _, _ = self.desk.geometry(p.settings_window())
            rows = self.desk.x(["import", "-window", "root", "-crop", f"{w}x12+{x}+{y + 2}",
                                "-depth", "8", "txt:-"]).splitlines()[1:]
            colours = {}
            for line in rows:
                place, _, colour = line.split()[:3]
                colours.setdefault(int(place.split(",")[0]), set()).add(colour)
            face = max((c for cs in colours.values() for c in cs),
                       key=lambda c: sum(c in cs for cs in colours.values()))
            ink = [i for i, cs in colours.items() if cs - {face}]
            self.desk.click(x + max(ink) - 3, y + 8)
            try:
                return wait_for(fresh, 3, what="the 設定 menu")[0]
            except AssertionError:
                pass
        return wait_for(fresh, 1, what="the 設定 menu")[0]

    def test_start_at_log_in_makes_and_removes_a_startup_shortcut_to_this_folder(self):
        # The user's Startup folder (Wine spells it StartUp).
        shortcut = os.path.join(self.desk.prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                "Microsoft", "Windows", "Start Menu", "Programs",
                                "[Ss]tart[Uu]p", "ソモレア.lnk")
        self.assertEqual(glob.glob(shortcut), [])  # off until asked for
        p = self.start()
        p.mapped_window(TITLE)
        p.choose(self.open_settings_menu(p), 0)  # ログイン時に起動
        found = wait_for(lambda: glob.glob(shortcut), 10, what="the shortcut")
        with open(found[0], "rb") as f:
            link = f.read()
        # It starts this program in the folder where its photo.ini is.
        self.assertIn(windows_path(p.dir).encode("utf-16-le"), link)
        self.assertTrue(b"somorea.exe" in link.lower()
                        or "somorea.exe".encode("utf-16-le") in link.lower())
        p.choose(self.open_settings_menu(p), 0)
        wait_for(lambda: not glob.glob(shortcut), 10, what="the shortcut removed")
        self.assertTrue(p.running())


class TrayAndSession(WineTest):
    def restored(self):
        cat = self.picture("cat.gif", 100, 80, "red")
        p = self.start(f'1,"{windows_path(cat)}",1500,3000,1530,1230\r\n')
        return p, p.mapped_window("Form2")

    def test_remove_and_change_photo_from_the_tray_menu(self):
        p, frame = self.restored()
        self.assertFalse(self.desk.mapped(p.settings_window()))
        p.choose(p.open_tray_menu(), 0, 1, 2)  # 写真を外す
        wait_for(lambda: not p.windows("Form2"), what="the frame taken down")
        p.choose(p.open_tray_menu(3), 0, 0, 2)  # 写真の変更
        wait_for(lambda: self.desk.mapped(p.settings_window()), what="the settings window")
        p.close_settings_window()
        p.wait_exit()
        # The slot stays marked: taking the photos down changes no slot.
        self.assertEqual(p.records()[0][0], "1")

    def test_the_end_of_the_session_saves_the_layout(self):
        p, frame = self.restored()
        self.assertEqual(len(p.records()), 1)
        self.desk.wine(["wineboot", "--end-session"], check=False)
        p.wait_exit(30)
        records = p.records()
        self.assertEqual(len(records), 5)
        self.assertEqual(records[0][2:], ["1500", "3000", "1530", "1230"])


if __name__ == "__main__":
    unittest.main()
