"""A user's whole session on one desktop: restore, hang a second photo, pin, vanish, return,
drag, release after the hover cycles, the tray menu with either button, exit, and photo.ini
true; a covered settings window brought to the front by a second start, a frame hidden under
the pointer shown again when the hover timers stop, and a new user's first session from an empty
folder, then a restart. The test files test_desktops.py and test_densities.py run them on each
desktop of the matrix; the other test files run on icewm alone."""

import os
import re
import time
import unittest

from desktop import Desktop, DesktopTest, SettingsWindow, wait_for

ABOVE = "_NET_WM_STATE_ABOVE"
OPERATIONS = [2, 1, 1]  # "写真の変更", "写真を外す" | "手前表示解除" | "終了"
CHANGE, REMOVE, RELEASE, EXIT = range(4)


def bluish(rgb):
    return rgb[0] < 60 and rgb[1] < 60 and rgb[2] > 200


# Where the new user drags the two frames: apart, away from any panel and from the settings
# window in the middle of the screen (a pinned frame stays above it).
PLACES = [(300, 300), (760, 180)]


class Session(DesktopTest):
    """What the sessions below share."""

    env = None
    # Whether the desktop has a tray for the program's icon; without one the operations go
    # through the menu entry's actions (a second start with --menu).
    tray = True
    # How to show another workspace and come back, if the desktop has more than one.
    workspaces = "ewmh"
    # Whether the slot is chosen in the chooser's list with the keys rather than a click.
    slot_by_keys = False

    def setUp(self):
        self.tpp = 1440 / self.dpi

    def twips(self, pixels):
        return round(pixels * self.tpp)

    def operate(self, p, command):
        """One of the operations menu's commands, as a user of this desktop gives it."""
        if not self.tray:
            self.again(p, "--menu", command)
            return
        item = {"change": CHANGE, "release": RELEASE, "exit": EXIT}[command]
        self.desk.click(*self.desk.tray_menu_items(p.pid, OPERATIONS)[item])
        wait_for(lambda: not self.desk.popups(p.pid, tool_tips=False) and
                 not self.desk.menus_of_others(p.pid), what="the menu closed")

    def hang(self, p, slot, photo, title):
        """Chooses the photo for the slot through the file dialog, marks it to be shown at the
        next start, and hangs it."""
        s = SettingsWindow(p)
        s.wait_shown()
        if slot != 1:
            s.select_slot(slot, by_keys=self.slot_by_keys)
        s.choose_file(photo)
        s.click("Check1")  # "次回起動時に表示する"
        s.click("Command2")
        s.wait_shown(False)
        return p.mapped_window(title)

    def drag_to(self, frame, place):
        """Drags the frame by its centre until its corner stands at the place."""
        x, y, w, h, _ = self.desk.geometry(frame)
        cx, cy = x + w // 2, y + h // 2
        self.desk.drag(cx, cy, cx + place[0] - x, cy + place[1] - y)
        wait_for(lambda: self.desk.geometry(frame)[:2] == place, 5,
                 what=f"the frame dragged to {place}, at {self.desk.geometry(frame)[:2]}")
        self.holds(lambda: self.desk.geometry(frame)[:2] == place, 0.3, "the frame stays put")

    def other_workspace(self, shown):
        """Shows another workspace (shown True) or the first again."""
        if self.workspaces == "i3":
            self.desk.x(["i3-msg", "workspace", "2" if shown else "1"])
            return
        count = re.search(r"= (\d+)", self.desk.x(["xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"],
                                                    check=False))
        if not count or int(count.group(1)) < 2:  # KWin in a fresh home has one
            self.desk.xdotool("set_num_desktops", "2")
            wait_for(lambda: "= 2" in self.desk.x(["xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"]),
                     what="a second workspace")
        want = "1" if shown else "0"

        def current():
            out = self.desk.x(["xprop", "-root", "_NET_CURRENT_DESKTOP"], check=False)
            return out.strip().endswith("= " + want)

        # Asked again while it has not switched: a manager that has just grown a workspace may
        # pass over the first request.
        for _ in range(3):
            self.desk.xdotool("set_desktop", want)
            try:
                return wait_for(current, 3, what=f"workspace {want}")
            except AssertionError:
                pass
        self.fail(f"workspace {want} never shown")

    def places(self, ini):
        """(Left, Top) of the first two records, pixels."""
        records = [r.split(b",") for r in ini.split(b"\r\n")[:2]]
        places = []
        for r in records:
            top, left = float(r[2]) / self.tpp, float(r[3]) / self.tpp
            self.assertAlmostEqual(left, round(left), delta=0.01)
            self.assertAlmostEqual(top, round(top), delta=0.01)
            places.append((round(left), round(top)))
        return places


