#!/usr/bin/python3
"""Decodes the record of the target block (type 89) as vek_read_blocks does, independently of the packer.

Usage: read_target_block.py <file holding the record's bytes>

Prints the 28-byte header, then one line per packed target: its id, kind and attributes in the order packed,
each as id:value. The value's form comes from the program's attribute-type table.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from vek_read_blocks import targets  # noqa: E402


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(targets(f.read()))
