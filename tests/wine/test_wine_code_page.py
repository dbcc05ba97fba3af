"""photo.ini in the ANSI code page (932 in the Japanese locale): Japanese paths come back from
it, and a chosen path that the code page cannot hold is refused when it is chosen."""

import os
import time
import unittest

from wine_desktop import TITLE, WineTest, make_picture, wait_for, windows_path


class CodePage932(WineTest):
    def test_a_japanese_path_is_read_and_written_in_code_page_932(self):
        folder = os.path.join(self.desk.home, "写真 フォルダ")
        os.makedirs(folder)
        cat = make_picture(os.path.join(folder, "猫.jpg"), 200, 150, "red")
        record = f'1,"{windows_path(cat)}",600,1440,3030,2280\r\n'.encode("cp932")
        p = self.start(record)
        self.assertEqual(self.desk.geometry(p.mapped_window("Form2"))[:4], (96, 40, 200, 150))
        p.close_via_tray()
        p.wait_exit()
        self.assertEqual(p.ini().split(b"\r\n")[0], record.rstrip(b"\r\n"))

    def test_a_path_outside_the_code_page_is_refused_at_choice_time(self):
        folder = os.path.join(self.desk.home, "pics")
        os.makedirs(folder)
        make_picture(os.path.join(folder, "café.jpg"), 40, 30, "red")
        p = self.start()
        p.mapped_window(TITLE)
        p.click_control(120, 180, 1035, 375)
        # The program's own error box, titled with its name, and the slot stays empty.
        box = p.choose_in_open_dialog(
            windows_path(folder) + "\\café.jpg",
            lambda: [w for w in p.windows(TITLE) if w != p.settings_window()
                     and self.desk.mapped(w)])[0]
        self.desk.dismiss(box)
        p.close_settings_window()
        p.wait_exit()
        self.assertEqual(p.records()[0][:2], ["0", '""'])


if __name__ == "__main__":
    unittest.main()
