#!/usr/bin/python3
"""Reads an IPC buffer the way the controlling process sees it, with nothing but the standard library.

Usage: read_ipc_buffer.py <buffer name>

The named objects live in /dev/shm/vek.<uid>.<name>; the first 4096 bytes of each file hold the
object's kind and holders, and the segment's bytes follow. Prints one line per value:
management record, buffer header, every block descriptor and every block's data in hex.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from vek_read_blocks import segment  # noqa: E402


def main(name):
    size, generation = struct.unpack("<II", segment(name + "_MNGT")[:8])
    print("management size=%d generation=%d" % (size, generation))
    data = segment("%s_%d" % (name, generation))
    assert len(data) == size
    count, changes, day, seconds = struct.unpack_from("<IIi4xd", data, 0)
    print("header blocks=%d changes=%d day=%d seconds=%r" % (count, changes, day, seconds))
    start = 24 + 56 * count
    for i in range(count):
        (btype, bsize, bchanges, zero0, bday, bseconds, records, write, record_size, flags, offset,
         zero1) = struct.unpack_from("<iIII i4xd IIIIII", data, 24 + 56 * i)
        assert zero0 == 0 and zero1 == 0
        print("block %d type=%d size=%d changes=%d day=%d seconds=%r records=%d write=%d record_size=%d "
              "flags=%d offset=%d" % (i, btype, bsize, bchanges, bday, bseconds, records, write, record_size,
                                      flags, offset))
        print("data %d %s" % (i, data[start + offset:start + offset + bsize].hex()))
    assert start + sum(struct.unpack_from("<I", data, 24 + 56 * i + 4)[0] for i in range(count)) == size


if __name__ == "__main__":
    main(sys.argv[1])
