#!/usr/bin/python3
"""Prints the rows of dxf_patterns.cpp: the metric geometry of the
predefined hatch patterns the export names, from the public pattern set
that python3-ezdxf ships. Run it again when the export names a new one."""
import ezdxf.tools.pattern as pattern

NAMES = ("LINE ANSI31 ANSI32 ANSI34 ANSI37 AR-HBONE AR-SAND BOX BRICK DOTS GRAVEL HONEY HOUND NET NET3 "
         "PLAST SQUARE SWAMP ZIGZAG ACAD_ISO07W100").split()


def number(value):
    text = "%.10g" % value
    return text if any(c in text for c in ".e") else text + ".0"


for name in NAMES:
    rows = []
    for angle, base, offset, dashes in pattern.ISO_PATTERN[name]:
        values = [angle, base[0], base[1], offset[0], offset[1]]
        rows.append("{%s, %d, {%s}}" % (", ".join(number(v) for v in values), len(dashes),
                                         ", ".join(number(d) for d in dashes)))
    print('    {"%s", {%s}},' % (name, ",\n       ".join(rows)))
