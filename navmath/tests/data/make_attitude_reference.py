#!/usr/bin/python3
"""Reference attitude matrices and Euler angles from scipy.spatial.transform.Rotation.

Writes attitude_reference.txt: one line per case,
  type lock roll pitch heading  m00 m01 m02 m10 m11 m12 m20 m21 m22  roll' pitch' heading'
angles in degrees; the primed angles are scipy's recovery from its own matrix. lock = 1 marks a
middle angle of exactly +-90 degrees, where scipy sets its third angle to 0.
Run with Debian's interpreter: /usr/bin/python3 make_attitude_reference.py
"""
import sys
import warnings

import numpy as np
import scipy
from scipy.spatial.transform import Rotation

# Attitude type -> scipy intrinsic sequence and the order of (roll, pitch, -heading) in it.
SEQUENCES = {
    0: ("ZXY", ("h", "p", "r")),
    1: ("ZYX", ("h", "r", "p")),
    2: ("YXZ", ("r", "p", "h")),
    3: ("XYZ", ("p", "r", "h")),
}
MIDDLE = {0: "p", 1: "r", 2: "p", 3: "r"}


def case(out, t, r, p, h, lock):
    seq, order = SEQUENCES[t]
    value = {"r": r, "p": p, "h": -h}
    rot = Rotation.from_euler(seq, [value[k] for k in order], degrees=True)
    m = rot.as_matrix()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        back = rot.as_euler(seq, degrees=True)
    got = dict(zip(order, back))
    fields = [t, lock, r, p, h] + list(m.flatten()) + [got["r"], got["p"], -got["h"]]
    out.write(" ".join(repr(float(x)) if isinstance(x, float) or hasattr(x, "dtype") else str(x)
                       for x in fields) + "\n")


def main():
    rng = np.random.default_rng(20261213)
    with open("attitude_reference.txt", "w") as out:
        out.write("# scipy %s, numpy %s, made by make_attitude_reference.py\n" % (scipy.__version__, np.__version__))
        for t in range(4):
            for _ in range(200):
                outer = rng.uniform(-179.0, 179.0)
                middle = rng.uniform(-89.0, 89.0)
                h = rng.uniform(0.0, 359.0)
                r, p = (outer, middle) if MIDDLE[t] == "p" else (middle, outer)
                case(out, t, float(r), float(p), float(h), 0)
            for middle in (89.5, -89.5, 89.9, -89.9, 89.95, -89.95, 89.99, -89.99):
                outer = float(rng.uniform(-179.0, 179.0))
                h = float(rng.uniform(0.0, 359.0))
                r, p = (outer, middle) if MIDDLE[t] == "p" else (middle, outer)
                case(out, t, r, p, h, 0)
            for middle in (90.0, -90.0):
                outer = float(rng.uniform(-179.0, 179.0))
                h = float(rng.uniform(0.0, 359.0))
                r, p = (outer, middle) if MIDDLE[t] == "p" else (middle, outer)
                case(out, t, r, p, h, 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
