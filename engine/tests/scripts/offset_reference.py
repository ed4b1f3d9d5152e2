#!/usr/bin/python3
"""Reference offset lines for the engine's offset-line tests, from shapely (GEOS).

Usage: offset_reference.py OFFSET X1 Y1 X2 Y2 ...

Prints the vertices of the line OFFSET to the right of the polyline (to the left when negative), with
mitred corners, one "x y" per line from the start of the polyline to its end (shapely 1.8 gives a right
offset in reverse order).
"""
import sys

from shapely.geometry import LineString

offset = float(sys.argv[1])
values = [float(v) for v in sys.argv[2:]]
line = LineString(list(zip(values[0::2], values[1::2])))
side = "right" if offset > 0 else "left"
moved = line.parallel_offset(abs(offset), side, join_style=2, mitre_limit=10.0)
coordinates = list(moved.coords)
start = line.coords[0]
# Whichever end lies beside the polyline's start comes first.
if (coordinates[-1][0] - start[0]) ** 2 + (coordinates[-1][1] - start[1]) ** 2 < (coordinates[0][0] - start[0]) ** 2 + (
    coordinates[0][1] - start[1]
) ** 2:
    coordinates.reverse()
for x, y in coordinates:
    print(f"{x!r} {y!r}")
