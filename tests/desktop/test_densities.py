"""The whole session on icewm at the screen densities of the usual scale steps, and with each
of Qt's scale variables set, which change nothing: the program sizes itself from the dpi."""

import unittest

import session_tests


class Icewm120Dpi(session_tests.UserSession):
    dpi = 120


class Icewm144Dpi(session_tests.UserSession):
    dpi = 144


class Icewm168Dpi(session_tests.UserSession):
    dpi = 168


class Icewm192Dpi(session_tests.UserSession):
    dpi = 192


class ScaleFactor(session_tests.UserSession):
    """Qt's scale variables, as desktops and users set them, change nothing."""
    env = {"QT_SCALE_FACTOR": "2"}


class ScreenScaleFactors(session_tests.UserSession):
    dpi = 144
    env = {"QT_SCREEN_SCALE_FACTORS": "2", "QT_ENABLE_HIGHDPI_SCALING": "1"}


class AutoScreenScaleFactor(session_tests.UserSession):
    dpi = 192
    env = {"QT_AUTO_SCREEN_SCALE_FACTOR": "1", "QT_ENABLE_HIGHDPI_SCALING": "1"}


if __name__ == "__main__":
    unittest.main()
