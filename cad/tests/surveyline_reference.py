#!/usr/bin/python3
"""Distances along and signed offsets from survey lines, measured by GEOS through shapely.

Reads a JSON file of cases. Each case holds sections ([start x, start y, end x, end y, radius], radius
signed: positive turns clockwise, 0 is straight, arcs are the minor arc) and query points. Each section is
drawn as a shapely LineString, arcs as 20000 chords round the centre worked out from the chord and radius.
Prints one line per query: the distance along the line from its start to the nearest point, then the
distance from the line, negative when the point lies left of the direction of travel.
"""
import json
import math
import sys

from shapely.geometry import LineString, Point


def section_points(sx, sy, ex, ey, radius):
    if radius == 0:
        return [(sx, sy), (ex, ey)]
    dx, dy = ex - sx, ey - sy
    chord = math.hypot(dx, dy)
    h = math.sqrt(max(radius * radius - chord * chord / 4, 0.0))
    # Clockwise (radius > 0) arcs have their centre right of the chord: (dy, -dx) points right.
    side = 1 if radius > 0 else -1
    cx = (sx + ex) / 2 + side * h * dy / chord
    cy = (sy + ey) / 2 - side * h * dx / chord
    a0 = math.atan2(sy - cy, sx - cx)
    a1 = math.atan2(ey - cy, ex - cx)
    sweep = a1 - a0
    # Clockwise means decreasing mathematical angle.
    if radius > 0:
        while sweep > 0:
            sweep -= 2 * math.pi
    else:
        while sweep < 0:
            sweep += 2 * math.pi
    r = abs(radius)
    n = 20000
    return [(cx + r * math.cos(a0 + sweep * i / n), cy + r * math.sin(a0 + sweep * i / n)) for i in range(n + 1)]


def main(path):
    with open(path) as f:
        cases = json.load(f)
    for case in cases:
        points = []
        for section in case["sections"]:
            part = section_points(*section)
            points.extend(part if not points else part[1:])
        line = LineString(points)
        for x, y in case["queries"]:
            q = Point(x, y)
            s = line.project(q)
            a = line.interpolate(max(s - 1e-4, 0.0))
            b = line.interpolate(min(s + 1e-4, line.length))
            cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)
            d = line.distance(q)
            print(f"{s:.9f} {-d if cross > 0 else d:.9f}")


if __name__ == "__main__":
    main(sys.argv[1])
