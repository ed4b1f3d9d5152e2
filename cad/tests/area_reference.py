#!/usr/bin/python3
"""Boolean operations, containment and mitred buffers of GEOS through shapely, over the cases of a JSON file.

Each case holds a subject and a clip (lists of rings of [x, y] points, read by the even-odd rule: the
area is the exclusive or of the rings' polygons), query points and a buffer distance. Prints one line per case: the areas of the
union, the intersection, the difference (subject minus clip) and the exclusive or, the area of the
subject buffered by the distance with mitred joins, then one 0/1 a point telling whether the subject
contains it and one whether the union contains it.
"""
import functools
import json
import sys

from shapely.geometry import Point, Polygon


def polygon(rings):
    return functools.reduce(lambda area, ring: area.symmetric_difference(Polygon(ring)), rings[1:],
                            Polygon(rings[0]))


def main(path):
    with open(path) as f:
        cases = json.load(f)
    for case in cases:
        subject = polygon(case["subject"])
        clip = polygon(case["clip"])
        union = subject.union(clip)
        buffered = subject.buffer(case["offset"], join_style=2, mitre_limit=1e9)
        values = [union.area, subject.intersection(clip).area, subject.difference(clip).area,
                  subject.symmetric_difference(clip).area, buffered.area]
        fields = [repr(v) for v in values]
        points = [Point(p) for p in case["points"]]
        fields += ["1" if subject.contains(p) else "0" for p in points]
        fields += ["1" if union.contains(p) else "0" for p in points]
        print(" ".join(fields))


if __name__ == "__main__":
    main(sys.argv[1])
