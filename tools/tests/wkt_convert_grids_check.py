#!/usr/bin/python3
"""Checks how vek_wkt_convert takes the grid files of EPSG transformations, against PROJ (Debian proj-bin
9.1: cct and cs2cs) on the grids of Debian's proj-data.

usage: wkt_convert_grids_check.py VEK_WKT_CONVERT WKT_FOLDER

- DHDN to ETRS89 (EPSG 4314 to 4258) goes through EPSG 15948 and BETA2007.gsb from the default grid folder
  and agrees with cct's hgridshift on the same file to 1e-8 degrees (1 mm).
- NTF to RGF93 v1 (EPSG 4275 to 4171) agrees with cs2cs, which takes ntf_r93.gsb, to 1 mm on 20 points in
  France.
- ETRF97 (EPSG 9066), a member of the ETRS89 ensemble, to DHDN goes through ETRS89's grid BETA2007.gsb,
  as cs2cs runs the member as its ensemble, and agrees with cs2cs to 1e-8 degrees both ways.
- Where the grid is in no folder the tool names the file and the folders it looked in on standard error
  and converts through the Helmert shift PROJ takes without the grid, and says which.
The dataset is built from Debian's proj.db by the EPSG tests' builder.
"""
import os
import random
import subprocess
import sys

from grid_scratch import dataset, empty_grids, environment, rows

program, folder = sys.argv[1], sys.argv[2]
PROJ_DATA = "/usr/share/proj"

GERMANY = [(10.0, 51.0), (6.5, 49.5), (13.5, 54.5), (8.25, 47.9), (12.1, 50.3)]
random.seed(4275)
FRANCE = [(round(random.uniform(-1.5, 7.0), 6), round(random.uniform(43.5, 50.5), 6)) for _ in range(20)]


def wkt(name):
    return "@" + os.path.join(folder, name + ".wkt")


def run(options, source, target, points):
    text = "".join(f"{x!r} {y!r}\n" for x, y in points)
    return subprocess.run([program, "--epsg", dataset, *options, wkt(source), wkt(target)], input=text,
                          capture_output=True, text=True, env=environment)


def reference(command, points):
    out = subprocess.run(command, input="".join(f"{x!r} {y!r} 0 0\n" for x, y in points), capture_output=True,
                         text=True, check=True).stdout
    return [tuple(float(v) for v in line.split()[:2]) for line in out.splitlines() if line.strip()]


failures = []


def compare(label, got, expected, tolerance=1e-8):
    if len(got) != len(expected):
        failures.append(f"{label}: {len(got)} results for {len(expected)} points")
        return
    for g, e in zip(got, expected):
        if g is None or max(abs(g[0] - e[0]), abs(g[1] - e[1])) > tolerance:
            failures.append(f"{label}: gave {g}, PROJ {e}")
    print(f"{label}: {len(got)} points checked")


# DHDN to ETRS89 with BETA2007.gsb from the default folder.
dhdn = run([], "dhdn", "etrs89", GERMANY)
if dhdn.returncode != 0:
    failures.append(f"DHDN to ETRS89: exit {dhdn.returncode}: {dhdn.stderr}")
compare("DHDN to ETRS89 through BETA2007.gsb", rows(dhdn.stdout),
        reference(["cct", "-d", "12", "+proj=hgridshift", "+grids=" + os.path.join(PROJ_DATA, "BETA2007.gsb")],
                  GERMANY))

# NTF to RGF93 v1 as cs2cs does it, with ntf_r93.gsb.
ntf = run([], "ntf", "rgf93", FRANCE)
if ntf.returncode != 0:
    failures.append(f"NTF to RGF93: exit {ntf.returncode}: {ntf.stderr}")
# cs2cs takes EPSG's geographic systems in latitude, longitude order.
compare("NTF to RGF93 through ntf_r93.gsb", rows(ntf.stdout),
        [(x, y) for y, x in reference(["cs2cs", "-f", "%.12f", "EPSG:4275", "EPSG:4171"],
                                      [(y, x) for x, y in FRANCE])])

# A member of ETRS89 to DHDN and back through the ensemble's grid, which the member has none of its own for.
# Where a state's grid that PROJ would take through ETRS89 is missing (HeTa2010.gsb in Hesse), standard error
# names it and what stands in, and says nothing else.
for source, target, codes in (("etrf97", "dhdn", ("EPSG:9066", "EPSG:4314")),
                              ("dhdn", "etrf97", ("EPSG:4314", "EPSG:9066"))):
    member = run([], source, target, GERMANY)
    said = [line for line in member.stderr.splitlines()
            if "needs the grid file" not in line and "instead, as PROJ does without the grid" not in line]
    if member.returncode != 0 or said:
        failures.append(f"{source} to {target}: exit {member.returncode}: {member.stderr}")
    compare(f"{source} to {target} through BETA2007.gsb", rows(member.stdout),
            [(x, y) for y, x in reference(["cs2cs", "-f", "%.12f", *codes], [(y, x) for x, y in GERMANY])])

# Without the grid: the file and the folders named, and the points converted by the Helmert shift PROJ takes
# without it, which standard error names.
missing = run(["--grids", empty_grids], "dhdn", "etrs89", GERMANY)
if (missing.returncode != 0 or None in rows(missing.stdout) or "BETA2007.gsb" not in missing.stderr
        or empty_grids not in missing.stderr or "converting with EPSG:" not in missing.stderr):
    failures.append(f"a missing grid: exit {missing.returncode}, {missing.stdout!r}, {missing.stderr!r}")
# The grid folder may also come from the environment.
moved = subprocess.run([program, "--epsg", dataset, wkt("dhdn"), wkt("etrs89")], input="10 51\n",
                       capture_output=True, text=True, env=dict(environment, VEK_GRID_FOLDER=empty_grids))
if moved.returncode != 0 or empty_grids not in moved.stderr:
    failures.append(f"VEK_GRID_FOLDER: exit {moved.returncode}, {moved.stderr!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
