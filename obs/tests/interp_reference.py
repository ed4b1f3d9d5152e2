#!/usr/bin/python3
"""numpy.interp over a series: reads "t v" lines, a blank line, then one query time a line; prints the values."""
import sys

import numpy


def main(path):
    with open(path) as f:
        series, queries = f.read().split("\n\n")
    t, v = numpy.loadtxt(series.splitlines(), unpack=True)
    for value in numpy.interp(numpy.loadtxt(queries.split()), t, v):
        print(repr(float(value)))


if __name__ == "__main__":
    main(sys.argv[1])
