#!/usr/bin/python3
"""Reference rows for the EPSG dataset tests, from PROJ's projinfo (Debian proj-bin).

Usage: projinfo_reference.py DATASET [COUNT]
Prints tab-separated rows. "N", code, name: every EPSG system that projinfo --list-crs lists. "D" and
the details of COUNT projected and geographic 2D systems spread over the dataset built by
vek_make_epsg_dataset.py, as projinfo describes them in PROJJSON: code, kind, name, west, south, east,
north (or - when projinfo gives no single box), ellipsoid name, semi-major axis in metres, inverse flattening
(0 for a sphere), first axis unit name, its factor, the axis names and the axis directions (each list joined
by ";"), and the system as projinfo writes it in WKT1:GDAL form on one line.
"""
import concurrent.futures
import json
import sqlite3
import subprocess
import math
import sys

DEFAULT_UNIT_FACTORS = {"metre": 1.0, "degree": math.pi / 180.0, "unity": 1.0}


def describe(code):
    lines = subprocess.run(["projinfo", "-o", "PROJJSON,WKT1:GDAL", "--single-line", f"EPSG:{code}"], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    crs = json.loads(lines[lines.index("PROJJSON:") + 1])
    wkt1 = lines[lines.index("WKT1:GDAL string:") + 1]
    axes = crs["coordinate_system"]["axis"]
    if crs["type"] == "ProjectedCRS":
        kind, base = "projected", crs["base_crs"]
    else:
        kind, base = f"geographic {len(axes)}D", crs
    datum = base.get("datum") or base.get("datum_ensemble")
    ellipsoid = datum["ellipsoid"]
    a = ellipsoid.get("semi_major_axis", ellipsoid.get("radius"))
    if isinstance(a, dict):
        a = a["value"] * a["unit"]["conversion_factor"]
    box = crs.get("bbox")
    bounds = ["-"] * 4 if box is None else [box["west_longitude"], box["south_latitude"],
                                            box["east_longitude"], box["north_latitude"]]
    unit = axes[0]["unit"]
    if isinstance(unit, str):
        # PROJJSON names its default units without a factor.
        unit = {"name": unit, "conversion_factor": DEFAULT_UNIT_FACTORS[unit]}
    return [code, kind, crs["name"], *bounds, ellipsoid["name"], a, ellipsoid.get("inverse_flattening", 0),
            unit["name"], unit["conversion_factor"], ";".join(axis["name"] for axis in axes),
            ";".join(axis["direction"] for axis in axes), wkt1]


def main():
    dataset = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    listing = subprocess.run(["projinfo", "--list-crs",
                              "projected,geographic_2d,geographic_3d,geocentric,vertical,compound,allow_deprecated"],
                             check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        reference, _, name = line.removesuffix(" [deprecated]").partition(" ")
        if reference.startswith("EPSG:"):
            print("N", reference[5:], name.strip('"'), sep="\t")
    db = sqlite3.connect(f"file:{dataset}?mode=ro", uri=True)
    codes = [c for (c,) in db.execute(
        "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind IN "
        "('projected','geographic 2D') ORDER BY coord_ref_sys_code")]
    step = max(1, len(codes) // count)
    chosen = codes[::step][:count]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for row in pool.map(describe, chosen):
            print("D", *row, sep="\t")


if __name__ == "__main__":
    main()
