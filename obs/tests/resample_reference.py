#!/usr/bin/python3
"""Reference values of the amplitude resampling and the interpolate map, from numpy.interp.

Usage: resample_reference.py resample <count> <v0,v1,...>
       resample_reference.py line <count> <v0,v1,...>
       resample_reference.py interp <k0,k1,...> <v0,v1,...> <x0,x1,...>

resample: the values read off the piecewise-linear line through (i, value i) at count positions 0, step,
2 step, ..., step = (n - 1) / (count - 1), the positions accumulated in single precision as the resampler
does, and the last value kept. line: the same line read at count evenly spaced positions from the first value to the last. interp: the line through the keys and values at each x, the end values beyond the keys.
Prints one value per line with nine significant digits.
"""
import sys

import numpy


def floats(text):
    return [float(v) for v in text.split(",")]


def main(args):
    if args[0] == "resample":
        count, values = int(args[1]), floats(args[2])
        step = numpy.float32(len(values) - 1) / numpy.float32(count - 1)
        positions, x = [], numpy.float32(0)
        for _ in range(count):
            positions.append(float(x))
            x = numpy.float32(x + step)
        result = numpy.interp(positions, range(len(values)), values)
        result[-1] = values[-1]
    elif args[0] == "line":
        count, values = int(args[1]), floats(args[2])
        result = numpy.interp(numpy.linspace(0, len(values) - 1, count), range(len(values)), values)
    else:
        result = numpy.interp(floats(args[3]), floats(args[1]), floats(args[2]))
    for value in result:
        print("%.9g" % value)


if __name__ == "__main__":
    main(sys.argv[1:])
