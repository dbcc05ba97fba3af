#!/usr/bin/python3
"""Prints, as JSON, what a screen reader finds of one program through AT-SPI: each accessible
object under the application of the given process id, with its role, its name and the names of
the objects that label it. Run with Debian's python3, which has the AT-SPI bindings (python3-gi,
gir1.2-atspi-2.0); the session bus is DBUS_SESSION_BUS_ADDRESS.

Usage: atspi_tree.py PID"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth, out):
    if node is None or depth > 12:
        return
    labels = []
    for relation in node.get_relation_set() or []:
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            labels += [relation.get_target(i).get_name() for i in range(relation.get_n_targets())]
    out.append({"role": node.get_role_name(), "name": node.get_name(), "depth": depth,
                "labelled_by": labels})
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), depth + 1, out)


def main(pid):
    desktop = Atspi.get_desktop(0)
    out = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            walk(app, 0, out)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(int(sys.argv[1]))
