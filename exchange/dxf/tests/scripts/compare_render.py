#!/usr/bin/python3
"""Draws each DXF drawing of a folder with ezdxf's drawing add-on and puts
it beside the import's own rendering (NAME.dxf.pdf, first page, drawn by
pdftoppm): NAME.side.png. Prints one line per drawing:
NAME aspect-ezdxf aspect-import overlap
where aspect is the width over the height of the inked area, and overlap
how far the two inked areas, each cut to its box and laid on a grid of
16 by 16 cells, ink the same cells (shared over either). Exits 2 when
matplotlib is missing.
"""
import glob
import logging
import os
import subprocess
import sys

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.image
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit(2)
# Faces the drawings name but the system lacks are replaced quietly.
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
import ezdxf
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties


def draw_with_ezdxf(dxf, png):
    doc = ezdxf.readfile(dxf)
    msp = doc.modelspace()
    fig = plt.figure(figsize=(8, 8))
    ax = fig.add_axes([0, 0, 1, 1])
    ctx = RenderContext(doc)
    # Black on white, as the import draws.
    props = LayoutProperties.from_layout(msp)
    props.set_colors("#ffffff")
    Frontend(ctx, MatplotlibBackend(ax)).draw_layout(msp, finalize=True, layout_properties=props)
    fig.savefig(png, dpi=100, facecolor="#ffffff")
    plt.close(fig)


def draw_import(pdf, png):
    stem = png[:-4]
    subprocess.run(["pdftoppm", "-r", "100", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, stem], check=True)


def ink(png, cells=16):
    """Aspect of the inked area's box and the set of grid cells inked."""
    image = matplotlib.image.imread(png)
    inked = (image[:, :, :3] < 0.9).any(axis=2)
    rows = inked.any(axis=1).nonzero()[0]
    cols = inked.any(axis=0).nonzero()[0]
    if len(rows) == 0:
        return 0.0, set()
    top, bottom, left, right = rows[0], rows[-1] + 1, cols[0], cols[-1] + 1
    found = set()
    for y, x in zip(*inked[top:bottom, left:right].nonzero()):
        found.add((y * cells // (bottom - top), x * cells // (right - left)))
    return (right - left) / (bottom - top), found


def side_by_side(left, right, out, title):
    fig, axes = plt.subplots(1, 2, figsize=(16, 8))
    for ax, png, name in ((axes[0], left, "ezdxf"), (axes[1], right, "import")):
        ax.imshow(matplotlib.image.imread(png))
        ax.set_title("%s: %s" % (title, name))
        ax.axis("off")
    fig.tight_layout()
    fig.savefig(out, dpi=80)
    plt.close(fig)


def main(folder):
    for dxf in sorted(glob.glob(os.path.join(folder, "*.dxf"))):
        pdf = dxf + ".pdf"
        if not os.path.exists(pdf):
            continue
        name = os.path.basename(dxf)[:-4]
        theirs = os.path.join(folder, name + ".ezdxf.png")
        ours = os.path.join(folder, name + ".import.png")
        draw_with_ezdxf(dxf, theirs)
        draw_import(pdf, ours)
        side_by_side(theirs, ours, os.path.join(folder, name + ".side.png"), name)
        a1, c1 = ink(theirs)
        a2, c2 = ink(ours)
        overlap = len(c1 & c2) / max(1, len(c1 | c2))
        print("%s %.3f %.3f %.3f" % (name, a1, a2, overlap))


if __name__ == "__main__":
    main(sys.argv[1])
