"""photo.ini in the ANSI code page (932 in the Japanese locale): Japanese paths come back from
it, and a chosen path that the code page cannot hold is refused when it is chosen."""

import os
import time
import unittest

from wine_desktop import TITLE, TITLE_EN, WineTest, make_picture, wait_for, windows_path


def written_back(test, paths):
    """Starts on records of pictures that are not there, ends, and gives the records that
    photo.ini then holds with the records it began with."""
    records = [b'1,"' + path + b'",600,1440,3030,2280' for path in paths]
    p = test.start(b"\r\n".join(records) + b"\r\n")
    wait_for(lambda: test.desk.mapped(p.settings_window()), what="the settings window")
    p.close_settings_window()
    p.wait_exit()
    return p.ini().split(b"\r\n"), records


class CodePage932(WineTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # é on a key of its own before Wine reads the keyboard: xdotool then types it there
        # instead of mapping a spare key for the moment, which a busy Wine may not follow.
        spare = next(line.split()[1] for line in cls.desk.x(["xmodmap", "-pke"]).splitlines()
                     if line.split()[2:] == ["="])
        cls.desk.x(["xmodmap", "-e", f"keycode {spare} = eacute Eacute"])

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

    def test_records_with_bytes_that_are_no_character_of_the_code_page_come_back_whole(self):
        # Paths of pictures that are not there, as another code page wrote them: "café" of
        # code page 1252 (é is a lead byte in 932, here before "." and before the closing
        # quote), a lone lead byte at the end, a kanji of the NEC-selected rows, which the code
        # page has twice and writes in the other form (ED 40 as FA 5C), and a Japanese name.
        paths = [b"C:\\nowhere\\caf\xe9.jpg", b"C:\\nowhere\\caf\xe9", b"C:\\nowhere\\\x81",
                 b"C:\\nowhere\\\xed\x40.jpg", "C:\\nowhere\\写真\\ｶﾒﾗ.jpg".encode("cp932")]
        lines, records = written_back(self, paths)
        # Records that start-up could not use come back whole, byte for byte.
        self.assertEqual(len(lines), 6)
        self.assertEqual(lines[:5], records)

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


class CodePage950(WineTest):
    """Traditional Chinese: its code page maps the private-use characters, so bytes that are no
    character of it must stand in as something it cannot write."""

    locale = "zh_TW"

    def start(self, *args, **kwargs):
        # The UI language Wine reports for this prefix (English or Japanese) has varied between
        # runs here; the code page is what is tested.
        kwargs.setdefault("title", (TITLE, TITLE_EN))
        return super().start(*args, **kwargs)

    def test_bytes_that_are_no_character_of_code_page_950_come_back_whole(self):
        # 82 a0: a lead byte before a byte that ends no character; 80 and ff: no characters;
        # beside them a name in code page 950.
        paths = [b"C:\\nowhere\\\x82\xa0.jpg", b"C:\\nowhere\\\x80\xff",
                 "C:\\nowhere\\照片\\貓.jpg".encode("cp950")]
        lines, records = written_back(self, paths)
        self.assertEqual(lines[:3], records)


if __name__ == "__main__":
    unittest.main()
