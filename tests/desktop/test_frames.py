"""Frames under the mouse on the real desktop: pinning with the right button, vanishing under the
pointer while pinned, dragging with the left button."""

import os
import signal
import time
import unittest

from desktop import DesktopTest, wait_for

ABOVE = "_NET_WM_STATE_ABOVE"
SKIP_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
# Form2 at pixels 100 to 399 across, 200 to 399 down (at 15 twips per pixel Left 1500, Top 3000,
# 4500 x 3000 twips).
FRAME = (100, 200, 300, 200)
# A short deadline for the hover test, which runs every 50 ms.
HOVER = 2.0
OUTSIDE = (50, 50)
INSIDE = (250, 300)

# Pointer pixel, and whether the pinned frame is shown after the hover test has seen it there.
BOUNDARY = [
    ((99, 300), True),  # left of the frame
    ((100, 300), True),  # leftmost column: px equals Left
    ((101, 300), False),
    ((399, 300), False),  # rightmost column
    ((400, 300), True),  # right of the frame: px equals right
    ((250, 200), True),  # top row: py equals Top
    ((250, 201), False),
    ((250, 399), False),  # bottom row
    ((250, 400), True),  # below the frame
    ((100, 200), True),  # top-left corner pixel
    ((399, 399), False),  # bottom-right corner pixel
]


