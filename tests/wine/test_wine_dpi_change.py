"""The Windows program across DPI changes (LogPixels 96, then 144, 120 and 96 again): a photo
hangs at its own size, a size given with the wheel keeps its pixels, and photo.ini keeps its
bytes; what photo.ini cannot say is kept in the user's somorea.conf."""

import glob
import os
import unittest

from wine_desktop import WineTest, wait_for, windows_path


class DpiChanges(WineTest):
    dpi = 96

    def set_dpi(self, dpi):
        value = f"dword:{dpi:08x}"
        self.desk.reg_import("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                             f'"LogPixels"={value}\n\n'
                             "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\"
                             f'Current\\Software\\Fonts]\n"LogPixels"={value}')
        self.desk.wine_dpi = dpi
        self.desk.client_height = round(3825 * dpi / 1440)

    def frames(self, p):
        return {title: self.desk.geometry(p.mapped_window(title))[:4] for title in ("Form2", "Form3")}

    def test_sizes_and_records_survive_dpi_changes(self):
        self.addCleanup(self.set_dpi, self.dpi)
        small = windows_path(self.picture("small.bmp", 100, 80, "red"))
        large = windows_path(self.picture("large.bmp", 240, 160, "blue"))
        # Hung at 96 dpi; the second made one notch smaller with the wheel.
        p = self.start(f'1,"{small}",1500,1500,1530,1230\r\n'
                       f'1,"{large}",3000,4500,3630,2430\r\n')
        shown = self.frames(p)
        self.assertEqual(shown["Form3"], (300, 200, 240, 160))
        self.desk.move(420, 280)
        self.desk.xdotool("click", "5")
        wait_for(lambda: self.desk.geometry(p.mapped_window("Form3"))[2:4] == (218, 145),
                 what="one notch smaller")
        p.close_via_tray()
        p.wait_exit()
        written = p.ini()
        records = p.records()
        self.assertEqual(records[0], [str(v) for v in ("1", f'"{small}"', 1500, 1500, 1530, 1230)])
        self.assertEqual(records[1][4:], ["3300", "2205"])  # (218 + 2) × 15, (145 + 2) × 15
        conf = glob.glob(os.path.join(self.desk.prefix, "drive_c", "users", "*", "AppData",
                                      "Roaming", "somorea", "somorea.conf"))
        self.assertEqual(len(conf), 1)
        with open(conf[0], "rb") as f:
            self.assertIn(b"[PhotoSizes]", f.read())
        for dpi in (144, 120, 96):
            with self.subTest(dpi=dpi):
                self.set_dpi(dpi)
                again = self.start(start_dir=p.dir)
                shown = self.frames(again)
                again.close_via_tray()
                again.wait_exit()
                self.assertEqual(shown["Form2"][2:], (100, 80))
                self.assertEqual(shown["Form3"][2:], (218, 145))
                self.assertEqual(again.records()[:2], records[:2])
                if dpi == 96:
                    self.assertEqual(again.ini(), written)


if __name__ == "__main__":
    unittest.main()
