#!/usr/bin/python3
"""Decodes a target file on its own, from the attribute-type table the file carries, and prints it.

Usage: target_file_reader.py FILE
Prints "table <rows>", then per target "target <id> kind <kind> attributes <count>" and one line
"<id>=<value>" per attribute: integers in decimal, doubles with 17 significant digits, truth values as 0
or 1, texts as they are, pairs as "a,b". Raises on any byte left over or missing.
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from("<" + fmt, data, at)
        at += struct.calcsize("<" + fmt)
        return values

    zero, rows = take("HH")
    assert zero == 0
    types = dict(take("HH") for _ in range(rows))
    print("table %d" % rows)
    (count,) = take("i")
    for _ in range(count):
        ident, length = take("ii")
        end = at + length
        rid, kind, attributes = take("iHH")
        assert rid == ident
        print("target %d kind %d attributes %d" % (rid, kind, attributes))
        for _ in range(attributes):
            (aid,) = take("H")
            code = types[aid]
            if code == 2:
                value = "%d" % take("B")[0]
            elif code == 3:
                value = "%d" % take("i")[0]
            elif code == 10:
                value = "%.17g" % take("d")[0]
            elif code == 11:
                (n,) = take("i")
                value = data[at:at + n].decode("latin-1")
                at += n
            elif code == 17:
                value = "%.17g,%.17g" % take("dd")
            else:
                raise ValueError("type code %d is never written" % code)
            print("%d=%s" % (aid, value))
        assert at == end, "record length"
    assert at == len(data), "bytes left over"


if __name__ == "__main__":
    main()
