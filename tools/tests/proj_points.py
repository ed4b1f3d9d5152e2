#!/usr/bin/python3
"""PROJ's answer and way at each point between two EPSG systems, for the tests of the transform library.

usage: proj_points.py SOURCE_CODE TARGET_CODE "x y" ...

Prints a line a point, the coordinates longitude (or easting) first as pyproj gives them: "x y ballpark" where
PROJ took its ballpark there, "x y transformation" where it took an operation of the dataset (or exact), and
"none" where it gives no answer.
"""
import sys

import pyproj

from proj_ways import proj_ways

source, target = (pyproj.CRS.from_epsg(int(code)) for code in sys.argv[1:3])
points = [tuple(float(v) for v in point.split()[:2]) for point in sys.argv[3:]]
answers, ways = proj_ways(source, target, points)
for answer, way in zip(answers, ways):
    print("none" if answer is None else f"{answer[0]!r} {answer[1]!r} {'ballpark' if way is None else 'transformation'}")
