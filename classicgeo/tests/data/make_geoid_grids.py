#!/usr/bin/python3
"""Writes small geoid grids in the published binary layouts and one text layout, every node holding
height(latitude, longitude) unless it is marked missing, and a copy of a GTX file in the other byte
order. Usage: make_geoid_grids.py OUTPUT_FOLDER [GTX_FILE]"""
import struct
import sys

SOUTH, WEST, LAT_STEP, LON_STEP, ROWS, COLUMNS = 40.0, 10.0, 0.5, 1.0, 3, 4
# (row from the south, column from the west) of the node each layout marks as missing.
MISSING = (1, 2)


def height(lat, lon):
    return 0.5 * lat + 0.125 * lon


def nodes(from_north, mark=False, missing=None):
    """Node heights in file order; with mark, the missing node gives the missing value."""
    rows = range(ROWS - 1, -1, -1) if from_north else range(ROWS)
    for r in rows:
        for c in range(COLUMNS):
            if mark and (r, c) == MISSING:
                yield missing
            else:
                yield height(SOUTH + r * LAT_STEP, WEST + c * LON_STEP)


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def dms(value):
    degrees = int(value)
    minutes = int(round((value - degrees) * 60))
    return struct.pack('<3i', degrees, minutes, 0)


def main():
    out = sys.argv[1]
    north, east = SOUTH + (ROWS - 1) * LAT_STEP, WEST + (COLUMNS - 1) * LON_STEP

    write(out + '/grid.ngs', struct.pack('<4d3i', SOUTH, WEST, LAT_STEP, LON_STEP, ROWS, COLUMNS, 1) +
          b''.join(struct.pack('<f', v) for v in nodes(False)))

    write(out + '/grid.ife',
          b''.join(dms(v) for v in (SOUTH, north, WEST, east, LAT_STEP, LON_STEP)) +
          b''.join(struct.pack('<i', round(v * 1000)) for v in nodes(True)))

    factor = 100.0
    header = struct.pack('<4i2h2hd', int(SOUTH * 3600), int(north * 3600), int(WEST * 3600), int(east * 3600),
                         int(LAT_STEP * 3600), int(LON_STEP * 3600), 0, 0, factor)
    # data size 4, then the fields readers of the layout check: byte order 1 (little-endian), scale 0.
    header += struct.pack('<h', 4) + bytes(14) + struct.pack('<2h', 1, 0)
    header += bytes(80 - len(header))
    # A missing node holds 9999 m, stored like every value: times the factor.
    missing = 9999 * factor
    write(out + '/grid.byn', header + b''.join(struct.pack('<i', round(missing if v is None else v * factor))
                                               for v in nodes(True, mark=True)))

    blank = 1.70141e38
    values = [v for v in nodes(False, True, blank) if v != blank]
    write(out + '/grid.grd', b'DSBB' + struct.pack('<2h6d', COLUMNS, ROWS, WEST, east, SOUTH, north,
                                                   min(values), max(values)) +
          b''.join(struct.pack('<f', v) for v in nodes(False, True, blank)))

    for order, name in (('<', 'little.gtx'), ('>', 'big.gtx')):
        write(out + '/' + name, struct.pack(order + '4d2i', SOUTH, WEST, LAT_STEP, LON_STEP, ROWS, COLUMNS) +
              b''.join(struct.pack(order + 'f', v) for v in nodes(False, True, -88.8888)))

    # Six limits in the file order of "lllldd", split over two lines, then the nodes from the north.
    with open(out + '/grid.lllldd', 'w') as f:
        f.write('%g %g %g\n%g %g %g\n' % (SOUTH, north, WEST, east, LAT_STEP, LON_STEP))
        for i, v in enumerate(nodes(True)):
            f.write('%.4f%s' % (v, '\n' if i % COLUMNS == COLUMNS - 1 else ' '))

    if len(sys.argv) > 2:
        with open(sys.argv[2], 'rb') as f:
            data = f.read()
        little = struct.unpack('<i', data[32:36])[0] >> 16 == 0 and struct.unpack('<i', data[36:40])[0] >> 16 == 0
        source, target = ('<', '>') if little else ('>', '<')
        south, west, dlat, dlon, rows, columns = struct.unpack(source + '4d2i', data[:40])
        count = rows * columns
        values = struct.unpack(source + '%df' % count, data[40:40 + 4 * count])
        write(out + '/swapped.gtx', struct.pack(target + '4d2i', south, west, dlat, dlon, rows, columns) +
              struct.pack(target + '%df' % count, *values))


main()
