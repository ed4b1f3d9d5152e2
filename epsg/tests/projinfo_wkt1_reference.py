#!/usr/bin/python3
"""Reference values for the EPSG WKT text tests, from PROJ's projinfo (Debian proj-bin).

Usage: projinfo_wkt1_reference.py crs CODE...    -> code TAB single-line WKT1_GDAL text of each system
       projinfo_wkt1_reference.py helmert CODE... -> code TAB the seven TOWGS84 numbers of each Helmert
                                                    transformation (dx dy dz rx ry rz ds, position vector
                                                    rotations), tab-separated
       projinfo_wkt1_reference.py operation CODE... -> code TAB method TAB source TAB target, then a
                                                    TAB and "parameter=value" for each Helmert value, rate,
                                                    epoch, evaluation point and vertical offset, in metres, arc-seconds and
                                                    parts per million (per year for rates) and years
"""
import json
import math
import subprocess
import sys

ARC_SECOND = math.pi / 648000
# PROJ's rates are per second of its year.
YEAR = 31556925.445
NAMED_UNITS = {"metre": 1.0, "degree": math.pi / 180, "unity": 1.0, "arc-second": ARC_SECOND,
               "parts per million": 1e-6}


def projinfo(*arguments):
    return subprocess.run(["projinfo", *arguments, "-q", "--single-line"], capture_output=True, text=True,
                          check=True).stdout.strip()


def towgs84(code):
    pipeline = projinfo("-k", "operation", f"EPSG:{code}", "-o", "PROJ")
    step = pipeline.split("+proj=helmert", 1)[1].split("+step", 1)[0].split()
    values = dict(item.lstrip("+").split("=", 1) for item in step if "=" in item)
    numbers = [float(values.get(key, 0)) for key in ("x", "y", "z", "rx", "ry", "rz", "s")]
    if values.get("convention") == "coordinate_frame":
        numbers[3:6] = [-x for x in numbers[3:6]]
    return numbers


def in_text_units(code, value, unit):
    """The value in the units the transformation texts write it in."""
    factor = NAMED_UNITS[unit] if isinstance(unit, str) else unit["conversion_factor"]
    kind = "" if isinstance(unit, str) else unit["type"]
    if code == 1047:
        return value
    per_year = YEAR if 1040 <= code <= 1046 else 1.0
    si = value * factor * per_year
    if kind == "AngularUnit" or unit in ("degree", "arc-second"):
        return si / ARC_SECOND
    if kind == "ScaleUnit" or unit in ("unity", "parts per million"):
        return si * 1e6
    return si


def operation(code):
    data = json.loads(subprocess.run(["projinfo", "-k", "operation", f"EPSG:{code}", "-o", "PROJJSON", "-q"],
                                     capture_output=True, text=True, check=True).stdout)
    fields = [data["method"]["id"]["code"], data["source_crs"]["id"]["code"], data["target_crs"]["id"]["code"]]
    for parameter in data.get("parameters", []):
        number = parameter["id"]["code"]
        if 1040 <= number <= 1047 or number in (8603, 8605, 8606, 8607, 8608, 8609, 8610, 8611, 8617, 8618, 8667):
            fields.append(f"{number}={in_text_units(number, parameter['value'], parameter['unit'])!r}")
    return fields


def main():
    kind, codes = sys.argv[1], sys.argv[2:]
    for code in codes:
        if kind == "operation":
            print(code, *operation(code), sep="\t")
        elif kind == "crs":
            print(f"{code}\t{projinfo(f'EPSG:{code}', '-o', 'WKT1_GDAL')}")
        else:
            print(code, *towgs84(code), sep="\t")


if __name__ == "__main__":
    main()