class NewUserJourney(Session):
    """A new user's first session from an empty folder, on icewm at 96 dpi (subclasses change
    the desktop): a photo chosen through the file dialog and hung, dragged, pinned, vanishing
    over an xterm that keeps the keyboard and takes the clicks, back, shown on another
    workspace; a second frame dragged, the frames released, exit and a restart. Every frame
    stays exactly where it was dragged, on the screen and in photo.ini."""

    # Where the two frames are dragged: subclasses at a higher dpi move them clear of the
    # larger settings window.
    dragged_to = PLACES
    # Whether a vanished frame stays mapped: under XWayland a compositor that draws a window
    # whatever its shape (Mutter, sway) has the frame unmapped.
    vanish_maps = True
    # Whether the desktop lists windows for a task bar (_NET_CLIENT_LIST less those it skips).
    task_list = True

    # How long a frame that came back may stand elsewhere before it is at its place: sway
    # centres a window as it maps it, and the frame is put back by sway's own command.
    replaced_within = 0

    def still_mapped(self, frame):
        if self.vanish_maps:
            self.assertTrue(self.desk.viewable(frame), "a vanished frame stays mapped")

    def back_at(self, frame, rect):
        """The frame that came back stands at rect (and, where it may stand elsewhere a
        moment, settles there)."""
        if self.replaced_within:
            since = []

            def settled():
                if self.desk.geometry(frame)[:4] != rect:
                    since.clear()
                    return False
                since[:] = since or [time.monotonic()]
                return time.monotonic() - since[0] >= 0.3

            wait_for(settled, self.replaced_within + 0.3, interval=0.01,
                     what=f"the frame settled back at {rect}, at {self.desk.geometry(frame)}")
        self.assertEqual(self.desk.geometry(frame)[:4], rect)

    def test_new_users_journey(self):
        desk = self.desk
        red = self.picture("red.jpg", 240, 160, "red")
        blue = self.picture("blue.jpg", 200, 100, "blue")
        p = self.start(env=self.env)
        self.assertFalse(os.path.exists(p.ini_path))
        form2 = self.hang(p, 1, red, "Form2")
        self.assertEqual(desk.geometry(form2)[2:4], (240, 160))
        self.drag_to(form2, self.dragged_to[0])
        x, y = self.dragged_to[0]
        centre = (x + 120, y + 80)
        # Pinned, the frame vanishes under the pointer and stays mapped.
        desk.click(*centre, 3)
        wait_for(lambda: not desk.mapped(form2), 3, what="Form2 vanished")
        self.still_mapped(form2)
        desk.move(x + 400, y + 300)
        wait_for(lambda: desk.mapped(form2), 3, what="Form2 back")
        self.back_at(form2, (x, y, 240, 160))

        # The work beneath: an xterm under the frame whose program records every byte it gets,
        # the mouse's presses included.
        typed = os.path.join(desk.home, "typed")
        term = desk.spawn(["xterm", "-T", "beneath", "-bg", "white", "-fg", "black",
                           "-geometry", f"80x30+{x}+{y - 100}", "-e", "sh", "-c",
                           f"stty raw -echo; printf '\\033[?1000h'; exec cat > {typed}"])
        self.addCleanup(lambda: (term.kill(), term.wait()))
        xterm = wait_for(lambda: [w for w in desk.search_name("^beneath$") if desk.mapped(w)],
                         what="the xterm")[0]
        wait_for(lambda: os.path.exists(typed), what="the xterm's program")
        tx, ty, tw, th, _ = desk.geometry(xterm)
        if not (tx < centre[0] < tx + tw and ty < centre[1] < ty + th):
            desk.xdotool("windowmove", xterm, x - 60, y - 60)  # KWin places it by its rules
            wait_for(lambda: desk.geometry(xterm)[0] < centre[0], what="the xterm under it")
        tx, ty, tw, th, _ = desk.geometry(xterm)
        free = next(pt for pt in ((tx + 20, ty + th - 20), (tx + tw - 20, ty + th - 20),
                                  (tx + 20, ty + 20))
                    if not (x - 5 <= pt[0] < x + 245 and y - 5 <= pt[1] < y + 165))
        desk.click(*free)
        wait_for(lambda: desk.focused_window() == xterm, what="the xterm focused")
        desk.key("a")
        wait_for(lambda: os.path.getsize(typed) > 0, what="the xterm typed into")

        # The pinned frame above the xterm vanishes under the pointer; the xterm keeps the
        # keyboard, and takes the click and the keys aimed at the vanished frame.
        desk.move(*centre)
        wait_for(lambda: not desk.mapped(form2), 3, what="Form2 vanished")
        self.still_mapped(form2)
        before = os.path.getsize(typed)
        desk.click(*centre)
        desk.key("b")

        def beneath():
            with open(typed, "rb") as f:
                got = f.read()[before:]
            return b"\033[M" in got and got.endswith(b"b")

        wait_for(beneath, what="the press and the key in the xterm beneath")
        away = free
        for _ in range(3):
            desk.move(*away)
            wait_for(lambda: desk.mapped(form2), 3, what="Form2 back")
            self.back_at(form2, (x, y, 240, 160))
            self.assertEqual(desk.focused_window(), xterm, "the xterm keeps the focus")
            desk.move(*centre)
            wait_for(lambda: not desk.mapped(form2), 3, what="Form2 vanished again")
            self.still_mapped(form2)
            self.assertEqual(desk.focused_window(), xterm, "the xterm keeps the focus")
        desk.move(*away)
        wait_for(lambda: desk.mapped(form2), 3, what="Form2 back")
        # In no list of windows, never asking for the user's attention.
        states = desk.net_wm_state(form2)
        self.assertNotIn("_NET_WM_STATE_DEMANDS_ATTENTION", states)
        supported = desk.x(["xprop", "-root", "_NET_SUPPORTED"])
        for skip in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                     "_KDE_NET_WM_STATE_SKIP_SWITCHER"):
            if re.search(rf"\b{skip}\b", supported):
                self.assertIn(skip, states)
        if self.task_list:
            self.assertNotIn("Form2", desk.taskbar_titles())

        # On another workspace the photo still hangs where it is.
        if self.workspaces:
            # (KWin keeps the windows of other workspaces mapped: the screen tells.) A point of
            # the xterm's, where it stands now, showing its white.
            tx, ty, tw, th, _ = desk.geometry(xterm)
            free = next(pt for pt in ((tx + 20, ty + th - 20), (tx + tw - 20, ty + th - 20),
                                      (tx + 20, ty + 20))
                        if not (x - 5 <= pt[0] < x + 245 and y - 5 <= pt[1] < y + 165))
            # Its white once the screen shows it (a screen read through a compositor may give
            # another shade of it: then what it shows there).
            try:
                beneath = wait_for(lambda: desk.pixel(*free) == (255, 255, 255) and
                                   (255, 255, 255), 5, what=f"the xterm's white at {free}")
            except AssertionError:
                beneath = desk.pixel(*free)
            try:
                self.other_workspace(True)
                self.addCleanup(lambda: self.other_workspace(False))
                wait_for(lambda: desk.pixel(*free) != beneath, what="another workspace")
            except AssertionError:
                if type(desk).screenshot is Desktop.screenshot:  # a Wayland session's reads
                    desk.screenshot("workspaces-" + type(self).__name__)
                raise
            wait_for(lambda: desk.mapped(form2) and
                     all(abs(a - b) <= 12 for a, b in zip(desk.pixel(*centre), (255, 0, 0))),
                     what="Form2 on the other workspace")
            self.other_workspace(False)
            wait_for(lambda: desk.pixel(*free) == beneath, what="the first workspace again")

        # Done with the work beneath (KWin would stack a frame hung now below the active
        # xterm), a second frame, hung and dragged; then both released and the program ended.
        term.kill()
        wait_for(lambda: not desk.search_name("^beneath$"), what="the xterm closed")
        self.operate(p, "change")
        form3 = self.hang(p, 2, blue, "Form3")
        self.drag_to(form3, self.dragged_to[1])
        self.assertEqual(desk.geometry(form2)[:2], self.dragged_to[0])
        self.operate(p, "release")
        wait_for(lambda: ABOVE not in desk.net_wm_state(form2), what="Form2 released")
        self.assertEqual(desk.geometry(form2)[:2], self.dragged_to[0])
        self.operate(p, "exit")
        self.assertEqual(p.wait_exit(), 0)
        ini = p.ini()
        self.assertEqual(self.places(ini), self.dragged_to, ini)
        self.assertEqual([r[:2] for r in ini.split(b"\r\n")[:2]], [b"1,", b"1,"], ini)

        # Started again: each frame where it was dragged, and photo.ini as it was.
        again = self.start(start_dir=p.dir, env=self.env)
        for title, place in zip(("Form2", "Form3"), self.dragged_to):
            frame = again.window(title)
            wait_for(lambda: desk.mapped(frame), what=title + " restored")
            wait_for(lambda: desk.geometry(frame)[:2] == place, 5, what=f"{title} at {place}")
        self.operate(again, "exit")
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(again.ini(), ini)


