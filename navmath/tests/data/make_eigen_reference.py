#!/usr/bin/python3
"""Reference eigenvalues and eigenvectors of random symmetric matrices from numpy.linalg.eigh.

Writes eigen_reference.txt: one line per matrix,
  kind n  packed[n(n+1)/2]  values[n] (descending)  vectors[n*n] (row k = eigenvector of value k)
packed is the lower triangle row by row (xx, xy, yy, xz, yz, zz). kind "cov" is a covariance
(positive definite, as the ellipse class takes it), kind "sym" a general symmetric matrix.
Run with Debian's interpreter: /usr/bin/python3 make_eigen_reference.py
"""
import sys

import numpy as np


def packed(a):
    n = a.shape[0]
    return [a[i, j] for i in range(n) for j in range(i + 1)]


def line(kind, a):
    w, v = np.linalg.eigh(a)
    order = np.argsort(w)[::-1]
    w = w[order]
    v = v[:, order].T
    fields = [kind, str(a.shape[0])] + [repr(float(x)) for x in packed(a) + list(w) + list(v.flatten())]
    return " ".join(fields) + "\n"


def main():
    rng = np.random.default_rng(20261213)
    with open("eigen_reference.txt", "w") as out:
        out.write("# numpy %s, made by make_eigen_reference.py\n" % np.__version__)
        for n in (2, 3):
            for _ in range(100):
                b = rng.uniform(-3.0, 3.0, size=(n, n))
                out.write(line("cov", b @ b.T + 0.01 * np.eye(n)))
            for _ in range(100):
                b = rng.uniform(-1.0, 1.0, size=(n, n))
                out.write(line("sym", (b + b.T) / 2.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
