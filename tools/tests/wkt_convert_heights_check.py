#!/usr/bin/python3
"""Checks the heights of vek_wkt_convert in feet, US survey feet and metres.

usage: wkt_convert_heights_check.py VEK_WKT_CONVERT WKT_FOLDER

Between vertical systems of one datum, alone or as the height part of a compound system, a height in one
unit comes out as the same length in the other, at 0, below the ellipsoid and far below it, and standard
error says nothing: the height is converted whole. Between two datums that nothing joins the unit alone is
converted and standard error says so. A height that is no number is no point.
"""
import os
import subprocess
import sys

program, folder = sys.argv[1], sys.argv[2]
METRES = {"metre": 1.0, "foot": 0.3048, "US survey foot": 1200.0 / 3937.0}


def vertical(unit, datum="EGM96 geoid"):
    return (f'VERT_CS["{datum} height ({unit})",VERT_DATUM["{datum}",2005],UNIT["{unit}",{METRES[unit]!r}],'
            'AXIS["Up",UP]]')


with open(os.path.join(folder, "wgs84.wkt")) as f:
    wgs84 = f.read().strip()
HEIGHTS = [100.0, 0.0, -0.0, -42.5, -7.0e6, 1e-9]
failures = []
for source_unit in METRES:
    for target_unit in METRES:
        for form in ("vertical", "compound"):
            source, target = vertical(source_unit), vertical(target_unit)
            if form == "compound":
                source, target = (f'COMPD_CS["{form}",{wgs84},{v}]' for v in (source, target))
            label = f"{form} {source_unit} to {target_unit}"
            run = subprocess.run([program, source, target], capture_output=True, text=True,
                                 input="".join(f"3 51 {h!r}\n" for h in HEIGHTS) + "3 51 nan\n")
            answers = run.stdout.splitlines()
            expected = [h * METRES[source_unit] / METRES[target_unit] for h in HEIGHTS]
            got = [float(a.split()[2]) for a in answers[:-1]] if len(answers) == len(HEIGHTS) + 1 else []
            if (run.returncode != 1 or len(got) != len(HEIGHTS) or answers[-1] != "Not a point"
                    or any(abs(g - e) > 1e-4 for g, e in zip(got, expected))
                    or run.stderr.splitlines() != [
                        f"vek_wkt_convert: line {len(HEIGHTS) + 1}: 3 51 nan: Not a point: "
                        "the height nan is no finite number"]):
                failures.append(f"{label}: exit {run.returncode}, {answers} against {expected}, {run.stderr!r}")
            print(f"{label}: checked")

# Two datums that nothing joins: the unit alone is converted, and standard error says so.
run = subprocess.run([program, vertical("foot"), vertical("metre", "NGVD29")], input="3 51 100\n",
                     capture_output=True, text=True)
if (run.returncode != 0 or abs(float(run.stdout.split()[2]) - 30.48) > 1e-4
        or "converted from foot to metre alone, not to the datum of NGVD29 height (metre)" not in run.stderr):
    failures.append(f"two datums: exit {run.returncode}, {run.stdout!r}, {run.stderr!r}")
print("two datums: checked")

for failure in failures:
    print("FAILED:", failure)
print(f"{19 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
