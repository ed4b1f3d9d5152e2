"""Reference decoder of an ANPP recording, written from the packet layout with the standard library only.

Prints one line per packet whose header and CRC are valid: its index, id and data length, and for the
vessel state packet (id 20, either form) latitude, longitude (degrees), height, roll, pitch and heading
(degrees, heading in [0, 360)). A trailing packet cut by the end of the recording is not printed.
"""
import math
import struct
import sys

DEGREES = 57.29577951308232


def crc16_ccitt_false(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def main(path):
    data = open(path, "rb").read()
    at = 0
    index = 0
    while at + 5 <= len(data):
        lrc, packet_id, length, crc = struct.unpack_from("<BBBH", data, at)
        if sum(data[at:at + 5]) % 256 != 0:
            sys.exit("bad header LRC at %d" % at)
        if at + 5 + length > len(data):
            break
        body = data[at + 5:at + 5 + length]
        if crc16_ccitt_false(body) != crc:
            sys.exit("bad CRC at %d" % at)
        fields = [str(index), str(packet_id), str(length)]
        if packet_id == 20 and length in (100, 116):
            # The short form has 16-bit status words, so its later fields start 4 bytes earlier.
            shift = 0 if length == 116 else -4
            lat, lon, height = struct.unpack_from("<3d", body, 16 + shift)
            roll, pitch, heading = struct.unpack_from("<3f", body, 68 + shift)
            heading = math.fmod(heading * DEGREES, 360.0)
            if heading < 0.0:
                heading += 360.0
            values = [lat * DEGREES, lon * DEGREES, height, roll * DEGREES, pitch * DEGREES, heading]
            fields += [repr(v) for v in values]
        print(" ".join(fields))
        at += 5 + length
        index += 1


if __name__ == "__main__":
    main(sys.argv[1])
