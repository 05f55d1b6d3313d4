#!/usr/bin/python3
"""Prints what ezdxf reads from a DXF file, one entity a line:
type layer colour and, for TEXT, the text; for HATCH the pattern name."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
print("layers", " ".join(sorted(layer.dxf.name for layer in doc.layers)))
for e in doc.modelspace():
    line = [e.dxftype(), e.dxf.layer, str(e.dxf.color)]
    if e.dxftype() == "TEXT":
        line.append(e.dxf.text)
    if e.dxftype() == "HATCH":
        line.append(e.dxf.pattern_name)
    if e.dxftype() == "LINE":
        line.append("%.1f,%.1f-%.1f,%.1f" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
    print(" ".join(line))
