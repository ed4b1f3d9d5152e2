#!/usr/bin/python3
"""Builds the tide strategy and source fixtures of the database tests (tides/*.bin) with Python's struct
module, in the archive's encodings: little-endian numbers, bool as one byte, a string as a uint32 length
and its bytes.

Usage: make_tides.py [output folder]; the default is the tides folder beside this script.
"""
import os
import struct
import sys


def i32(v):
    return struct.pack("<i", v)


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def f64(v):
    return struct.pack("<d", v)


def boolean(v):
    return struct.pack("<B", 1 if v else 0)


def string(v):
    raw = v.encode("utf-8")
    return u32(len(raw)) + raw


def strategy_base(name, ident):
    return i32(1) + string(name) + u32(ident)


def with_sources(version, setting_id, setting_value, use_timeout, timeout, sources, closest=None):
    out = i32(version) + i32(setting_id) + f32(setting_value)
    if version == 1:
        out += f32(99.5) + i32(-77)
    out += boolean(use_timeout) + f32(timeout)
    if version == 1:
        out += (boolean(True) + f32(1.25)) * 3
    if closest is not None:
        out += u32(closest)
    return out + u32(len(sources)) + b"".join(u32(s) for s in sources)


def source_base(ident):
    return i32(1) + u32(ident)


FIXTURES = {
    "gauge": strategy_base("Gauge", 5) + with_sources(2, 3, 0.5, True, 45.0, [7, 8]),
    "closest": strategy_base("Closest", 6) + with_sources(2, 4, 1.5, False, 60.0, [9], closest=3),
    "closest_v1": strategy_base("Closest", 6) + with_sources(1, 4, 1.5, False, 60.0, [9], closest=3),
    "file": strategy_base("File", 7) + with_sources(2, -1, 0.0, True, 300.0, [1, 2, 1]),
    "file_v3": strategy_base("File", 7) + with_sources(3, -1, 0.0, True, 300.0, []),
    "computed": strategy_base("Computed", 8) + i32(1) + i32(2) + f32(0.25) + f32(12.0) + i32(3)
    + boolean(True) + f32(30.0) + i32(4),
    "computed_minus2": strategy_base("Computed", 8) + i32(1) + i32(2) + f32(0.25) + f32(12.0) + i32(3)
    + boolean(True) + f32(30.0) + i32(-2),
    "disabled": strategy_base("Disabled", 9) + i32(1),
    "mwlm": strategy_base("MWLM", 10) + i32(1),
    "source_observation": source_base(11) + i32(2) + u32(59)
    + i32(0) + boolean(True) + f64(-2.5) + f64(3.5)
    + i32(2) + boolean(True) + i32(4) + f64(0.75),
    "source_observation_v1": source_base(11) + i32(1) + u32(59),
    "source_observation_v3": source_base(11) + i32(3) + u32(59),
    "source_file": source_base(12) + i32(1) + u32(4) + string("tides/harbour.tid"),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "tides")
    os.makedirs(folder, exist_ok=True)
    for name, data in FIXTURES.items():
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
