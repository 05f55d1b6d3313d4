#!/usr/bin/python3
"""Prints, one HATCH a line, what ezdxf reads of its pattern:
"name angle scale lines same|differs", where "same" says the definition
lines equal ezdxf's own metric pattern of that name turned and sized as the
hatch says. With a second argument, draws the file into that PNG."""
import sys

import ezdxf
from ezdxf.tools import pattern

doc = ezdxf.readfile(sys.argv[1])


def close(a, b):
    return abs(a - b) < 1e-6 * max(1.0, abs(a), abs(b))


def same_lines(found, wanted):
    if len(found) != len(wanted):
        return False
    for line, (angle, base, offset, dashes) in zip(found, wanted):
        if not close(line.angle % 360, angle % 360) or len(line.dash_length_items) != len(dashes):
            return False
        values = list(line.base_point) + list(line.offset) + list(line.dash_length_items)
        if not all(close(a, b) for a, b in zip(values, list(base) + list(offset) + list(dashes))):
            return False
    return True


for hatch in doc.modelspace().query("HATCH"):
    if hatch.dxf.solid_fill:
        continue
    name, angle, scale = hatch.dxf.pattern_name, hatch.dxf.pattern_angle, hatch.dxf.pattern_scale
    lines = hatch.pattern.lines if hatch.pattern else []
    wanted = pattern.scale_pattern(pattern.ISO_PATTERN.get(name.upper(), []), scale, angle)
    print(name, "%g" % angle, "%g" % scale, len(lines), "same" if same_lines(lines, wanted) else "differs")

if len(sys.argv) > 2:
    # The picture is only for looking at; without matplotlib there is none.
    try:
        import matplotlib
    except ImportError:
        sys.exit(0)
    matplotlib.use("Agg")
    from ezdxf.addons.drawing import matplotlib as drawing
    drawing.qsave(doc.modelspace(), sys.argv[2], bg="#FFFFFF", dpi=150)
