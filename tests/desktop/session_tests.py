"""A user's whole session on one desktop: restore, hang a second photo, pin, vanish, return,
drag, release after the hover cycles, the tray menu with either button, exit, and photo.ini
true; a covered settings window brought to the front by a second start, and a frame hidden
under the pointer shown again when the hover timers stop. The test files test_desktops.py and test_densities.py run it on each desktop of the
matrix; the other test files run on icewm alone."""

import os
import subprocess
import time
import unittest

from desktop import BIN, DesktopTest, SettingsWindow, wait_for

ABOVE = "_NET_WM_STATE_ABOVE"
OPERATIONS = [2, 1, 1]  # "写真の変更", "写真を外す" | "手前表示解除" | "終了"
CHANGE, REMOVE, RELEASE, EXIT = range(4)


def bluish(rgb):
    return rgb[0] < 60 and rgb[1] < 60 and rgb[2] > 200


class UserSession(DesktopTest):
    """On icewm at 96 dpi; subclasses change the desktop."""

    env = None

    def setUp(self):
        self.tpp = 1440 / self.dpi

    def twips(self, pixels):
        return round(pixels * self.tpp)

    def start_restored(self):
        """Slot 1 restored at 0,0 as 240 x 160 pixels; slot 2 holds a 200 x 100 photo, not
        shown."""
        red = self.picture("red.jpg", 240, 160, "red")
        blue = self.picture("blue.jpg", 200, 100, "blue")
        self.sizes = [(self.twips(242), self.twips(162)), (self.twips(202), self.twips(102))]
        p = self.start(f'1,"{red}",0,0,{self.sizes[0][0]},{self.sizes[0][1]}\r\n'
                       f'0,"{blue}",0,0,{self.sizes[1][0]},{self.sizes[1][1]}\r\n', env=self.env)
        form2 = p.window("Form2")
        wait_for(lambda: self.desk.mapped(form2), what="Form2 restored")
        self.assertEqual(self.desk.geometry(form2)[:4], (0, 0, 240, 160))
        return p, form2

    def menu(self, p, button):
        menu = self.desk.open_tray_menu(p.pid, button)
        self.assertEqual(len(menu), 1, "one menu")
        return menu[0]

    def choose(self, p, item, button=1):
        menu = self.menu(p, button)
        self.desk.click(*self.desk.menu_items(menu, OPERATIONS)[item])
        wait_for(lambda: not self.desk.popups(p.pid, tool_tips=False) and
                 not self.desk.menus_of_others(p.pid), what="the menu closed")

    def holds(self, condition, seconds, what):
        """The condition stays true for the given time (a dozen hover ticks)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertTrue(condition(), what)
            time.sleep(0.05)

    def first_start(self):
        """A start in an empty folder: nothing to restore, so the settings window shows."""
        p = self.start(env=self.env)
        s = SettingsWindow(p)
        s.wait_shown()
        return p, s

    def again(self, p, *args):
        """The program started once more in the same folder, as from a terminal."""
        r = subprocess.run([os.path.abspath(BIN), *args], cwd=p.dir,
                           env=dict(self.desk.env, **(self.env or {})), timeout=20,
                           capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_tray_menu_opens_with_either_button(self):
        p, _ = self.start_restored()
        for button in (1, 3):
            with self.subTest(button=button):
                menu = self.menu(p, button)
                self.assertEqual(len(self.desk.menu_items(menu, OPERATIONS)), 4)
                self.desk.key("Escape")
                wait_for(lambda: not self.desk.popups(p.pid, tool_tips=False) and
                         not self.desk.menus_of_others(p.pid), what="the menu closed")

    def test_settings_window_is_sized_from_the_dpi_and_on_the_screen(self):
        p = self.start(env=self.env)
        s = SettingsWindow(p)
        s.wait_shown()
        x, y, w, h, _ = self.desk.geometry(s.wid)
        self.assertEqual(w, s.client_size()[0])
        self.assertGreater(h, s.client_size()[1])  # the menu bar above the client area
        self.assertTrue(0 <= x and 0 <= y and x + w <= self.desk.width and
                        y + h <= self.desk.height, (x, y, w, h))
        # The controls drawn where the design puts them: the button "写真を選択" in its place.
        shot = s.grab()
        bx, by, bw, bh = s.rect("Command1")
        ink = shot.ink_box((bx - 4, by - 4, bw + 8, bh + 8), s.background)
        self.assertIsNotNone(ink)
        self.assertTrue(abs(ink[0] - bx) <= 2 and abs(ink[2] - bw) <= 3, (ink, s.rect("Command1")))

    def test_hang_pin_vanish_return_drag_release_exit(self):
        p, form2 = self.start_restored()
        # The second photo hung through the settings window: the window manager places it.
        self.choose(p, CHANGE)
        s = SettingsWindow(p)
        s.wait_shown()
        s.select_slot(2)
        s.click("Command2")
        s.wait_shown(False)
        form3 = p.window("Form3")
        wait_for(lambda: self.desk.mapped(form3), what="Form3 hung")
        x3, y3, w3, h3, _ = self.desk.geometry(form3)
        self.assertEqual((w3, h3), (200, 100))
        self.assertTrue(self.desk.mapped(form2))

        # Pinned, it vanishes under the pointer at its centre and nowhere else.
        self.desk.click(x3, y3 + h3 // 2, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(form3), what="Form3 pinned")
        away = next(pt for pt in ((self.desk.width - 10, 10), (10, self.desk.height // 2),
                                  (self.desk.width // 2, 10))
                    if not (x3 <= pt[0] < x3 + w3 and y3 <= pt[1] < y3 + h3))
        for _ in range(2):
            self.desk.move(x3 + w3 // 2, y3 + h3 // 2)
            wait_for(lambda: not self.desk.mapped(form3), 3, what="Form3 vanished")
            self.desk.move(*away)
            wait_for(lambda: self.desk.mapped(form3), 3, what="Form3 back")
            self.assertEqual(self.desk.geometry(form3)[:4], (x3, y3, w3, h3))
        # Over the other frame it stays where it stands.
        if not (x3 < 120 < x3 + w3 and y3 < 80 < y3 + h3):
            self.desk.move(120, 80)
            wait_for(lambda: self.desk.mapped(form3), 3, what="Form3 shown")
            self.assertEqual(self.desk.geometry(form3)[:4], (x3, y3, w3, h3))

        # Form2 dragged by the pointer's delta.
        self.desk.drag(120, 80, 420, 380)
        wait_for(lambda: self.desk.geometry(form2)[:2] == (300, 300), what="Form2 dragged")

        # Another program's window over Form3, made active: the pinned frame stays above it,
        # and no window manager hides a frame of the program that is not active (KWin hides
        # the utility windows of inactive programs).
        other = self.desk.spawn(["xmessage", "-geometry", f"{w3 + 40}x{h3 + 40}+{x3}+{y3}",
                                 "the work beneath"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        xm = wait_for(lambda: [w for w in self.desk.search_name("^xmessage$")
                               if self.desk.mapped(w)], what="the other window")[0]
        centre = (x3 + w3 // 2, y3 + h3 // 2)

        def overlap():
            ox, oy, ow, oh, _ = self.desk.geometry(xm)
            return ox < centre[0] < ox + ow and oy < centre[1] < oy + oh

        if not overlap():  # KWin places it by its own rules
            self.desk.xdotool("windowmove", xm, x3 - 10, y3 - 10)
            wait_for(overlap, what="the other window over Form3")
        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm, what="the other window active")
        self.holds(lambda: self.desk.mapped(form2) and self.desk.mapped(form3), 0.5,
                   "both frames shown")
        wait_for(lambda: bluish(self.desk.pixel(*centre)), what="Form3 above the other")

        # Released after the hover cycles: the other window can cover Form3 again.
        self.choose(p, RELEASE, button=3)
        wait_for(lambda: ABOVE not in self.desk.net_wm_state(form3), what="Form3 released")
        self.assertEqual(p.windows("Form3"), [form3])
        # The press that opened the menu stopped the hover timers: Form3 stays under the pointer.
        self.desk.move(*centre)
        self.holds(lambda: self.desk.mapped(form3), 0.6, "Form3 shown under the pointer")
        self.desk.move(*away)
        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm, what="the other window active again")
        wait_for(lambda: not bluish(self.desk.pixel(*centre)), what="Form3 covered")

        # Exit: photo.ini holds where each frame stood, with the sizes as they were.
        self.choose(p, EXIT)
        self.assertEqual(p.wait_exit(), 0)
        records = [r.split(b",") for r in p.ini().split(b"\r\n")[:2]]
        places = [(float(r[2]) / self.tpp, float(r[3]) / self.tpp) for r in records]
        for (top, left), (want_left, want_top) in zip(places, ((300, 300), (x3, y3))):
            self.assertAlmostEqual(left, want_left, delta=0.01)
            self.assertAlmostEqual(top, want_top, delta=0.01)
        self.assertEqual([(int(r[4]), int(r[5])) for r in records], self.sizes)

    def test_a_frame_hidden_under_the_pointer_when_the_timers_stop_is_shown_again(self):
        p, form2 = self.start_restored()
        x, y, w, h, _ = self.desk.geometry(form2)
        # Pinned with the right button, it vanishes at once under the pointer.
        self.desk.click(x + w // 2, y + h // 2, 3)
        wait_for(lambda: not self.desk.mapped(form2), 3, what="the frame vanished")
        # A menu command from a terminal stops the hover timers, the pointer still there; the
        # frame stays pinned.
        self.again(p, "--menu", "change")
        wait_for(lambda: self.desk.mapped(form2), 3, what="the frame shown again")
        self.holds(lambda: self.desk.mapped(form2), 0.5, "the frame stays shown")
        self.assertEqual(self.desk.geometry(form2)[:4], (x, y, w, h))
        self.assertIn(ABOVE, self.desk.net_wm_state(form2))

    def test_a_second_start_brings_a_covered_settings_window_to_the_front(self):
        p, s = self.first_start()
        x, y, w, h, _ = self.desk.geometry(s.wid)
        other = self.desk.spawn(["xmessage", "-geometry", f"{w + 60}x{h + 60}+{x - 30}+{y - 30}",
                                 "another program"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        xm = wait_for(lambda: [v for v in self.desk.search_name("^xmessage$")
                               if self.desk.mapped(v)], what="the other window")[0]
        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm, what="the other window active")
        frame_of = self.desk.top_level
        above = lambda a, b: (self.desk.server_stacking().index(frame_of(a))
                              < self.desk.server_stacking().index(frame_of(b)))
        wait_for(lambda: above(xm, s.wid), what="the settings window covered")
        self.again(p)
        wait_for(lambda: self.desk.active_window() == s.wid, what="the settings window active")
        wait_for(lambda: above(s.wid, xm), what="the settings window in front")
        self.assertTrue(p.running())
