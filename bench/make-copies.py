#!/usr/bin/env python3
"""Writes a binary STL of N copies of a binary STL model side by side along Y (each moved by the
model's Y extent plus 5 mm): the same layers with N times the facets, for the slicer's growth
in facets.

    bench/make-copies.py MODEL.stl N OUT.stl"""
import struct
import sys

RECORD = struct.Struct("<12fH")


def main():
    src, copies, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(src, "rb") as f:
        header = f.read(80)
        count = struct.unpack("<I", f.read(4))[0]
        facets = list(RECORD.iter_unpack(f.read(count * RECORD.size)))
    ys = [r[i] for r in facets for i in (4, 7, 10)]
    step = max(ys) - min(ys) + 5.0
    with open(out, "wb") as f:
        f.write(header)
        f.write(struct.pack("<I", count * copies))
        for c in range(copies):
            dy = c * step
            chunk = bytearray()
            for r in facets:
                chunk += RECORD.pack(r[0], r[1], r[2], r[3], r[4] + dy, r[5], r[6], r[7] + dy,
                                     r[8], r[9], r[10] + dy, r[11], r[12])
            f.write(chunk)


if __name__ == "__main__":
    main()
