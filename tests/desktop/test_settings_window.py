"""The settings window on the real desktop: its frame, the places of its controls, its Japanese
text, the slot chooser, the real file dialog, the preview and the size label."""

import os
import re
import subprocess
import time
import unittest

from desktop import DesktopTest, SettingsWindow, wait_for

WHITE = (255, 255, 255)
NO_PHOTO = '0,"",0,0,0,0\r\n'


def two_colour_picture(path, width, height, left="red", right="blue"):
    """A picture whose left half and right half differ, so that a preview that is cut, shifted or
    not stretched shows."""
    half = width // 2
    subprocess.run(["convert", "-size", f"{half}x{height}", f"xc:{left}", "-size",
                    f"{width - half}x{height}", f"xc:{right}", "+append", path], check=True)
    return path


def inset(rect, by):
    x, y, w, h = rect
    return x + by, y + by, w - 2 * by, h - 2 * by


def runs(flags):
    """(start, length) of each run of true values."""
    found, start = [], None
    for i, v in enumerate(list(flags) + [False]):
        if v and start is None:
            start = i
        elif not v and start is not None:
            found.append((start, i - start))
            start = None
    return found


def column_groups(mask):
    """The runs of columns of a mask that hold a dark pixel: one per glyph of a short text."""
    return runs(any(row[i] for row in mask) for i in range(len(mask[0])))


