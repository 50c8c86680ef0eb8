#!/usr/bin/env python3
"""Turns translation files into a C++ table, for a build without Qt's
translation run-time (Windows): the same .ts files, no second copy of any
text.

usage: ts_to_cpp.py OUTPUT.cpp LANGUAGE=FILE.ts ...
"""
import sys
import xml.etree.ElementTree as ElementTree


def literal(text):
    """A C++ UTF-8 string literal, every byte outside printable ASCII escaped."""
    out = []
    for byte in text.encode("utf-8"):
        if 32 <= byte < 127 and chr(byte) not in '"\\?':
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main():
    output = sys.argv[1]
    rows = []
    for argument in sys.argv[2:]:
        language, path = argument.split("=", 1)
        root = ElementTree.parse(path).getroot()
        for context in root.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                translation = message.find("translation")
                if translation is None or translation.get("type") in ("unfinished", "obsolete",
                                                                       "vanished"):
                    continue
                rows.append("    {%s, %s, %s, %s}," % (
                    literal(language), literal(name), literal(message.findtext("source")),
                    literal(translation.text or "")))
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Made at build time from translations/*.ts by ts_to_cpp.py.\n")
        out.write('#include "platform/translation_table.h"\n\n')
        out.write("const TranslationRow kTranslations[] = {\n")
        out.write("\n".join(rows) + "\n")
        out.write("};\n")
        out.write("const unsigned kTranslationCount = sizeof kTranslations / sizeof kTranslations[0];\n")


if __name__ == "__main__":
    main()
