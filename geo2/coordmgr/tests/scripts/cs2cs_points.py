#!/usr/bin/python3
"""Reference conversions for the coordinate manager tests, computed by PROJ's cs2cs.

Usage: cs2cs_points.py "<source definition>" "<target definition>" x,y,z [x,y,z ...]
Prints one line per point: the target's x y z as cs2cs gives them (degrees or metres).
"""
import subprocess
import sys


def main():
    source, target, *points = sys.argv[1:]
    text = "".join(p.replace(",", " ") + "\n" for p in points)
    args = ["cs2cs", "-f", "%.9f"] + source.split() + ["+to"] + target.split()
    out = subprocess.run(args, input=text, capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        print(" ".join(line.split()[:3]))


if __name__ == "__main__":
    main()
