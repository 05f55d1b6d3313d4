#!/usr/bin/python3
"""Writes the test drawings of the DXF import into the folder given.

entities.dxf  every entity kind the import converts, on three layers
blocks.dxf    nested blocks placed with moves, turns, scales and colours
solids3d.dxf  3D faces, a polyface mesh, a grid mesh and a 3D polyline
layouts.dxf   model space and two paper-space layouts with viewports
"""
import math
import sys

import ezdxf


def entities(path):
    doc = ezdxf.new("R2010", setup=True)
    doc.layers.add("Red", color=1)
    doc.layers.add("Blue", color=5)
    doc.layers.add("Hidden", color=3).off()
    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Red"})
    msp.add_line((0, 10), (100, 10), dxfattribs={"color": 3, "thickness": 5})
    msp.add_circle((50, 50), 20, dxfattribs={"layer": "Blue"})
    msp.add_arc((120, 50), 15, 350, 10, dxfattribs={"color": 6})
    msp.add_ellipse((50, 100), major_axis=(30, 10), ratio=0.5, dxfattribs={"color": 4})
    msp.add_lwpolyline([(150, 0, 0, 0, 0.5), (180, 0), (180, 30), (150, 30)], format="xyseb",
                       close=True, dxfattribs={"color": 2})
    msp.add_polyline3d([(0, 150, 0), (20, 170, 10), (40, 150, 20)], dxfattribs={"color": 1})
    msp.add_spline([(0, 200), (20, 220), (40, 200), (60, 220)])
    msp.add_solid([(200, 0), (230, 0), (200, 30), (230, 30)], dxfattribs={"color": 5})
    msp.add_point((250, 250))
    msp.add_text("Plain TEXT", dxfattribs={"height": 8, "color": 1}).set_placement((0, 250))
    msp.add_text("Turned", dxfattribs={"height": 6, "rotation": 30}).set_placement((150, 250))
    msp.add_mtext("MTEXT first\\Psecond \\C1;red", dxfattribs={"char_height": 5, "width": 80,
                                                            "insert": (0, 300), "attachment_point": 1})
    hatch = msp.add_hatch(color=3)
    hatch.set_pattern_fill("ANSI31", scale=1, angle=45)
    hatch.paths.add_polyline_path([(100, 100), (140, 100), (140, 140), (100, 140)], is_closed=True)
    solid = msp.add_hatch(color=1)
    edges = solid.paths.add_edge_path()
    edges.add_line((200, 100), (240, 100))
    edges.add_arc((220, 100), 20, 0, 180)
    msp.add_line((0, 20), (100, 20), dxfattribs={"layer": "Hidden"})
    doc.saveas(path)


def blocks(path):
    doc = ezdxf.new("R2010")
    leaf = doc.blocks.new("leaf")
    leaf.add_line((0, 0), (10, 0), dxfattribs={"color": 0})
    leaf.add_line((10, 0), (10, 5), dxfattribs={"color": 1})
    branch = doc.blocks.new("branch")
    branch.add_blockref("leaf", (0, 0))
    branch.add_blockref("leaf", (20, 0), dxfattribs={"rotation": 90})
    msp = doc.modelspace()
    msp.add_blockref("branch", (0, 0), dxfattribs={"color": 5})
    msp.add_blockref("branch", (50, 50), dxfattribs={"xscale": 2, "yscale": 2})
    msp.add_blockref("leaf", (100, 0), dxfattribs={"xscale": -1})
    doc.saveas(path)


def solids3d(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_3dface([(0, 0, 0), (10, 0, 0), (10, 10, 5), (0, 10, 5)], dxfattribs={"color": 1})
    mesh = msp.add_polyface()
    mesh.append_faces([[(20, 0, 0), (30, 0, 0), (30, 10, 0)], [(20, 0, 0), (30, 10, 0), (20, 10, 10)]],
                      dxfattribs={"color": 3})
    grid = msp.add_polymesh((3, 3), dxfattribs={"color": 5})
    for m in range(3):
        for n in range(3):
            grid.set_mesh_vertex((m, n), (40 + m * 5, n * 5, (m + n) % 2 * 3))
    # The active view looks down the space diagonal (north-east isometric).
    doc.viewports.get("*Active")[0].dxf.direction = (1, 1, 1)
    doc.saveas(path)


def layouts(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for i in range(5):
        msp.add_circle((i * 30, 0), 10, dxfattribs={"color": i + 1})
    for name in ("Sheet A", "Sheet B"):
        layout = doc.layouts.new(name)
        layout.add_viewport(center=(100, 80), size=(150, 100), view_center_point=(60, 0), view_height=40)
        if name == "Sheet B":
            layout.add_viewport(center=(250, 80), size=(80, 60), view_center_point=(0, 0), view_height=30)
    doc.saveas(path)


def big(path, count):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for i in range(count):
        x, y = (i % 300) * 10, (i // 300) * 10
        kind = i % 4
        if kind == 0:
            msp.add_line((x, y), (x + 8, y + 8), dxfattribs={"color": i % 255 + 1})
        elif kind == 1:
            msp.add_circle((x + 4, y + 4), 3)
        elif kind == 2:
            msp.add_lwpolyline([(x, y), (x + 8, y), (x + 8, y + 8)])
        else:
            msp.add_arc((x + 4, y + 4), 4, 0, 90)
    doc.saveas(path)


if __name__ == "__main__":
    folder = sys.argv[1]
    if len(sys.argv) > 2:
        big(folder + "/big.dxf", int(sys.argv[2]))
        sys.exit(0)
    entities(folder + "/entities.dxf")
    blocks(folder + "/blocks.dxf")
    solids3d(folder + "/solids3d.dxf")
    layouts(folder + "/layouts.dxf")
