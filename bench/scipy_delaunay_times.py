#!/usr/bin/python3
"""CPU and wall seconds of scipy.spatial.Delaunay (Debian python3-scipy, Qhull) over the points of a file
of little-endian doubles x, y, z, on the coordinates with the first point's position taken off (as a user
who knows Qhull runs it) and on the raw ones: prints "LABEL CPU_SECONDS WALL_SECONDS TRIANGLES" for each,
labels offset_removed and raw_utm. The caller runs it with the numeric libraries held to one thread, so
that the CPU figure counts no idle helper threads."""
import sys
import time

import numpy
from scipy.spatial import Delaunay


def main(path):
    points = numpy.fromfile(path, dtype="<f8").reshape(-1, 3)[:, :2]
    for label, coordinates in (("offset_removed", points - points[0]), ("raw_utm", points)):
        cpu, wall = time.process_time(), time.perf_counter()
        triangles = Delaunay(coordinates)
        cpu, wall = time.process_time() - cpu, time.perf_counter() - wall
        print(label, repr(cpu), repr(wall), len(triangles.simplices))


if __name__ == "__main__":
    main(sys.argv[1])
