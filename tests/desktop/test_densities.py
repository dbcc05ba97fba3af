"""The whole session on icewm at the screen densities of the usual scale steps, the new user's
journey at two of them on icewm and Xfce, and with each of Qt's scale variables set, which
change nothing: the program sizes itself from the dpi."""

import unittest

import session_tests
from desktop import Desktop, Program, wait_for


class Icewm120Dpi(session_tests.UserSession):
    dpi = 120


class Icewm144Dpi(session_tests.UserSession):
    dpi = 144


class Icewm168Dpi(session_tests.UserSession):
    dpi = 168


class Icewm192Dpi(session_tests.UserSession):
    dpi = 192


class JourneyIcewm144Dpi(session_tests.NewUserJourney):
    """The new user's journey at the densities of the usual scale steps, on icewm and on Xfce:
    the dragged places, on the screen and in photo.ini as twips of the session's dpi. The
    first frame left of the settings window, which the pinned frame would cover there."""
    dpi = 144
    dragged_to = [(60, 300), (900, 150)]


class JourneyIcewm192Dpi(session_tests.NewUserJourney):
    dpi = 192
    dragged_to = JourneyIcewm144Dpi.dragged_to


class JourneyXfce144Dpi(session_tests.NewUserJourney):
    session = "xfce"
    dpi = 144
    dragged_to = JourneyIcewm144Dpi.dragged_to


class JourneyXfce192Dpi(session_tests.NewUserJourney):
    session = "xfce"
    dpi = 192
    dragged_to = JourneyIcewm144Dpi.dragged_to


class ScaleFactor(session_tests.UserSession):
    """Qt's scale variables, as desktops and users set them, change nothing."""
    env = {"QT_SCALE_FACTOR": "2"}


class ScreenScaleFactors(session_tests.UserSession):
    dpi = 144
    env = {"QT_SCREEN_SCALE_FACTORS": "2", "QT_ENABLE_HIGHDPI_SCALING": "1"}


class AutoScreenScaleFactor(session_tests.UserSession):
    dpi = 192
    env = {"QT_AUTO_SCREEN_SCALE_FACTOR": "1", "QT_ENABLE_HIGHDPI_SCALING": "1"}


class FileDialogAtDpi(unittest.TestCase):
    """Qt's file dialog grows with the dpi as its fonts do (at 192 dpi, twice its size at 96),
    within the screen."""

    def dialog_size(self, dpi, width=1920, height=1200):
        desk = Desktop(width=width, height=height, dpi=dpi)
        self.addCleanup(desk.close)
        p = Program(desk)
        settings = p.settings_window()
        wait_for(lambda: desk.mapped(settings), what="the settings window shown")
        desk.xdotool("windowactivate", "--sync", settings)
        known = set(desk.client_windows(p.pid))
        desk.key("Return")  # on the focused choose button
        dialog = desk.new_window(p.pid, known, what="the file dialog")
        wait_for(lambda: desk.mapped(dialog), what="the file dialog shown")
        x, y, w, h, _ = desk.geometry(dialog)
        desk.screenshot(f"file-dialog-{dpi}dpi-{width}x{height}")
        return w, h

    def test_the_dialog_is_sized_for_the_dpi(self):
        w96, h96 = self.dialog_size(96)
        w192, h192 = self.dialog_size(192)
        self.assertGreaterEqual(w192, 2 * w96 * 0.95)
        self.assertGreaterEqual(h192, 2 * h96 * 0.95)
        # On a small screen it stays within it.
        small = self.dialog_size(192, 1280, 800)
        self.assertLessEqual(small[0], 1280)
        self.assertLessEqual(small[1], 800)


if __name__ == "__main__":
    unittest.main()
