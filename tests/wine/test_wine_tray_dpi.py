"""The tray menu at the higher DPI settings (LogPixels 144, 168 and 192: 10, 8.57… and 7.5
twips per pixel): a left and a right press on the icon each open the menu, and its commands
run; the layout is saved in that DPI's twips."""

import unittest

from wine_desktop import WineTest, wait_for, windows_path

ABOVE = "_NET_WM_STATE_ABOVE"


class TrayMenu:
    """The test, for each DPI below."""

    def test_both_buttons_open_the_tray_menu_and_its_commands_run(self):
        tpp = 1440 / self.dpi
        cat = self.picture("cat.bmp", 100, 80, "red")
        # At (200, 100) pixels, the picture measured at its size plus two pixels.
        top, left = round(100 * tpp), round(200 * tpp)
        size = f"{round(102 * tpp)},{round(82 * tpp)}"
        p = self.start(f'1,"{windows_path(cat)}",{top},{left},{size}\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (200, 100, 100, 80))
        for button in (1, 3):
            with self.subTest(button=button):
                self.desk.click(200, 140, 3)  # pinned (its leftmost column keeps it shown)
                wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="pinned")
                menu = p.open_tray_menu(button)
                p.choose(menu, 1)  # 手前表示解除
                wait_for(lambda: ABOVE not in self.desk.net_wm_state(frame), what="released")
                wait_for(lambda: not self.desk.mapped(menu[0]), what="the menu closed")
        p.close_via_tray()  # 終了
        p.wait_exit()
        # Saved where it stood, in this DPI's twips (not whole at 168 dpi).
        saved_top, saved_left = (float(v) for v in p.records()[0][2:4])
        self.assertEqual((round(saved_left / tpp), round(saved_top / tpp)), (200, 100))


class TrayAt144Dpi(TrayMenu, WineTest):
    dpi = 144


class TrayAt168Dpi(TrayMenu, WineTest):
    dpi = 168


class TrayAt192Dpi(TrayMenu, WineTest):
    dpi = 192


if __name__ == "__main__":
    unittest.main()
