#!/usr/bin/python3
"""Reference conversions from Python's own codecs for the code-page tests.

Prints one line per byte 01..FF: "byte", the byte, its character as UTF-16LE and as UTF-8 (hex), or
"-" twice where Python's cp1252 codec leaves the byte undefined. Then one line per non-empty line of
the corpus file given as argument: "text", the line as UTF-8, as Windows-1252 with "?" for characters
the code page lacks, and as UTF-16LE (hex).
"""
import sys

for b in range(1, 256):
    try:
        s = bytes([b]).decode("cp1252")
        print("byte", f"{b:02x}", s.encode("utf-16-le").hex(), s.encode("utf-8").hex())
    except UnicodeDecodeError:
        print("byte", f"{b:02x}", "-", "-")

with open(sys.argv[1], encoding="utf-8") as corpus:
    for line in corpus.read().splitlines():
        if line:
            print("text", line.encode("utf-8").hex(), line.encode("cp1252", "replace").hex(),
                  line.encode("utf-16-le").hex())
