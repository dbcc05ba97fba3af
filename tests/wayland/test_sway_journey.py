"""A new user's journey on sway (headless, its packaged config), the program on its XWayland:
from an empty folder, a photo chosen through the file dialog, hung, dragged by sway's own move,
pinned with the click that follows, vanishing over an xterm that keeps the keyboard and takes
the clicks, back, shown on another workspace; a second frame dragged, the frames released, exit
and a restart, every frame where it was dragged, on the screen and in photo.ini."""

import unittest

from sway_session import SwaySession, runnable
from desktop import wait_for
import session_tests  # noqa: E402 (found through the session's path to tests/desktop)


class JourneyOnSway(session_tests.NewUserJourney):
    tray = False  # the operations through the menu entry's actions
    workspaces = "sway"
    vanish_maps = False  # sway draws an X window whatever its shape
    # sway shows a frame that came back at the screen's middle (about 10 ms as a rule) until
    # its command puts it back; the program asks again for up to a second (see README.md).
    replaced_within = 1.0
    # sway lists windows in no task bar, and keeps no skip state in _NET_WM_STATE.
    task_list = False
    # A click into the chooser's open list (a pop-up with the pointer grabbed) lands elsewhere
    # or nowhere under sway's XWayland; the keys choose (see README.md).
    slot_by_keys = True

    @classmethod
    def setUpClass(cls):
        reason = runnable()
        if reason:
            raise unittest.SkipTest(reason)
        cls.desk = SwaySession()

    def hang(self, p, slot, photo, title):
        # A window just mapped stands where X put it until sway has taken it on and centred it.
        frame = super().hang(p, slot, photo, title)

        def taken_on():
            node = self.desk.container_of(frame)
            return node and node["floats"] and node["sticky"] and (
                (node["rect"]["x"], node["rect"]["y"]) == self.desk.geometry(frame)[:2])

        wait_for(taken_on, 5, what=f"{title} taken on by sway")
        return frame

    def other_workspace(self, shown):
        self.desk.x(["swaymsg", "workspace", "2" if shown else "1"])


if __name__ == "__main__":
    unittest.main()
