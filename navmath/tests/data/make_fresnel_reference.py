#!/usr/bin/python3
"""Reference Fresnel integrals from scipy.special.fresnel.

Writes fresnel_reference.txt: one line per argument, "x C(x) S(x)", with
C(x) = integral of cos(pi t^2 / 2) and S(x) = integral of sin(pi t^2 / 2) from 0 to x.
Run with Debian's interpreter: /usr/bin/python3 make_fresnel_reference.py
"""
import sys

import numpy as np
import scipy
from scipy.special import fresnel


def main():
    rng = np.random.default_rng(20261213)
    xs = list(np.linspace(-12.0, 12.0, 481)) + list(rng.uniform(-3.0, 3.0, 200))
    xs += [0.0, 1.6, -1.6, np.nextafter(1.6, 0.0), 1e-8, 40.0]
    with open("fresnel_reference.txt", "w") as out:
        out.write("# scipy %s, made by make_fresnel_reference.py\n" % scipy.__version__)
        for x in xs:
            s, c = fresnel(x)
            out.write("%r %r %r\n" % (float(x), float(c), float(s)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
