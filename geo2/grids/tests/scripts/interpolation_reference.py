#!/usr/bin/python3
"""Reference values of grid interpolation, computed with numpy, for the grid interpolation tests.

Reads one JSON document from the first argument:
  {"columns": n, "values": [...row after row from the south...], "origin": [x, y], "step": [x, y],
   "mask": m, "method": "bilinear" | "spline", "fallback": "bilinear" | "none", "points": [[x, y], ...]}
and prints one line per point: the interpolated value, or "error" where no value can be formed. A node
holding the mask value (within 1e-4) carries no data.

Bilinear cells use the corners that carry data: all four, the triangle of three, or the edge or diagonal
of two within half a cell of it. The spline is Keys' cubic convolution (a = -0.5) over 4 x 4 nodes,
written from its kernel rather than from per-offset weights.
"""
import json
import math
import sys

import numpy as np


def keys_kernel(s, a=-0.5):
    s = abs(s)
    if s <= 1:
        return (a + 2) * s**3 - (a + 3) * s**2 + 1
    if s < 2:
        return a * s**3 - 5 * a * s**2 + 8 * a * s - 4 * a
    return 0.0


class Grid:
    def __init__(self, doc):
        self.columns = doc["columns"]
        self.values = np.array(doc["values"], dtype=float).reshape(-1, self.columns)
        self.rows = self.values.shape[0]
        self.origin = np.array(doc["origin"], dtype=float)
        self.step = np.array(doc["step"], dtype=float)
        self.mask = doc["mask"]

    def valid(self, c, r):
        return 0 <= c < self.columns and 0 <= r < self.rows and abs(self.values[r, c] - self.mask) > 1e-4

    def bilinear(self, x, y):
        upper = self.origin + self.step * np.array([self.columns, self.rows])
        if x < self.origin[0] or y < self.origin[1] or x > upper[0] or y > upper[1]:
            return None
        fx, fy = (np.array([x, y]) - self.origin) / self.step
        c, r = math.floor(fx), math.floor(fy)
        if fx == c and fy == r:
            return self.values[r, c] if self.valid(c, r) else None
        tx, ty = fx - c, fy - r
        corners = {(i, j): self.values[r + j, c + i] for i in (0, 1) for j in (0, 1) if self.valid(c + i, r + j)}
        # Position inside the unit cell and the corners as points of a plane.
        p = np.array([tx, ty])
        if len(corners) == 4:
            w = np.array([(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty])
            return float(w @ np.array([corners[(0, 0)], corners[(1, 0)], corners[(0, 1)], corners[(1, 1)]]))
        if not corners:
            return None
        if len(corners) == 1:
            return next(iter(corners.values()))

        def along(a, b):
            a, b = np.array(a, float), np.array(b, float)
            d = b - a
            # Distance from the line through a and b, in cell units, and the fraction along it.
            distance = abs(np.cross(d, p - a)) / np.linalg.norm(d)
            return distance, np.linalg.norm(p - a) / np.linalg.norm(d)

        def on_line(a, b):
            distance, _ = along(a, b)
            if a[0] != b[0] and a[1] != b[1]:
                # Diagonal: within half a cell measured along one axis.
                if abs((p[0] - a[0]) - (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) > 0.5:
                    return None
                return corners[a] + (corners[b] - corners[a]) * math.sqrt(
                    ((p[0] - a[0]) ** 2 + (p[1] - a[1]) ** 2) / 2)
            if distance > 0.5:
                return None
            t = abs(p[0] - a[0]) if a[1] == b[1] else abs(p[1] - a[1])
            return corners[a] + (corners[b] - corners[a]) * t

        if len(corners) == 2:
            a, b = sorted(corners)
            if (a, b) == ((0, 1), (1, 0)):
                a, b = (0, 1), (1, 0)
            return on_line(a, b)
        missing = ({(0, 0), (1, 0), (0, 1), (1, 1)} - set(corners)).pop()
        opposite = (1 - missing[0], 1 - missing[1])
        # The plane through the three corners serves the half of the cell on their side.
        distance_to_missing = abs(p[0] - missing[0]) + abs(p[1] - missing[1])
        distance_to_opposite = abs(p[0] - opposite[0]) + abs(p[1] - opposite[1])
        if distance_to_opposite < distance_to_missing:
            pts = np.array([[k[0], k[1], 1.0] for k in corners])
            coefficients = np.linalg.solve(pts, np.array(list(corners.values())))
            return float(coefficients @ np.array([tx, ty, 1.0]))
        diagonal = sorted(k for k in corners if k != opposite)
        a, b = diagonal
        if (a, b) == ((0, 1), (1, 0)):
            a, b = (0, 1), (1, 0)
        return on_line(a, b)

    def spline(self, x, y, fallback):
        fx, fy = (np.array([x, y]) - self.origin) / self.step
        c, r = math.floor(fx), math.floor(fy)
        if fx == c and fy == r and 0 <= c < self.columns and 0 <= r < self.rows:
            return self.values[r, c] if self.valid(c, r) else None
        usable = 1 <= fx < self.columns - 2 and 1 <= fy < self.rows - 2
        if usable:
            nodes = [(c + i, r + j) for j in range(-1, 3) for i in range(-1, 3)]
            usable = all(self.valid(i, j) for i, j in nodes)
        if usable:
            total = 0.0
            for i, j in nodes:
                total += keys_kernel(fx - i) * keys_kernel(fy - j) * self.values[j, i]
            return total
        return self.bilinear(x, y) if fallback == "bilinear" else None


def main():
    doc = json.loads(sys.argv[1])
    grid = Grid(doc)
    for x, y in doc["points"]:
        value = grid.spline(x, y, doc.get("fallback", "none")) if doc["method"] == "spline" else grid.bilinear(x, y)
        print("error" if value is None else repr(float(value)))


if __name__ == "__main__":
    main()
