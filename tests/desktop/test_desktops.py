"""The whole session on each desktop of the matrix: icewm, openbox with tint2, picom on openbox,
KWin with its default settings (tint2 as the tray) and xfwm4 with the Xfce panel on a session
bus; and the new user's journey alone on the desktops that place, tile and focus windows each
their own way, awesome and fvwm3; on the tilers i3 (its packaged config) and bspwm, restored
frames float where they were, and the new user's journey there too, as on herbstluftwm."""

import unittest

import session_tests


class Icewm(session_tests.UserSession, session_tests.NewUserJourney):
    session = "icewm"


class OpenboxWithTint2(session_tests.UserSession, session_tests.NewUserJourney):
    session = "openbox"


class PicomOnOpenbox(session_tests.UserSession, session_tests.NewUserJourney):
    session = "picom"


class KWin(session_tests.UserSession, session_tests.NewUserJourney):
    session = "kwin"


class XfceWithSessionBus(session_tests.UserSession, session_tests.NewUserJourney):
    """xfwm4 and the Xfce panel on a session bus: the icon is a StatusNotifierItem that the
    panel draws, not an XEmbed window."""
    session = "xfce"

    def test_the_icon_is_the_panels_not_an_embedded_window(self):
        p, _ = self.start_restored()
        self.desk.tray_icon_centre(p.pid)
        self.assertIsNone(self.desk.tray_icon_of(p.pid))


class I3(session_tests.TilerFloats, session_tests.NewUserJourney):
    session = "i3"
    workspaces = "i3"


class Bspwm(session_tests.TilerFloats, session_tests.NewUserJourney):
    """With the example bspwmrc: a 2-pixel border of its own round every window."""
    session = "bspwm"


class Herbstluftwm(session_tests.TilerFloats, session_tests.NewUserJourney):
    """With the autostart Debian ships: it would put its own title and border round a frame
    (it reads no Motif hints), which a vanished frame left standing over the work beneath;
    its rules leave the frame, a notification there, unmanaged."""
    session = "herbstluftwm"


class Awesome(session_tests.NewUserJourney):
    session = "awesome"
    tray = False


class Fvwm3(session_tests.NewUserJourney):
    session = "fvwm3"
    tray = False


if __name__ == "__main__":
    unittest.main()
