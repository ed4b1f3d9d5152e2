#!/usr/bin/python3
"""Reference TIN for the triangulation and TIN shift tests, from scipy.

Usage: tin_reference.py SEED COUNT X0 X1 Y0 Y1

Draws COUNT random points (numpy, seeded) over [X0, X1] x [Y0, Y1] with a value in z, and prints
  v x y z        every point, in order
  t a b c        every triangle of scipy.spatial.Delaunay (Qhull), as point indices
  q x y value    query positions with scipy.interpolate.LinearNDInterpolator's value (nan outside)
"""
import sys

import numpy as np
from scipy.interpolate import LinearNDInterpolator
from scipy.spatial import Delaunay

seed, count = int(sys.argv[1]), int(sys.argv[2])
x0, x1, y0, y1 = (float(v) for v in sys.argv[3:7])
rng = np.random.default_rng(seed)
xy = np.column_stack((rng.uniform(x0, x1, count), rng.uniform(y0, y1, count)))
z = rng.uniform(-60.0, 80.0, count)

for (x, y), h in zip(xy, z):
    print(f"v {float(x)!r} {float(y)!r} {float(h)!r}")
for a, b, c in Delaunay(xy).simplices:
    print(f"t {a} {b} {c}")

queries = np.column_stack((rng.uniform(x0, x1, 200), rng.uniform(y0, y1, 200)))
values = LinearNDInterpolator(xy, z)(queries)
for (x, y), h in zip(queries, values):
    print(f"q {float(x)!r} {float(y)!r} {float(h)!r}")
