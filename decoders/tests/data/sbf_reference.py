#!/usr/bin/python3
"""Reference reader of a Septentrio SBF recording, written from the block layout with the standard library
and numpy (the error ellipse through numpy.linalg.eigh).

Prints one line per block with a valid header and CRC, in stream order: its offset, number and length,
then for the blocks whose fields the decoder hands on:
  4007 PVTGeodetic_V2: latitude, longitude (degrees), height, PVT mode, satellites, reference id, age
  5906 PosCovGeodetic: latitude, longitude and height standard deviations, then the error ellipse's major
       and minor semi-axes and the major axis's direction from north in degrees in [0, 180)
  5938 AttEuler: heading, pitch, roll (degrees)
  5914 ReceiverTime: the six UTC fields and the leap seconds
Bytes that start no valid block are passed over one at a time.
"""
import math
import struct
import sys

import numpy

DEGREES = 57.29577951308232


def crc16_xmodem(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def fields(number, block):
    if number == 4007:
        lat, lon, h = struct.unpack_from("<3d", block, 16)
        mode = block[14]
        sats = block[74]
        ref, age = struct.unpack_from("<HH", block, 76)
        return [repr(lat * DEGREES), repr(lon * DEGREES), repr(h), mode, sats, ref, age]
    if number == 5906:
        lat_var, lon_var, h_var, _, lat_lon = struct.unpack_from("<5f", block, 16)
        values, vectors = numpy.linalg.eigh(numpy.array([[lat_var, lat_lon], [lat_lon, lon_var]]))
        major = vectors[:, 1]
        direction = math.degrees(math.atan2(major[1], major[0])) % 180.0
        return [repr(math.sqrt(v)) for v in (lat_var, lon_var, h_var)] + [
            repr(math.sqrt(abs(values[1]))), repr(math.sqrt(abs(values[0]))), repr(direction)]
    if number == 5938:
        return [repr(v) for v in struct.unpack_from("<3f", block, 20)]
    if number == 5914:
        return list(struct.unpack_from("<7b", block, 14))
    return []


def main(path):
    data = open(path, "rb").read()
    at = 0
    while at + 8 <= len(data):
        if data[at:at + 2] == b"$@":
            crc, block_id, length = struct.unpack_from("<HHH", data, at + 2)
            if 8 <= length <= 4096 and at + length <= len(data) and \
                    crc16_xmodem(data[at + 4:at + length]) == crc:
                number = block_id & 0x1FFF
                block = data[at:at + length]
                print(at, number, length, *fields(number, block))
                at += length
                continue
        at += 1


if __name__ == "__main__":
    main(sys.argv[1])
