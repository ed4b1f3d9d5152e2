#!/usr/bin/python3
"""Writes a project settings file (the little-endian MFC archive the suite's console writes) for the tests.

usage: make_project_settings.py OUT VERSION [NAME=VALUE ...]

The rows, in file order: version byte; project root, second root, reserved, geodetic database file name
(counted texts); folder mask (int32); user (counted text); record values A to N (int32); record texts 1, 3
and 2 (260 bytes each); the range table (35 entries of int32 value, 4 padding bytes, float64 low, float64
high, 260 text bytes, 4 padding bytes); survey type (260 bytes); description (2048 bytes); from version 9
record value O (int32); from version 10 the 16-byte project identifier; from version 11 the job number
(counted text).

NAME=VALUE overrides: a record value letter A to O with an integer, root, user or job with a text, mask with
the folder mask (0x... allowed), and
huge_root=1 to announce a project root of nearly 4 GiB that the file does not hold.
"""
import struct
import sys

VALUES = "ABCDEFGHIJKLMN"
# In range, and other than the defaults after a reset, so that a row read from the wrong place shows.
SAMPLE_VALUES = dict(A=0, B=1, C=0, D=3, E=14, F=3, G=0, H=1, I=3, J=12, K=-7, L=2, M=-12, N=0, O=42)


def counted(text: bytes) -> bytes:
    if len(text) < 255:
        return struct.pack("<B", len(text)) + text
    if len(text) < 0xFFFE:
        return struct.pack("<BH", 255, len(text)) + text
    return struct.pack("<BHI", 255, 0xFFFF, len(text)) + text


def fixed(text: bytes, size: int) -> bytes:
    return text.ljust(size, b"\0")


def build(version: int, overrides: dict) -> bytes:
    values = dict(SAMPLE_VALUES)
    for key, value in overrides.items():
        if key in values:
            values[key] = int(value)
    root = overrides.get("root", "/survey/root").encode("cp1252")
    user = overrides.get("user", "Ren\u00e9e").encode("cp1252")
    job = overrides.get("job", "J-2026").encode("cp1252")

    out = struct.pack("<B", version)
    if overrides.get("huge_root") == "1":
        return out + struct.pack("<BHI", 255, 0xFFFF, 0xFFFFFFF0) + b"short"
    out += counted(root)
    out += counted(b"s" * 300)  # second root in the 16-bit length form
    out += counted(b"reserved")
    out += counted(b"geodetic.gdb")
    out += struct.pack("<i", int(overrides.get("mask", "0x0710A85B"), 0))
    out += counted(user)
    out += b"".join(struct.pack("<i", values[v]) for v in VALUES)
    out += fixed(b"text one", 260) + fixed(b"text three", 260) + fixed(b"text two", 260)
    for entry in range(35):
        out += struct.pack("<iIdd", entry, 0, -entry, entry + 0.5)
        out += fixed(b"range %d" % entry, 260) + struct.pack("<I", 0)
    out += fixed(b"Harbour", 260)
    out += fixed(b"Quay wall", 2048)
    if version >= 9:
        out += struct.pack("<i", values["O"])
    if version >= 10:
        out += bytes(range(1, 17))
    if version >= 11:
        out += counted(job)
    return out


def main() -> None:
    path, version = sys.argv[1], int(sys.argv[2])
    overrides = dict(arg.split("=", 1) for arg in sys.argv[3:])
    with open(path, "wb") as out:
        out.write(build(version, overrides))


if __name__ == "__main__":
    main()
