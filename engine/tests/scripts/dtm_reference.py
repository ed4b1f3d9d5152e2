#!/usr/bin/python3
"""Reference DTM for the engine's DTM tests, from scipy and matplotlib.

Usage: dtm_reference.py SEED COUNT SIZE INTERVAL REFERENCE

Draws COUNT random points (numpy, seeded) over [0, SIZE] x [0, SIZE] with a height, and prints
  v x y z                    every point, in order
  t a b c                    every triangle of scipy.spatial.Delaunay (Qhull), as point indices
  q x y value                query positions with scipy.interpolate.LinearNDInterpolator's value (nan outside)
  c level x1 y1 x2 y2 ...    every contour line of matplotlib's tricontour on the same triangles, at every
                             multiple of INTERVAL from REFERENCE within the heights
"""
import sys

import numpy as np
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from matplotlib.tri import Triangulation
from scipy.interpolate import LinearNDInterpolator
from scipy.spatial import Delaunay

seed, count, size = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
interval, reference = float(sys.argv[4]), float(sys.argv[5])
rng = np.random.default_rng(seed)
xy = rng.uniform(0.0, size, (count, 2))
z = rng.uniform(-20.0, 30.0, count)

delaunay = Delaunay(xy)
for (x, y), h in zip(xy, z):
    print(f"v {float(x)!r} {float(y)!r} {float(h)!r}")
for a, b, c in delaunay.simplices:
    print(f"t {a} {b} {c}")

queries = rng.uniform(-0.1 * size, 1.1 * size, (300, 2))
for (x, y), h in zip(queries, LinearNDInterpolator(delaunay, z)(queries)):
    print(f"q {float(x)!r} {float(y)!r} {float(h)!r}")

first = np.ceil((z.min() - reference) / interval)
levels = [reference + k * interval for k in np.arange(first, np.floor((z.max() - reference) / interval) + 1)]
contours = plt.tricontour(Triangulation(xy[:, 0], xy[:, 1], delaunay.simplices), z, levels=levels)
for level, lines in zip(contours.levels, contours.allsegs):
    for line in lines:
        print("c " + " ".join(repr(float(v)) for v in [level, *line.ravel()]))