class SettingsWindowTest(DesktopTest):
    """Helpers shared by the classes below, one per screen density."""

    def open_window(self, photo_ini=None):
        p = self.start(photo_ini)
        s = SettingsWindow(p)
        # Away from every control, so that no button is drawn hovered.
        self.desk.move(self.desk.width - 1, 0)
        s.wait_shown()
        return p, s

    def background(self, s, shot):
        ox, oy = s.client_origin()
        return shot.pixel(ox + 2, oy + 2)

    @staticmethod
    def dark_pixels(shot, rect):
        return sum(v for row in shot.dark_mask(inset(rect, 2)) for v in row)

    def assertBordered(self, s, shot, name):
        """A control with a frame fills exactly its place: ink on its outline, none beside it."""
        rect = s.rect(name)
        self.assertEqual(shot.ink_box(inset(rect, -3), self.background(s, shot)), rect, name)

    def records(self, p):
        return [line.split(b",") for line in p.ini().split(b"\r\n") if line]

    def preview_colours(self, s, shot):
        """Inside the preview's border: near the left and right edges, at the top and bottom."""
        x, y, w, h = s.rect("Image1")
        return {"left top": shot.pixel(x + 2, y + 2), "left bottom": shot.pixel(x + 2, y + h - 3),
                "left middle": shot.pixel(x + w // 4, y + h // 2),
                "right middle": shot.pixel(x + 3 * w // 4, y + h // 2),
                "right top": shot.pixel(x + w - 3, y + 2),
                "right bottom": shot.pixel(x + w - 3, y + h - 3)}

    def assertShowsRedBlue(self, s, shot):
        for where, colour in self.preview_colours(s, shot).items():
            self.assertColour(colour, (255, 0, 0) if where.startswith("left") else (0, 0, 255))

    def label_ink(self, s, shot):
        return shot.ink_box(inset(s.rect("Label1"), 1), self.background(s, shot))

    def space_opens_the_file_dialog(self, p, s):
        """Space, on the focused "写真を選択", opens the file dialog; Escape cancels it and the
        window has painted itself again."""
        known = set(self.desk.client_windows(p.pid))
        self.desk.key("space")
        dialog = self.desk.new_window(p.pid, known, what="the file dialog")
        self.desk.key("Escape")
        wait_for(lambda: not self.desk.mapped(dialog), what="the file dialog cancelled")
        s.wait_painted()

    def choose_red_blue_bmp_for_slot_2(self, s):
        bmp = two_colour_picture(os.path.join(self.desk.home, "photo.bmp"), 320, 240)
        s.select_slot(2)
        s.choose_file(bmp)
        wait_for(lambda: self.label_ink(s, s.grab()), what="the size label written")
        return bmp


class SettingsWindowAt96Dpi(SettingsWindowTest):
    dpi = 96

    def test_window_is_fixed_size_with_a_close_box_only(self):
        p, s = self.open_window()
        x, y, w, h, _ = self.desk.geometry(s.wid)
        self.assertEqual(w, 174)
        hints = self.desk.x(["xprop", "-id", str(s.wid), "WM_NORMAL_HINTS"])
        self.assertIn(f"minimum size: {w} by {h}", hints)
        self.assertIn(f"maximum size: {w} by {h}", hints)
        # The window manager's title bar: a close button, no maximise or minimise button.
        frame = self.desk.parent_of(self.desk.parent_of(s.wid))
        buttons = self.desk.x(["xwininfo", "-id", str(frame), "-tree"])
        shown = {name for wid, name in re.findall(r'^\s*(0x[0-9a-f]+) "(\w+)"', buttons, re.M)
                 if self.desk.mapped(int(wid, 16))}
        self.assertIn("Close", shown)
        self.assertFalse(shown & {"Maximize", "Minimize", "Hide", "Rollup"}, shown)

        # A user tries: double-click on the title (maximise) and pull the lower right corner.
        title_y = y - 12
        self.desk.xdotool("mousemove", x + w // 2, title_y, "click", "--repeat", "2", "1")
        self.desk.xdotool("mousemove", x + w + 3, y + h + 3, "mousedown", "1")
        time.sleep(0.05)
        for step in range(1, 5):
            self.desk.xdotool("mousemove", x + w + 3 + 10 * step, y + h + 3 + 10 * step)
            time.sleep(0.05)
        self.desk.xdotool("mouseup", "1")
        # Then moves it by its title: once it has moved, the manager has handled all of the above.
        self.desk.xdotool("mousemove", x + w // 2, title_y, "mousedown", "1")
        time.sleep(0.05)
        for step in range(1, 5):
            self.desk.xdotool("mousemove", x + w // 2 + 10 * step, title_y + 5 * step)
            time.sleep(0.05)
        self.desk.xdotool("mouseup", "1")
        wait_for(lambda: self.desk.geometry(s.wid)[:2] == (x + 40, y + 20), what="moved")
        self.assertEqual(self.desk.geometry(s.wid)[2:4], (w, h))

    def test_controls_stand_at_their_design_places(self):
        p, s = self.open_window()
        shot = s.grab("settings-window-96dpi")
        ox, oy = s.client_origin()
        for name in ("Command1", "Combo1", "Image1", "Label1", "Command2", "Command3"):
            self.assertBordered(s, shot, name)
        background = self.background(s, shot)
        # The check box: its mark's box at the left of its place, the caption inside it.
        check = s.rect("Check1")
        ink = shot.ink_box(inset(check, -3), background)
        self.assertEqual(ink[0], check[0])
        self.assertTrue(check[1] <= ink[1] and ink[1] + ink[3] <= check[1] + check[3], ink)
        self.assertGreater(ink[2], check[2] // 2)
        # "No." inside its place, to the left of the chooser.
        label = s.rect("Label2")
        ink = shot.ink_box(inset(label, -3), background)
        self.assertTrue(label[0] <= ink[0] and ink[0] + ink[2] <= label[0] + label[2], ink)
        self.assertTrue(label[1] <= ink[1] and ink[1] + ink[3] <= label[1] + label[3], ink)
        # Nothing else in the client area: the rest is plain background.
        places = [inset(s.rect(n), -1) for n in s.CONTROLS]
        w, h = s.client_size()
        stray = [(i, j) for j in range(oy, oy + h) for i in range(ox, ox + w)
                 if shot.pixel(i, j) != background
                 and not any(x <= i < x + cw and y <= j < y + ch for x, y, cw, ch in places)]
        self.assertEqual(stray, [])
        # The menu bar above the client area shows "ヘルプ" and "設定", at the left.
        x, y, ww, hh, _ = self.desk.geometry(s.wid)
        bar = self.desk.grab(x, y, ww, oy - y, "menu-bar-96dpi")
        words = column_groups(bar.dark_mask((x, y, ww, oy - y)))
        self.assertTrue(words and words[-1][0] + words[-1][1] < ww // 2, words)

    def test_japanese_captions_are_drawn_as_glyphs(self):
        p, s = self.open_window()
        shot = s.grab("captions-96dpi")
        masks = {}
        for name in ("Command1", "Command3"):
            x, y, w, h = inset(s.rect(name), 2)
            mask = shot.dark_mask((x, y, w, h))
            masks[name] = mask
            cells = sum(v for row in mask for v in row)
            self.assertTrue(40 < cells < w * h // 3, f"{name}: {cells} dark pixels")
            rows = [j for j, row in enumerate(mask) if any(row)]
            # 9 points at 96 dpi: glyphs of about 12 pixels.
            self.assertTrue(8 <= rows[-1] - rows[0] + 1 <= 14, f"{name}: ink {rows}")
        # "写真を選択" and "写真を外す" share their first three characters and not the last two:
        # real glyphs, where missing ones would all be the same empty box.
        groups = column_groups(masks["Command1"])
        left, right = groups[0][0], groups[-1][0] + groups[-1][1]
        cut = left + (right - left) * 3 // 5
        first = lambda m: tuple(row[left:cut] for row in m)
        last = lambda m: tuple(row[cut:right] for row in m)
        self.assertEqual(first(masks["Command1"]), first(masks["Command3"]))
        self.assertNotEqual(last(masks["Command1"]), last(masks["Command3"]))
        # "No." in a fixed-pitch face: "N", "o" and "." each within its half-width cell of the
        # label's 21 pixels (a proportional bold face cuts the dot off).
        label = shot.dark_mask(s.rect("Label2"))
        self.assertEqual(len(column_groups(label)), 3, column_groups(label))
        self.assertGreater(self.dark_pixels(shot, s.rect("Check1")), 60)

    def test_resting_on_a_control_shows_its_hint_in_one_line(self):
        p, s = self.open_window()
        for name in ("Check1", "Command2"):
            with self.subTest(name):
                # Away first, until the last hint is gone: the next may reuse its window.
                self.desk.move(self.desk.width - 1, 0)
                wait_for(lambda: not self.desk.popups(p.pid), what="no hint shown")
                self.desk.move(*s.centre(name))
                tip = self.desk.new_popup(p.pid, (), what="the hint of " + name)
                x, y, w, h, _ = self.desk.geometry(tip)
                shot = self.desk.grab(x, y, w, h, "hint-" + name)
                inside = inset((x, y, w, h), 2)
                lines = shot.ink_bands(inside, shot.pixel(x + 2, y + 2))
                self.assertEqual(len(lines), 1, lines)
                self.assertGreater(sum(v for row in shot.dark_mask(inside) for v in row), 100)
                # Below the pointer, on the screen.
                self.assertLessEqual(x + w, self.desk.width)

    def test_tab_order_runs_through_the_controls_in_design_order(self):
        # A photo in slot 1 enables "写真を飾る", so that it takes part.
        photo = two_colour_picture(os.path.join(self.desk.home, "one.bmp"), 32, 24)
        p, s = self.open_window(f'0,"{photo}",0,0,510,390\r\n' + NO_PHOTO * 4)
        # The focus starts on "写真を選択": Space presses it and the file dialog opens.
        self.space_opens_the_file_dialog(p, s)
        wait_for(lambda: self.desk.active_window() == s.wid, what="the settings window active")
        # Each Tab redraws just the control that loses the focus and the one that takes it.
        order = ["Command1", "Check1", "Command2", "Command3", "Combo1", "Command1"]
        before = s.grab()
        for previous, expected in zip(order, order[1:]):
            self.desk.key("Tab")

            def changed():
                after = s.grab()
                names = {n for n in s.CONTROLS if after.pixels(*s.rect(n)) != before.pixels(
                    *s.rect(n))}
                return (names, after) if expected in names else None

            names, before = wait_for(changed, what="the focus on " + expected)
            self.assertLessEqual(names, {previous, expected}, f"Tab from {previous}")

    def test_choosing_a_bmp_for_slot_2_through_the_file_dialog(self):
        p, s = self.open_window()
        before = s.grab()
        self.assertEqual(self.dark_pixels(before, s.rect("Command2")), 0, "disabled at first")
        self.assertIsNone(self.label_ink(s, before))
        bmp = self.choose_red_blue_bmp_for_slot_2(s)
        shot = s.grab("chosen-320x240-bmp")
        self.desk.grab(*s.rect("Label1"), "size-label-320x240")
        # The preview fills its box with the whole picture, stretched: each half in its half.
        self.assertShowsRedBlue(s, shot)
        # The size label: text, centred in its box.
        x, _, w, _ = s.rect("Label1")
        ink = self.label_ink(s, shot)
        self.assertGreater(ink[2], 60)
        self.assertLessEqual(abs((ink[0] - x) - (x + w - ink[0] - ink[2])), 3, ink)
        # "写真を飾る" is enabled: its caption in the dark text colour, the same "写真を" as the
        # other buttons.
        self.assertGreater(self.dark_pixels(shot, s.rect("Command2")), 40)
        # The choice went to slot 2, with its measured size plus the 2-pixel border in twips.
        p.terminate()
        records = self.records(p)
        slot2 = records[1]
        self.assertEqual(slot2[:2] + slot2[4:], [b"0", b'"' + bmp.encode() + b'"', b"4830",
                                                 b"3630"])
        self.assertEqual(records[0][1], b'""')

    def test_a_file_that_is_no_picture_brings_a_message_and_keeps_the_preview(self):
        p, s = self.open_window()
        self.choose_red_blue_bmp_for_slot_2(s)
        before = s.grab()
        fake = os.path.join(self.desk.home, "notes.jpg")
        with open(fake, "w") as f:
            f.write("not a picture\n")
        known = set(self.desk.client_windows(p.pid))
        s.click("Command1")
        dialog = self.desk.new_window(p.pid, known, what="the file dialog")
        self.desk.type_text(fake)
        self.desk.key("Return")
        message = self.desk.new_window(p.pid, known | {dialog}, what="the message box")
        self.desk.screenshot("not-a-picture-message")
        self.assertEqual(self.desk.window_name(message), "ソモレア")
        icon = self.desk.x(["xprop", "-id", str(message), "_NET_WM_ICON"])
        self.assertIn("Icon (32 x 32)", icon, "the program's icon")
        self.desk.key("Return")
        wait_for(lambda: not self.desk.mapped(message), what="the message box closed")
        s.wait_painted()
        wait_for(lambda: self.desk.active_window() == s.wid, what="back in the settings window")
        after = s.grab()
        self.assertShowsRedBlue(s, after)
        for name in ("Label1", "Command2", "Image1"):
            self.assertEqual(after.pixels(*s.rect(name)), before.pixels(*s.rect(name)), name)

    def test_the_dialog_offers_picture_files_then_all_files(self):
        p, s = self.open_window()
        folder = os.path.join(self.desk.home, "choice")
        os.makedirs(folder)
        for name in ("a.bmp", "B.JPG", "c.jpeg", "d.gif", "e.txt", "f.png", "notes"):
            open(os.path.join(folder, name), "w").close()
        known = set(self.desk.client_windows(p.pid))
        s.click("Command1")
        dialog = self.desk.new_window(p.pid, known, what="the file dialog")
        self.desk.type_text(folder + "/")
        self.desk.key("Return")  # into the folder
        x, y, w, h, _ = self.desk.geometry(dialog)

        def listed_files():
            # The file list is the dialog's large white area; each file is one band of ink.
            shot = self.desk.grab(x, y, w, h)
            middle = [shot.pixel(x + i, y + h // 2) == WHITE for i in range(w)]
            left, width = max(runs(middle), key=lambda r: r[1])
            column = [shot.pixel(x + left + width // 2, y + j) == WHITE for j in range(h)]
            top, height = max(runs(column), key=lambda r: r[1])
            return len(shot.ink_bands((x + left + 2, y + top + 2, width - 4, height - 4), WHITE))

        # Picture files first, whatever the case of their names.
        wait_for(lambda: listed_files() == 4, what="four picture files listed")
        self.desk.grab(x, y, w, h, "dialog-picture-files")
        # The next entry of the file type list: all files, also those without a dot.
        self.desk.key("Tab")
        self.desk.key("Down")
        wait_for(lambda: listed_files() == 7, what="all seven files listed")
        self.desk.grab(x, y, w, h, "dialog-all-files")
        self.desk.key("Escape")
        wait_for(lambda: not self.desk.mapped(dialog), what="the file dialog cancelled")
        s.wait_painted()
        # Cancelled: nothing changed.
        shot = s.grab()
        self.assertEqual(self.dark_pixels(shot, s.rect("Command2")), 0)
        self.assertIsNone(self.label_ink(s, shot))

    def test_the_chooser_takes_list_choices_not_typed_text(self):
        blue = os.path.join(self.desk.home, "three.bmp")
        subprocess.run(["convert", "-size", "32x24", "xc:blue", blue], check=True)
        p, s = self.open_window(NO_PHOTO * 2 + f'0,"{blue}",0,0,510,390\r\n' + NO_PHOTO * 2)
        x, y, w, h = s.rect("Image1")
        centre = (x + w // 2, y + h // 2)
        blank = s.grab().pixel(*centre)
        # Typed into the text field, "3" and Return, then Tab away: no slot is chosen.
        cx, cy, cw, ch = s.rect("Combo1")
        self.desk.click(cx + 4, cy + ch // 2)
        self.desk.key("ctrl+a")
        self.desk.type_text("3")
        self.desk.key("Return", "Tab")
        # Tab goes round to "写真を選択"; Space opens its dialog once all keys above are handled.
        self.space_opens_the_file_dialog(p, s)
        self.assertEqual(s.grab().pixel(*centre), blank)
        # Chosen in the list with the arrow keys, from item "1" two down: slot 3's picture shows.
        self.desk.click(cx + 4, cy + ch // 2)
        self.desk.key("ctrl+a")
        self.desk.type_text("1")
        self.desk.key("Return", "Down", "Down")
        wait_for(lambda: s.grab().pixel(*centre) == (0, 0, 255), what="slot 3 shown")



class SettingsWindowAt120Dpi(SettingsWindowTest):
    dpi = 120

    def test_twelve_twips_per_pixel_places_and_measures_in_twelfths(self):
        p, s = self.open_window()
        self.assertEqual(s.client_size(), (218, 319))
        x, y, w, h, _ = self.desk.geometry(s.wid)
        self.assertEqual(w, 218)
        self.assertLessEqual(abs((x + w / 2) - self.desk.width / 2), 12)
        self.assertLessEqual(abs((y + h / 2) - self.desk.height / 2), 30)
        shot = s.grab("settings-window-120dpi")
        for name in ("Command1", "Combo1", "Image1", "Label1", "Command2", "Command3"):
            self.assertBordered(s, shot, name)
        bmp = self.choose_red_blue_bmp_for_slot_2(s)
        shot = s.grab("chosen-320x240-bmp-120dpi")
        self.assertShowsRedBlue(s, shot)
        self.assertGreater(self.dark_pixels(shot, s.rect("Command2")), 40)
        p.terminate()
        slot2 = self.records(p)[1]
        self.assertEqual([slot2[1]] + slot2[4:], [b'"' + bmp.encode() + b'"', b"3864", b"2904"])


if __name__ == "__main__":
    unittest.main()
