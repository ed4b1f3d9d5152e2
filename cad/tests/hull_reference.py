#!/usr/bin/python3
"""Convex hulls of scipy.spatial.ConvexHull (Qhull): reads point sets, one a line as "x y x y ...";
prints the hull's vertices of each set, counter-clockwise, as "x y x y ..."."""
import sys

import numpy
from scipy.spatial import ConvexHull


def main(path):
    with open(path) as f:
        for line in f:
            points = numpy.array([float(v) for v in line.split()]).reshape(-1, 2)
            hull = ConvexHull(points)
            print(" ".join(repr(float(v)) for i in hull.vertices for v in points[i]))


if __name__ == "__main__":
    main(sys.argv[1])
