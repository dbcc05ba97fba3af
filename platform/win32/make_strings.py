#!/usr/bin/env python3
"""The program's texts as string tables of the resource script, one per language, made from
the translation file (translations/somorea_en.ts) that the Linux program builds with Qt's tools.
Message n has its Japanese source in the Japanese table, its English translation in the English
table and its context (Form1, menu, tray, ...) in the neutral table at kContextBase + n.

Usage: make_strings.py somorea_en.ts strings.rc"""
import sys
import xml.etree.ElementTree as ET

CONTEXT_BASE = 0x4000  # kContextBase in ui_strings.cpp


def quoted(text):
    # Every character as a four-digit UTF-16 escape: the resource compiler reads its source in
    # a code page of its own, and an escape never runs into the character after it.
    units = text.encode("utf-16-le")
    return 'L"' + "".join("\\x%04X" % int.from_bytes(units[i:i + 2], "little")
                          for i in range(0, len(units), 2)) + '"'


def main(ts_path, rc_path):
    messages = []
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "obsolete",
                                                                  "vanished"):
                sys.exit(f"{ts_path}: no finished translation of {name}: {source!r}")
            messages.append((name, source, translation.text or ""))
    if len(messages) >= CONTEXT_BASE:
        sys.exit("too many texts for the string tables")
    lines = ["// Made by make_strings.py from the translation file; not to be edited.",
             "#include <winnt.rh>", ""]
    for language, column in (("LANG_JAPANESE, SUBLANG_DEFAULT", 1),
                             ("LANG_ENGLISH, SUBLANG_ENGLISH_US", 2)):
        lines += [f"LANGUAGE {language}", "STRINGTABLE", "BEGIN"]
        lines += [f"  {n + 1} {quoted(m[column])}" for n, m in enumerate(messages)]
        lines += ["END", ""]
    lines += ["LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL", "STRINGTABLE", "BEGIN"]
    lines += [f"  {CONTEXT_BASE + n + 1} {quoted(m[0])}" for n, m in enumerate(messages)]
    lines += ["END", ""]
    with open(rc_path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
