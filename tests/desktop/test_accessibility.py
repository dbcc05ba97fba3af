"""The program's windows are there for assistive technology (screen readers): with the desktop's
accessibility bus up and accessibility on, as a desktop turns it on for a screen reader, the
program is on that bus with its settings window."""

import re
import subprocess
import unittest

from desktop import TITLE, DesktopTest, wait_for

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ROOT = "/org/a11y/atspi/accessible/root"


class Accessibility(DesktopTest):
    def send(self, *args, address=None):
        """A D-Bus call on the session bus (or the bus at the address); its reply as text."""
        bus = [f"--bus={address}"] if address else ["--session"]
        r = subprocess.run(["dbus-send", *bus, "--print-reply", *args], env=self.desk.env,
                           capture_output=True, text=True, timeout=10)
        return r.stdout if r.returncode == 0 else ""

    def accessibility_bus(self):
        """The desktop's accessibility bus, started as a desktop starts it, with accessibility
        turned on."""
        self.desk.spawn([BUS_LAUNCHER, "--launch-immediately"])
        reply = wait_for(lambda: self.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                                           "org.a11y.Bus.GetAddress"), what="the bus launcher")
        self.assertTrue(self.send("--dest=org.a11y.Bus", "/org/a11y/bus",
                                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                  "string:IsEnabled", "variant:boolean:true"))
        return re.search(r'string "(.*)"', reply).group(1)

    def name(self, address, owner, path):
        reply = self.send(f"--dest={owner}", path, "org.freedesktop.DBus.Properties.Get",
                          "string:org.a11y.atspi.Accessible", "string:Name", address=address)
        m = re.search(r'variant\s+string "(.*)"', reply)
        return m.group(1) if m else None

    def children(self, address, owner, path):
        reply = self.send(f"--dest={owner}", path, "org.a11y.atspi.Accessible.GetChildren",
                          address=address)
        return re.findall(r'string "(.*?)"\s+object path "(.*?)"', reply)

    def pid_of(self, address, owner):
        reply = self.send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{owner}",
                          address=address)
        m = re.search(r"uint32 (\d+)", reply)
        return int(m.group(1)) if m else None

    def test_the_program_and_its_settings_window_are_on_the_accessibility_bus(self):
        address = self.accessibility_bus()
        p = self.start()

        def program():
            for owner, path in self.children(address, "org.a11y.atspi.Registry", ROOT):
                if self.pid_of(address, owner) == p.pid:
                    return owner, path
            return None

        owner, path = wait_for(program, what="the program among the registry's applications")
        self.assertEqual(self.name(address, owner, path), "somorea")
        windows = [self.name(address, o, w) for o, w in self.children(address, owner, path)]
        self.assertIn(TITLE, windows)


if __name__ == "__main__":
    unittest.main()