class FrameInteraction(DesktopTest):
    dpi = 96

    def start_frames(self):
        """Form2 as in the table above, and Form3 far from it as a marker that a drag moves when
        the program has dealt with every earlier input."""
        photo = self.picture("photo.jpg", 300, 200, "red")
        marker = self.picture("marker.gif", 100, 80, "blue")
        t = lambda pixels: round(pixels * 1440 / self.dpi)  # to whole twips
        p = self.start(f'1,"{photo}",{t(200)},{t(100)},{t(302)},{t(202)}\r\n'
                       f'1,"{marker}",{t(600)},{t(800)},{t(102)},{t(82)}\r\n')
        frame, mark = p.window("Form2"), p.window("Form3")
        for wid in (frame, mark):
            wait_for(lambda: self.desk.mapped(wid), what="a restored frame mapped")
        self.assertEqual(self.desk.geometry(frame)[:4], FRAME)
        self.marker = mark
        return p, frame

    def settle(self):
        """Drags the marker frame and waits until it has moved: input given before has been
        handled by the program, and what it asked of the window manager has been done."""
        x, y, w, h, _ = self.desk.geometry(self.marker)
        self.desk.drag(x + w // 2, y + h // 2, x + w // 2 + 30, y + h // 2)
        wait_for(lambda: self.desk.geometry(self.marker)[:2] == (x + 30, y), what="the marker moved")

    def shown(self, wid, shown=True, timeout=HOVER):
        wait_for(lambda: self.desk.mapped(wid) == shown, timeout,
                 what="the frame " + ("shown" if shown else "hidden"))

    def pin(self, frame):
        """A right click on the frame's leftmost column, where the pinned frame stays shown."""
        self.desk.click(FRAME[0], FRAME[1] + 50, 3)
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame above the others")

    def test_right_press_pins_the_same_window_without_a_taskbar_button(self):
        p, frame = self.start_frames()
        self.pin(frame)
        for moment in ("pinned", "hidden and shown again by the hover test"):
            with self.subTest(moment):
                self.assertEqual(p.windows("Form2"), [frame])
                self.assertTrue({ABOVE, SKIP_TASKBAR} <= self.desk.net_wm_state(frame))
                self.assertNotIn("Form2", self.desk.taskbar_titles())
                self.assertEqual(self.desk.geometry(frame)[:4], FRAME)
                # A window of its own: nothing for a window manager to stack or hide it with.
                self.assertEqual(self.desk.group_links(frame), set())
                self.assertNotEqual(self.desk.active_window(), frame)
            self.desk.move(*INSIDE)
            self.shown(frame, False)
            self.desk.move(*OUTSIDE)
            self.shown(frame, True)

    def test_pinned_frame_hides_while_the_pointer_is_strictly_inside(self):
        p, frame = self.start_frames()
        self.pin(frame)
        for point, shown in BOUNDARY:
            with self.subTest(pointer=point, shown=shown):
                # From the other state, so that the frame has to change for the pointer there.
                self.desk.move(*(INSIDE if shown else OUTSIDE))
                self.shown(frame, not shown)
                self.desk.move(*point)
                self.shown(frame, shown)
                if shown:
                    self.assertEqual(self.desk.geometry(frame)[:4], FRAME)
        self.assertEqual(p.windows("Form2"), [frame])

    def test_pinned_frame_stays_above_another_window_and_leaves_it_the_focus(self):
        p, frame = self.start_frames()
        other = self.desk.spawn(["xmessage", "-geometry", "300x200+250+300", "the work beneath"])
        self.addCleanup(lambda: (other.kill(), other.wait()))
        # An X toolkit client without _NET_WM_PID; the only one on this desktop.
        xm = wait_for(lambda: [w for w in self.desk.search_name("^xmessage$")
                               if self.desk.mapped(w)], what="the other window")[0]
        ox, oy, ow, oh, _ = self.desk.geometry(xm)
        # A pixel that both windows cover, and one of the frame's that the other does not.
        both = ((max(ox, FRAME[0]) + min(ox + ow, 400)) // 2,
                (max(oy, FRAME[1]) + min(oy + oh, 400)) // 2)
        self.assertTrue(ox < both[0] < 400 and oy < both[1] < 400, "the windows overlap")
        red = lambda: self.desk.pixel(*both)[0] > 200 and self.desk.pixel(*both)[1] < 60

        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm and not red(),
                 what="the other window active and over the unpinned frame")
        self.pin(frame)
        self.desk.xdotool("windowactivate", xm)
        wait_for(lambda: self.desk.active_window() == xm, what="the other window active again")
        wait_for(red, what="the pinned frame over the active window")

        # Vanishing and coming back neither moves the frame nor takes the focus.
        for _ in range(2):
            self.desk.move(FRAME[0] + 40, FRAME[1] + 40)
            self.shown(frame, False)
            self.assertEqual(self.desk.active_window(), xm)
            self.desk.move(*OUTSIDE)
            self.shown(frame, True)
            self.assertEqual(self.desk.geometry(frame)[:4], FRAME)
            self.assertEqual(self.desk.active_window(), xm)
            # Shown again, it is still pinned: raising the other window leaves it beneath.
            self.desk.xdotool("windowactivate", xm)
            wait_for(red, what="the frame over the other window once more")
        self.assertLess(self.desk.server_stacking().index(self.desk.top_level(frame)),
                        self.desk.server_stacking().index(self.desk.top_level(xm)))

    def test_left_drag_moves_an_unpinned_frame_by_the_pointers_delta(self):
        p, frame = self.start_frames()
        # Press point in the frame, pointer's delta, key held during the drag.
        drags = [((250, 300), (80, -55), None), ((120, 390), (-60, 95), "shift"),
                 ((301, 222), (7, 3), None)]
        for (px, py), (dx, dy), key in drags:
            with self.subTest(delta=(dx, dy), key=key):
                x, y, w, h, _ = self.desk.geometry(frame)
                px, py = x + px - FRAME[0], y + py - FRAME[1]
                if key:
                    self.desk.xdotool("keydown", key)
                try:
                    self.desk.drag(px, py, px + dx, py + dy)
                finally:
                    if key:
                        self.desk.xdotool("keyup", key)
                wait_for(lambda: self.desk.geometry(frame)[:2] == (x + dx, y + dy),
                         what=f"the frame moved by {(dx, dy)}, now {self.desk.geometry(frame)}")
                self.settle()
                self.assertEqual(self.desk.geometry(frame), (x + dx, y + dy, w, h, True))
                self.assertNotIn(ABOVE, self.desk.net_wm_state(frame))

    def test_a_drag_the_program_hears_of_after_its_release_ends_with_the_release(self):
        # A busy program reads the press, the move and the release only after the user let go:
        # a move asked of the window manager then would follow the pointer until the next click.
        p, frame = self.start_frames()
        self.desk.move(*INSIDE)
        self.desk.xdotool("mousedown", 1)
        time.sleep(0.2)
        os.kill(p.pid, signal.SIGSTOP)
        try:
            self.desk.move(INSIDE[0] + 40, INSIDE[1] + 30)
            self.desk.xdotool("mouseup", 1)
        finally:
            os.kill(p.pid, signal.SIGCONT)
        self.settle()
        moved = self.desk.geometry(frame)[:2]
        self.assertEqual(moved, (FRAME[0] + 40, FRAME[1] + 30))
        # The pointer goes on, no button held: the frame stays.
        self.desk.move(900, 700)
        self.desk.move(950, 720)
        self.settle()
        self.assertEqual(self.desk.geometry(frame)[:2], moved)

    def test_a_pinned_frame_dragged_along_its_top_row_stays_shown(self):
        p, frame = self.start_frames()
        self.pin(frame)
        # The pointer keeps to the frame's top row, which the hover test leaves shown.
        self.desk.drag(200, FRAME[1], 290, FRAME[1])
        wait_for(lambda: self.desk.geometry(frame)[:2] == (FRAME[0] + 90, FRAME[1]),
                 what="the pinned frame moved")
        self.settle()
        self.assertTrue(self.desk.mapped(frame))
        self.assertIn(ABOVE, self.desk.net_wm_state(frame))

    def test_a_click_without_movement_and_a_middle_press_change_nothing(self):
        p, frame = self.start_frames()
        for button in (1, 2):
            with self.subTest(button=button):
                self.desk.click(*INSIDE, button)
                self.settle()
                # Pinned, the frame would now be above the others, or hidden under the pointer.
                self.assertEqual(self.desk.geometry(frame), (*FRAME, True))
                self.assertNotIn(ABOVE, self.desk.net_wm_state(frame))
        self.assertEqual(p.windows("Form2"), [frame])


class FrameInteractionAt120Dpi(FrameInteraction):
    """12 twips per pixel: the same pixels in other twips."""
    dpi = 120


class HoverAt144Dpi(FrameInteraction):
    """The boundary table at the densities of the usual scale steps, where twips per pixel are
    not all whole (10, 8.57…, 7.5); the rest of the frame's behaviour is the same at any."""
    dpi = 144
    test_right_press_pins_the_same_window_without_a_taskbar_button = None
    test_pinned_frame_stays_above_another_window_and_leaves_it_the_focus = None
    test_left_drag_moves_an_unpinned_frame_by_the_pointers_delta = None
    test_a_pinned_frame_dragged_along_its_top_row_stays_shown = None
    test_a_click_without_movement_and_a_middle_press_change_nothing = None


class HoverAt168Dpi(HoverAt144Dpi):
    dpi = 168


class HoverAt192Dpi(HoverAt144Dpi):
    dpi = 192


class OwnPixelsAt168Dpi(DesktopTest):
    """Where twips per pixel is no whole number, a pinned frame still hides on its own pixels:
    with the pointer one pixel right of it or below it, it stays. The places are ones where
    single-precision twips once moved an edge by a pixel."""
    dpi = 168
    places = (305, 312, 319)  # left edges the frame is dragged to, along its top row
    TOP, SIZE = 322, (240, 160)

    def test_a_pinned_frame_stays_with_the_pointer_just_past_it(self):
        photo = self.picture("photo.jpg", *self.SIZE, "red")
        t = lambda pixels: round(pixels * 1440 / self.dpi)
        w, h = self.SIZE
        left = self.places[0]
        p = self.start(f'1,"{photo}",{t(self.TOP)},{t(left)},{t(w + 2)},{t(h + 2)}\r\n')
        frame = p.mapped_window("Form2")
        self.assertEqual(self.desk.geometry(frame)[:4], (left, self.TOP, w, h))
        self.desk.click(left, self.TOP + 50, 3)  # its leftmost column, where it stays shown
        wait_for(lambda: ABOVE in self.desk.net_wm_state(frame), what="the frame pinned")
        for place in self.places:
            with self.subTest(left=place):
                if place != left:  # dragged along its top row, which leaves it shown
                    self.desk.drag(left + 20, self.TOP, place + 20, self.TOP)
                    wait_for(lambda: self.desk.geometry(frame)[:2] == (place, self.TOP),
                             what="the frame dragged")
                    left = place
                for point, shown in (((left + 100, self.TOP + 50), False),
                                     ((left + w, self.TOP + 80), True),
                                     ((left + w - 1, self.TOP + h - 1), False),
                                     ((left + 100, self.TOP + h), True),
                                     ((left + w, self.TOP + h), True)):
                    self.desk.move(*point)
                    wait_for(lambda: self.desk.mapped(frame) == shown, HOVER,
                             what=f"the frame {'shown' if shown else 'hidden'} at {point}")
                    if shown:  # and it stays so, tick after tick
                        time.sleep(0.2)
                        self.assertTrue(self.desk.mapped(frame), point)
                self.desk.move(left + 20, self.TOP)


class OwnPixelsAt110Dpi(OwnPixelsAt168Dpi):
    dpi = 110
    places = (307, 317)


class OwnPixelsAt125Dpi(OwnPixelsAt168Dpi):
    dpi = 125
    places = (311, 313)


if __name__ == "__main__":
    unittest.main()