class TilerFloats(Session):
    """On a tiling window manager: frames restored from photo.ini float at their own place and
    size, vanish and come back there, and photo.ini comes back as it was."""

    tray = False

    def test_restored_frames_float_where_they_were(self):
        desk = self.desk
        red = self.picture("red.jpg", 240, 160, "red")
        blue = self.picture("blue.jpg", 200, 100, "blue")
        records = "".join(f'1,"{path}",{self.twips(top)},{self.twips(left)},'
                          f'{self.twips(w + 2)},{self.twips(h + 2)}\r\n'
                          for path, (left, top), (w, h) in
                          zip((red, blue), PLACES, ((240, 160), (200, 100))))
        p = self.start(records, env=self.env)
        frames = [p.window(t) for t in ("Form2", "Form3")]
        for frame, place, size in zip(frames, PLACES, ((240, 160), (200, 100))):
            wait_for(lambda: desk.mapped(frame) and desk.geometry(frame)[:4] == place + size,
                     5, what=f"a frame floating at {place}, at {desk.geometry(frame)[:4]}")
        x, y = PLACES[0]
        desk.click(x + 120, y + 80, 3)
        wait_for(lambda: not desk.mapped(frames[0]), 3, what="Form2 vanished")
        self.assertTrue(desk.viewable(frames[0]))
        self.assertEqual(desk.geometry(frames[1])[:2], PLACES[1], "the other frame stays put")
        desk.move(x + 400, y + 400)
        wait_for(lambda: desk.mapped(frames[0]), 3, what="Form2 back")
        self.assertEqual(desk.geometry(frames[0])[:4], (x, y, 240, 160))
        self.operate(p, "exit")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.ini()[:len(records)], records.encode())


