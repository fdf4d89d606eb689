#!/usr/bin/env python3
"""Writes a binary STL of a round tube standing on the bed: the tall model of many cheap layers
(750 mm at 37.5 um: 20 000 layers) the slicer benchmarks use.

    bench/make-tube.py OUT.stl [HEIGHT_MM] [SIDES] [COPIES]

Outer radius 10 mm, inner 8 mm, SIDES facets round (default 64); COPIES tubes side by side
(default 1) for the growth in facets at the same layer count."""
import math
import struct
import sys


def tube(x0, height, sides, r_out=10.0, r_in=8.0):
    def ring(r, z, k):
        a = 2 * math.pi * k / sides
        return (x0 + r * math.cos(a), r * math.sin(a), z)

    tris = []
    for k in range(sides):
        o0b, o1b = ring(r_out, 0, k), ring(r_out, 0, k + 1)
        o0t, o1t = ring(r_out, height, k), ring(r_out, height, k + 1)
        i0b, i1b = ring(r_in, 0, k), ring(r_in, 0, k + 1)
        i0t, i1t = ring(r_in, height, k), ring(r_in, height, k + 1)
        tris += [(o0b, o1b, o1t), (o0b, o1t, o0t)]  # outer wall, facing out
        tris += [(i1b, i0b, i0t), (i1b, i0t, i1t)]  # inner wall, facing in
        tris += [(o0t, o1t, i1t), (o0t, i1t, i0t)]  # top ring
        tris += [(o1b, o0b, i0b), (o1b, i0b, i1b)]  # bottom ring
    return tris


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return tuple(x / length for x in n)


def main():
    out = sys.argv[1]
    height = float(sys.argv[2]) if len(sys.argv) > 2 else 750.0
    sides = int(sys.argv[3]) if len(sys.argv) > 3 else 64
    copies = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    tris = []
    for c in range(copies):
        tris += tube(c * 25.0, height, sides)
    with open(out, "wb") as f:
        f.write(b"tube".ljust(80, b" "))
        f.write(struct.pack("<I", len(tris)))
        for a, b, c in tris:
            f.write(struct.pack("<12fH", *normal(a, b, c), *a, *b, *c, 0))


if __name__ == "__main__":
    main()
