#!/usr/bin/python3
"""CPU seconds of scipy.spatial.Delaunay (Debian python3-scipy, Qhull) over the points of a file of
little-endian doubles x, y, z: prints "delaunay SECONDS TRIANGLES"."""
import sys
import time

import numpy
from scipy.spatial import Delaunay


def main(path):
    points = numpy.fromfile(path, dtype="<f8").reshape(-1, 3)[:, :2]
    start = time.process_time()
    triangles = Delaunay(points)
    seconds = time.process_time() - start
    print("delaunay", repr(seconds), len(triangles.simplices))


if __name__ == "__main__":
    main(sys.argv[1])