class UserSession(Session):
    """On icewm at 96 dpi; subclasses change the desktop."""

    def start_restored(self):
        """Slot 1 restored at 0,0 as 240 x 160 pixels; slot 2 holds a 200 x 100 photo, not
        shown."""
        red = self.picture("red.jpg", 240, 160, "red")
        blue = self.picture("blue.jpg", 200, 100, "blue")
        self.sizes = [(self.twips(242), self.twips(162)), (self.twips(202), self.twips(102))]
        p = self.start(f'1,"{red}",0,0,{self.sizes[0][0]},{self.sizes[0][1]}\r\n'
                       f'0,"{blue}",0,0,{self.sizes[1][0]},{self.sizes[1][1]}\r\n', env=self.env)
        form2 = p.mapped_window("Form2")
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
        _, s = self.first_start()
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
        form3 = p.mapped_window("Form3")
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

        # Form2 dragged by the pointer's delta; where the window manager put Form3 over it,
        # once Form3 has vanished from under the pointer (a press before that is Form3's).
        if x3 < 120 < x3 + w3 and y3 < 80 < y3 + h3:
            self.desk.move(120, 80)
            wait_for(lambda: not self.desk.mapped(form3), 3, what="Form3 vanished")
        self.desk.drag(120, 80, 420, 380)
        wait_for(lambda: self.desk.geometry(form2)[:2] == (300, 300),
                 what=f"Form2 dragged, at {self.desk.geometry(form2)[:2]}")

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
        self.check_frame_back_when_the_timers_stop(*self.start_restored())

    def test_a_second_start_brings_a_covered_settings_window_to_the_front(self):
        p, s = self.first_start()
        other, xm = self.desk.cover(s.wid)
        self.addCleanup(lambda: (other.kill(), other.wait()))
        wait_for(lambda: self.desk.in_front(xm, s.wid), what="the settings window covered")
        self.again(p)
        wait_for(lambda: self.desk.active_window() == s.wid, what="the settings window active")
        wait_for(lambda: self.desk.in_front(s.wid, xm), what="the settings window in front")
        self.assertTrue(p.running())
