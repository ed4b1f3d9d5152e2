#!/usr/bin/python3
"""Heights at positions from scipy.spatial.Delaunay (Debian python3-scipy, Qhull): find_simplex, then
linear interpolation with the barycentric weights of the triangle's transform. Reads a file of
little-endian doubles x, y, z (the points) and one of x, y (the positions); runs twice, on the coordinates
with the first point's position taken off (as a user who knows Qhull runs it) and on the raw coordinates,
and prints for each "LABEL DELAUNAY_CPU_S FIND_AND_INTERPOLATE_CPU_S TRIANGLES". The heights of the first
run go to the third file as doubles, NaN outside the triangulation. The caller holds the numeric libraries
to one thread."""
import sys
import time

import numpy
from scipy.spatial import Delaunay


def heights(points, z, positions):
    cpu = time.process_time()
    triangulation = Delaunay(points)
    linked = time.process_time() - cpu
    cpu = time.process_time()
    simplex = triangulation.find_simplex(positions)
    inside = simplex >= 0
    transform = triangulation.transform[simplex[inside]]
    partial = numpy.einsum("ijk,ik->ij", transform[:, :2], positions[inside] - transform[:, 2])
    weights = numpy.c_[partial, 1.0 - partial.sum(axis=1)]
    found = numpy.full(len(positions), numpy.nan)
    found[inside] = (z[triangulation.simplices[simplex[inside]]] * weights).sum(axis=1)
    looked_up = time.process_time() - cpu
    return linked, looked_up, len(triangulation.simplices), found


def main(points_path, positions_path, heights_path):
    data = numpy.fromfile(points_path, dtype="<f8").reshape(-1, 3)
    positions = numpy.fromfile(positions_path, dtype="<f8").reshape(-1, 2)
    offset = data[0, :2].copy()
    linked, looked_up, triangles, found = heights(data[:, :2] - offset, data[:, 2], positions - offset)
    found.astype("<f8").tofile(heights_path)
    print("offset_removed", repr(linked), repr(looked_up), triangles)
    linked, looked_up, triangles, _ = heights(data[:, :2], data[:, 2], positions)
    print("raw_utm", repr(linked), repr(looked_up), triangles)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
