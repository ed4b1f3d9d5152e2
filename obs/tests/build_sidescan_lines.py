#!/usr/bin/python3
"""Builds side-scan lines in the 6041 layout with the standard library's struct, independently of the writer.

Usage: build_sidescan_lines.py <case>

Prints the line's bytes as hex. Every case holds two channels of three samples; channel c has delay 1000 + c,
duration 100000, values 0.5, 75.75 and -2.0, samples 100c + k, and second samples -(100c + k) when the line
carries them. Cases: v1, v2 (16-bit samples, tag 0), v2-float (channel 1 holds floats, tag 2),
v2-unsigned (channel 1 holds unsigned 32-bit samples, tag 1); a "-second" suffix sets flag bit 1.
"""
import struct
import sys

FLOATS = [1.5, -2.25, 3e38]
UNSIGNED = [0, 70000, 4294967295]


def line(case):
    second = case.endswith("-second")
    kind = case[:-len("-second")] if second else case
    version = 1 if kind == "v1" else 2
    out = struct.pack("<HHIIIIHHIHH", 4, version, 45296789, 0, 17, 4242, 1, 0, 2 if second else 0, 1500, 2)
    for c in range(2):
        samples = [100 * c + k for k in range(3)]
        out += struct.pack("<HHIIfff", c, 3, 1000 + c, 100000, 0.5, 75.75, -2.0)
        if version == 2 and c == 1 and kind == "v2-float":
            out += struct.pack("<B3f", 2, *FLOATS)
        elif version == 2 and c == 1 and kind == "v2-unsigned":
            out += struct.pack("<B3I", 1, *UNSIGNED)
        else:
            if version == 2:
                out += struct.pack("<B", 0)
            out += struct.pack("<3H", *samples)
        if second:
            out += struct.pack("<3h", *(-s for s in samples))
    return out


if __name__ == "__main__":
    print(line(sys.argv[1]).hex())
