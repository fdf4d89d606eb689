#!/usr/bin/env python3
"""Writes the printing-bed plate of the 3D view: resources/stl/bed.stl.

A binary STL plate 100 x 100 mm in X and Y and 2 mm thick, with marks engraved 0.1 mm deep into
its top face: a groove every 10 mm in both directions, a double frame around them and a wider
cross through the centre. The mesh is closed and wound outwards (normals point
out of the solid), without T-junctions: the top is a height field over the rectilinear grid of
all mark edges, walls join cells of different height, each side is one fan and the bottom one
rectangle.

Usage: scripts/make-bed.py [OUTPUT]   (default: resources/stl/bed.stl beside this script)
"""

import os
import struct
import sys

SIZE = 100.0        # mm, X and Y
THICKNESS = 2.0     # mm
DEPTH = 0.1         # mm, engraving depth
MARGIN = 2.0        # mm of plain plate along the edges
PITCH = 10.0        # mm between grid grooves
GROOVE = 0.5        # mm, width of every groove
FRAMES = (44.0, 46.0)   # mm from the centre: the double frame around the grid
CROSS_WIDTH = 1.2   # mm, the centre cross arms
CROSS_LENGTH = 15.0 # mm from the centre to the end of an arm

HALF = SIZE / 2
EDGE = HALF - MARGIN
GRID = [k * PITCH for k in range(-int(HALF / PITCH) + 1, int(HALF / PITCH))]


def coordinates():
    """Every X (and Y) where the top face may change height, with the plate's edges."""
    cs = {-HALF, HALF, -EDGE, EDGE, -CROSS_LENGTH, CROSS_LENGTH, -CROSS_WIDTH / 2, CROSS_WIDTH / 2}
    for c in GRID + [s * f for f in FRAMES for s in (-1, 1)]:
        cs.update((c - GROOVE / 2, c + GROOVE / 2))
    return sorted(round(c, 6) for c in cs)


def in_groove(v, centres):
    return any(abs(v - c) < GROOVE / 2 for c in centres)


def engraved(x, y):
    """True where the top face is lowered, for a point inside a cell of the coordinate grid."""
    if abs(x) > EDGE or abs(y) > EDGE:
        return False
    if in_groove(x, GRID) or in_groove(y, GRID):
        return True
    for f in FRAMES:
        reach = f + GROOVE / 2
        if (in_groove(x, (-f, f)) and abs(y) < reach) or (in_groove(y, (-f, f)) and abs(x) < reach):
            return True
    return ((abs(x) < CROSS_WIDTH / 2 and abs(y) < CROSS_LENGTH) or
            (abs(y) < CROSS_WIDTH / 2 and abs(x) < CROSS_LENGTH))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def normal(a, b, c):
    u, v = sub(b, a), sub(c, a)
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = (n[0] ** 2 + n[1] ** 2 + n[2] ** 2) ** 0.5
    return tuple(x / length for x in n)


def build():
    xs = coordinates()
    ys = xs
    top, low = THICKNESS, THICKNESS - DEPTH
    h = [[low if engraved((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2) else top
          for j in range(len(ys) - 1)] for i in range(len(xs) - 1)]
    tris = []

    def quad(a, b, c, d):  # counter-clockwise seen from outside
        tris.append((a, b, c))
        tris.append((a, c, d))

    nx, ny = len(xs) - 1, len(ys) - 1
    for i in range(nx):
        for j in range(ny):
            z = h[i][j]
            quad((xs[i], ys[j], z), (xs[i + 1], ys[j], z), (xs[i + 1], ys[j + 1], z),
                 (xs[i], ys[j + 1], z))
    # Walls between neighbours of different height; the lower side is the open one.
    for i in range(nx - 1):
        for j in range(ny):
            a, b = h[i][j], h[i + 1][j]
            if a == b:
                continue
            x = xs[i + 1]
            y0, y1 = ys[j], ys[j + 1]
            if a > b:  # faces +X
                quad((x, y0, b), (x, y1, b), (x, y1, a), (x, y0, a))
            else:      # faces -X
                quad((x, y1, a), (x, y0, a), (x, y0, b), (x, y1, b))
    for i in range(nx):
        for j in range(ny - 1):
            a, b = h[i][j], h[i][j + 1]
            if a == b:
                continue
            y = ys[j + 1]
            x0, x1 = xs[i], xs[i + 1]
            if a > b:  # faces +Y
                quad((x1, y, b), (x0, y, b), (x0, y, a), (x1, y, a))
            else:      # faces -Y
                quad((x0, y, a), (x1, y, a), (x1, y, b), (x0, y, b))
    # Sides: a fan from one bottom corner over the top edge's points, closed to the other corner.
    # The margin keeps the edge cells unengraved, so each side's top edge is one straight line.
    half = HALF

    def side(points, bottom_start, bottom_end):
        # points: top edge from above bottom_start to above bottom_end, counter-clockwise outside
        for k in range(len(points) - 1):
            tris.append((bottom_start, points[k], points[k + 1]))
        tris.append((bottom_start, points[-1], bottom_end))

    side([(x, -half, h[i if i < nx else nx - 1][0]) for i, x in enumerate(xs)][::-1],
         (half, -half, 0.0), (-half, -half, 0.0))          # -Y side, seen from -Y
    side([(half, y, h[nx - 1][j if j < ny else ny - 1]) for j, y in enumerate(ys)][::-1],
         (half, half, 0.0), (half, -half, 0.0))            # +X side
    side([(x, half, h[i if i < nx else nx - 1][ny - 1]) for i, x in enumerate(xs)],
         (-half, half, 0.0), (half, half, 0.0))            # +Y side
    side([(-half, y, h[0][j if j < ny else ny - 1]) for j, y in enumerate(ys)],
         (-half, -half, 0.0), (-half, half, 0.0))          # -X side
    quad((-half, -half, 0.0), (-half, half, 0.0), (half, half, 0.0), (half, -half, 0.0))
    return tris


def write(path, tris):
    with open(path, "wb") as f:
        header = b"Strativa printing bed 100 x 100 x 2 mm, marks 0.1 mm deep"
        f.write(header.ljust(80, b" "))
        f.write(struct.pack("<I", len(tris)))
        for a, b, c in tris:
            f.write(struct.pack("<12fH", *normal(a, b, c), *a, *b, *c, 0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "stl", "bed.stl")
    tris = build()
    write(out, tris)
    print("%s: %d facets" % (os.path.normpath(out), len(tris)))


if __name__ == "__main__":
    main()
