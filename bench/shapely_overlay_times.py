#!/usr/bin/python3
"""Seconds per union, intersection and difference of GEOS through shapely on the two lobed rings of
bench_cad_areas (the same formula), for a vertex count: prints "union SECONDS", one operation a line."""
import math
import sys
import time

from shapely.geometry import Polygon


def lobed_ring(n, cx, cy, radius, phase):
    """n vertices of r = radius * (1 + 0.3 sin(25 t + phase)) around (cx, cy), counter-clockwise."""
    points = []
    for i in range(n):
        t = 2.0 * math.pi * i / n
        r = radius * (1.0 + 0.3 * math.sin(25.0 * t + phase))
        points.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return Polygon(points)


def seconds_per_call(operation):
    calls, start = 0, time.perf_counter()
    while True:
        operation()
        calls += 1
        elapsed = time.perf_counter() - start
        if elapsed >= 0.5 and calls >= 3:
            return elapsed / calls


def main(n):
    a = lobed_ring(n, 0.0, 0.0, 1.0, 0.0)
    b = lobed_ring(n, 0.3, 0.2, 0.9, 1.0)
    for name, operation in (("union", a.union), ("intersection", a.intersection), ("difference", a.difference)):
        print(name, repr(seconds_per_call(lambda: operation(b))))


if __name__ == "__main__":
    main(int(sys.argv[1]))
