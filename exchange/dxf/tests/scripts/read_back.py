#!/usr/bin/python3
"""Prints what ezdxf reads from a DXF file: the layer names, then each
layer as "layer name colour on|off plot|noplot", then one entity a line:
type layer colour and, for TEXT, the text and "@ x y height rotation";
for HATCH the pattern name; for LINE its ends."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
print("layers", " ".join(sorted(layer.dxf.name for layer in doc.layers)))
for layer in doc.layers:
    print("layer", layer.dxf.name, abs(layer.dxf.color), "off" if layer.is_off() else "on",
          "plot" if layer.dxf.plot else "noplot")
for e in doc.modelspace():
    line = [e.dxftype(), e.dxf.layer, str(e.dxf.color)]
    if e.dxftype() == "TEXT":
        line.append(e.dxf.text)
        line.append("@ %.1f %.1f %.2f %.1f" % (e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.rotation))
    if e.dxftype() == "HATCH":
        line.append(e.dxf.pattern_name)
    if e.dxftype() == "LINE":
        line.append("%.1f,%.1f-%.1f,%.1f" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
    print(" ".join(line))
