#!/usr/bin/python3
"""vek_read_blocks: prints the blocks of a driver's output buffer as the controlling process reads them, with
nothing but Python's standard library.

The layout is the one the driver writes (<prefix>/share/doc/vek/ipc-layout.md): the named objects live in
/dev/shm/vek.<uid>.<name>, the first 4096 bytes of each file holding the object's kind and holders and the
segment's bytes following; the management segment <name>_MNGT names the generation of the buffer segment
<name>_<generation>, which holds the buffer header, a 56-byte descriptor per block and the blocks' records.
Each record is unpacked at its offsets.
"""
import mmap
import os
import struct
import sys

PROGRAM = "vek_read_blocks"
VERSION = "0.1.0"
OBJECT_HEADER = 4096
MAGIC = 0x4F4B4556  # "VEKO"
FILE_MAPPING = 4
RING = 1
SYSTEMTIME = "<8H"


class Damaged(Exception):
    """A named object that is not the buffer segment the driver writes."""


def segment(name):
    """The bytes of the named file mapping, after its object header."""
    path = "/dev/shm/vek.%d.%s" % (os.geteuid(), name)
    with open(path, "rb") as f:
        data = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    magic, kind, size = struct.unpack_from("<IIQ", data, 0)
    if magic != MAGIC or kind != FILE_MAPPING:
        raise Damaged("%s is not a buffer segment (magic 0x%x, kind %d)" % (path, magic, kind))
    return data[OBJECT_HEADER:OBJECT_HEADER + size]


def when(data, offset):
    y, mo, _, d, h, mi, s, ms = struct.unpack_from(SYSTEMTIME, data, offset)
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03d" % (y, mo, d, h, mi, s, ms)


def position(r):
    lat_id, kind, lat, lon_id, value52, lon, h_id, unit, height, model = struct.unpack_from(
        "<iid iid iid i", r, 32)
    sats = struct.unpack_from("<12i", r, 84)
    fix, s_lat, s_lon, s_h = struct.unpack_from("<ifff", r, 168)
    types = struct.unpack_from("<6i", r, 184)
    s3, age, count = struct.unpack_from("<ffi", r, 244)
    return ("time=%s ids=%d,%d,%d kind=%d lat=%r lon=%r height=%r unit=%d fix=%d sigmas=%g,%g,%g,%g sats=%d "
            "first_sat=%d dop_types=%s" % (when(r, 0), lat_id, lon_id, h_id, kind, lat, lon, height, unit, fix,
                                           s_lat, s_lon, s_h, s3, count, sats[0], ",".join(map(str, types))))


def navigation(r):
    nav_id, second, value, sd = struct.unpack_from("<iidf", r, 16)
    return "time=%s id=%d value=%r sd=%g" % (when(r, 0), nav_id, value, sd)


def motion(r):
    pitch_id, = struct.unpack_from("<i", r, 16)
    pitch, sd_p, roll_id, roll, sd_r, heave_id, heave, sd_h, flags = struct.unpack_from("<dfi dfi dfi", r, 24)
    means = struct.unpack_from("<4d", r, 72)
    return ("time=%s ids=%d,%d,%d pitch=%r roll=%r heave=%r flags=%d means=%r,%r,%r window=%r" %
            ((when(r, 0), pitch_id, roll_id, heave_id, pitch, roll, heave, flags) + means))


def usbl(r):
    x_id, sx, x, y_id, sy, y, z_id, sz, z = struct.unpack_from("<ifd ifd ifd", r, 16)
    pitch, roll, heading, accuracy = struct.unpack_from("<4f", r, 64)
    return ("time=%s ids=%d,%d,%d xyz=%r,%r,%r sd=%g,%g,%g attitude=%g,%g,%g accuracy=%g" %
            (when(r, 0), x_id, y_id, z_id, x, y, z, sx, sy, sz, pitch, roll, heading, accuracy))


# The target block (89): each attribute id by the form its value is packed in.
BOOL_IDS = {204, 205, 300, 312, 504, 505, 602, 605, 608, 708}
INT_IDS = {5, 6, 8, 9, 103, 104, 105, 109, 113, 250, 251, 252, 253, 254, 255, 311, 451, 452, 453, 500, 501, 502,
           503, 702, 20001, 20002}
DOUBLE_IDS = {1, 2, 3, 4, 106, 107, 108, 110, 200, 201, 202, 203, 302, 303, 304, 305, 307, 308, 350, 351, 352,
              353, 354, 355, 400, 401, 601, 604, 607, 709}
TEXT_IDS = {100, 101, 102, 111, 112, 450, 506, 600, 603, 606}
PAIR_IDS = {20000, 301, 306}


def attribute(data, at):
    ident, = struct.unpack_from("<H", data, at)
    at += 2
    if ident in BOOL_IDS:
        value, = struct.unpack_from("<B", data, at)
        return ident, bool(value), at + 1
    if ident in INT_IDS:
        return (ident,) + struct.unpack_from("<i", data, at) + (at + 4,)
    if ident in DOUBLE_IDS:
        return (ident,) + struct.unpack_from("<d", data, at) + (at + 8,)
    if ident in TEXT_IDS:
        length, = struct.unpack_from("<i", data, at)
        text = data[at + 4:at + 4 + length]
        assert len(text) == length, (len(text), length)
        return ident, text.decode("latin-1"), at + 4 + length
    if ident in PAIR_IDS:
        return ident, struct.unpack_from("<2d", data, at), at + 16
    raise ValueError("attribute %d has no packed form" % ident)


def targets(record):
    y, mo, _, d, h, mi, s, ms = struct.unpack_from("<8H", record, 0)
    obs_id, count, reserved, length = struct.unpack_from("<iHHi", record, 16)
    out = ["time=%04d-%02d-%02dT%02d:%02d:%02d.%03d id=%d count=%d reserved=%d length=%d" %
           (y, mo, d, h, mi, s, ms, obs_id, count, reserved, length)]
    at = 28
    for _ in range(count):
        size, = struct.unpack_from("<I", record, at)
        at += 4
        end = at + size
        ident, kind, attributes = struct.unpack_from("<iHH", record, at)
        at += 8
        values = []
        for _ in range(attributes):
            key, value, at = attribute(record, at)
            values.append("%d:%r" % (key, value))
        assert at == end, (at, end)
        out.append("target id=%d kind=%d size=%d %s" % (ident, kind, size, " ".join(values)))
    assert at == 28 + length, (at, length)
    assert 28 + length <= len(record), (length, len(record))
    return "\n".join(out)


def beam(data, offset):
    t, v1, v2, v3, v4, quality, _, ext_b, ext_a, number = struct.unpack_from("<5dBBBBi", data, offset)
    return "(%d %r %r %r %r %r q=%d ext=%d,%d)" % (number, t, v1, v2, v3, v4, quality, ext_a, ext_b)


def ping(record):
    flag, = struct.unpack_from("<B", record, 0)
    year, month, _, day, hour, minute, second, ms = struct.unpack_from("<8H", record, 2)
    obs_id, source, dtype = struct.unpack_from("<iHH", record, 20)
    sv, f11, i10, f12 = struct.unpack_from("<dfif", record, 32)
    rate, number, beams = struct.unpack_from("<iiI", record, 68)
    text = ("flag=%d time=%04d-%02d-%02dT%02d:%02d:%02d.%03d id=%d source=%d type=%d sv=%r values=%r,%d,%r "
            "rate=%d ping=%d beams=%d" % (flag, year, month, day, hour, minute, second, ms, obs_id, source, dtype,
                                          sv, f11, i10, f12, rate, number, beams))
    if beams:
        text += " first=%s last=%s" % (beam(record, 80), beam(record, 80 + 48 * (beams - 1)))
    return text


def raw(record):
    year, month, _, day, hour, minute, second, ms = struct.unpack_from("<8H", record, 0)
    obs_id, flags, maker, device, packet, number, sv, rate, size = struct.unpack_from("<iH2xiiiiddi", record, 16)
    datagram = record[104:104 + size]
    assert len(datagram) == size, (len(datagram), size)
    return ("time=%04d-%02d-%02dT%02d:%02d:%02d.%03d id=%d flags=0x%x ids=%d,%d,%d ping=%d sv=%r rate=%r size=%d "
            "sum=%d" % (year, month, day, hour, minute, second, ms, obs_id, flags, maker, device, packet, number, sv,
                        rate, size, sum(datagram)))


def sounding(record):
    flag, = struct.unpack_from("<B", record, 0)
    obs_id, source, kind = struct.unpack_from("<iHH", record, 20)
    sv, depth, second, draft, v3, v4, valid, counter, count = struct.unpack_from("<dddfffH2xii", record, 32)
    return ("flag=%d time=%s id=%d source=%d kind=%d sv=%r depth=%r draft=%r values=%r,%r valid=0x%x counter=%d "
            "count=%d" % (flag, when(record, 2), obs_id, source, kind, sv, depth, draft, v3, v4, valid, counter,
                          count))


def cell(record, offset):
    flag, index, distance, system = struct.unpack_from("<B3xidB", record, offset)
    values = struct.unpack_from("<4B", record, offset + 17)
    beams = [struct.unpack_from("<B7xdfBB", record, offset + 24 + 24 * b) for b in range(4)]
    return "(%d #%d %r sys=%d values=%s beams=%s)" % (
        flag, index, distance, system, ",".join(map(str, values)),
        ";".join("%d:%r:%g:%d:%d" % beam for beam in beams))


def ensemble(record):
    flag, = struct.unpack_from("<B", record, 0)
    obs_id, pings, first, size, pulse, f8, i9, i10, cells, number = struct.unpack_from("<iiffffiiii", record, 20)
    text = ("flag=%d time=%s id=%d pings=%d first=%r size=%r pulse=%r values=%r,%d,%d cells=%d ensemble=%d" %
            (flag, when(record, 2), obs_id, pings, first, size, pulse, f8, i9, i10, cells, number))
    if cells:
        text += " first_cell=%s last_cell=%s" % (cell(record, 60), cell(record, 60 + 120 * (cells - 1)))
    return text


def samples(record):
    flag, = struct.unpack_from("<B", record, 0)
    obs_id, source, int6 = struct.unpack_from("<iH2xi", record, 20)
    values = struct.unpack_from("<5d", record, 32)
    sv, d9, rate, int5, count, width, f10, scale, flags, draft, v3, v4, depth = struct.unpack_from(
        "<dddiiiffiffff", record, 72)
    length = count * abs(width)
    data = record[280:280 + length]
    assert len(data) == length, (len(data), length)
    return ("flag=%d time=%s id=%d source=%d ints=%d,%d values=%s sv=%r rate=%r count=%d width=%d scale=%r "
            "flags=0x%x depth=%r draft=%r sum=%d" % (flag, when(record, 2), obs_id, source, int5, int6,
                                                     ",".join("%g" % v for v in values), sv, rate, count, width,
                                                     scale, flags, depth, draft, sum(data)))


def timetag(record):
    system, obs_id = struct.unpack_from("<ii", record, 0)
    counter, frequency = struct.unpack_from("<qq", record, 24)
    text = record[72:172].split(b"\0", 1)[0].decode("latin-1")
    return ("system=%d id=%d tag=%s counter=%d frequency=%d pps=%s second=%s text=%r reserved=%s" %
            (system, obs_id, when(record, 8), counter, frequency, when(record, 40), when(record, 56), text,
             record[172:176].hex()))


def sidescan_channel(data, at, second):
    number, count, delay, duration, value_a, range_m, value_b, tag = struct.unpack_from("<HHIIfffB", data, at)
    at += 25
    if tag == 0:
        values = struct.unpack_from("<%dH" % count, data, at)
        at += 2 * count
    else:
        assert tag in (1, 2), tag
        values = struct.unpack_from("<%d%s" % (count, "I" if tag == 1 else "f"), data, at)
        at += 4 * count
    text = "ch=%d count=%d delay=%d duration=%d a=%r range=%r b=%r tag=%d" % (
        number, count, delay, duration, value_a, range_m, value_b, tag)
    if count:
        text += " first=%r last=%r sum=%r" % (values[0], values[-1], sum(values))
    if second:
        extra = struct.unpack_from("<%dh" % count, data, at)
        at += 2 * count
        text += " second_sum=%d" % sum(extra)
    return text, at


def sidescan(record):
    obs_id, lines, size, written = struct.unpack_from("<iiii", record, 16)
    out = ["time=%s id=%d lines=%d size=%d written=%d" % (when(record, 0), obs_id, lines, size, written)]
    at = 32
    for _ in range(lines):
        following, line_size = struct.unpack_from("<ii", record, at)
        at += 8
        end = at + line_size
        rtype, version, tod, _, device, ping, number, _, flags, sv, channels = struct.unpack_from(
            "<HHIIIIHHIHH", record, at)
        out.append("  line following=%d size=%d type=%d version=%d tod=%d device=%d ping=%d line=%d flags=%d "
                   "sv=%d channels=%d" % (following, line_size, rtype, version, tod, device, ping, number, flags, sv,
                                          channels))
        at += 32
        for _ in range(channels):
            text, at = sidescan_channel(record, at, flags & 2)
            out.append("    " + text)
        assert at == end, (at, end)
    assert at == written, (at, written)
    return "\n".join(out)


# The other blocks: the form of each type.
SONAR = {89: targets, 84: sidescan, 115: timetag, 100: samples, 55: ping, 73: raw, 110: raw, 48: sounding,
         123: ensemble}
# The observation blocks: record size and form of each type.
FORMATS = {35: (256, position), 11: (56, navigation), 86: (56, navigation), 40: (120, motion),
           49: (120, motion), 39: (96, usbl)}
# The names vek_controller gives the blocks.
NAMES = {35: "position", 11: "navigation", 86: "navigation ring", 40: "motion", 49: "motion ring", 39: "usbl"}


def time_order(records):
    """The ring's records from the oldest: the first slot whose time is before slot 0's."""
    first = next((i for i in range(1, len(records)) if when(records[i], 0) < when(records[0], 0)), 0)
    return records[first:] + records[:first]


def blocks(name):
    """Each block of the buffer: its index, type, size, record count, write index, record size, flags and
    records' bytes."""
    _, generation = struct.unpack("<II", segment(name + "_MNGT")[:8])
    data = segment("%s_%d" % (name, generation))
    count, = struct.unpack_from("<I", data, 0)
    start = 24 + 56 * count
    for i in range(count):
        btype, bsize = struct.unpack_from("<iI", data, 24 + 56 * i)
        records, write_index, record_size, flags, offset = struct.unpack_from("<5I", data, 24 + 56 * i + 32)
        yield i, btype, bsize, records, write_index, record_size, flags, data[start + offset:start + offset + bsize]


def print_observations(name):
    for i, btype, bsize, records, _, record_size, _, data in blocks(name):
        if btype not in FORMATS:
            continue
        width, show = FORMATS[btype]
        if record_size != width:
            raise Damaged("block %d of type %d has records of %d bytes, not %d" % (i, btype, record_size, width))
        rows = [data[k * width:(k + 1) * width] for k in range(records)]
        if btype in (86, 49):
            rows = time_order(rows)
        print("block %d %s type=%d capacity=%d records=%d" % (i, NAMES[btype], btype, bsize // width, records))
        for row in rows:
            print("  " + show(row))


def print_sonar(name):
    for i, btype, bsize, records, write_index, record_size, flags, data in blocks(name):
        if btype not in SONAR:
            continue
        capacity = bsize // record_size
        print("block %d type=%d capacity=%d records=%d record_size=%d" % (i, btype, capacity, records, record_size))
        slots = list(range(records))
        if flags & RING and records == capacity:
            slots = slots[write_index:] + slots[:write_index]
        for k in slots:
            print("  " + SONAR[btype](data[k * record_size:(k + 1) * record_size]))


# The layout installed beside the program (<prefix>/share/doc/vek beside <prefix>/bin); none from the tree.
LAYOUT = os.path.normpath(os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "share", "doc", "vek",
                                       "ipc-layout.md"))
LAYOUT_LINE = f"Every byte of the buffer is described in {LAYOUT}.\n" if os.path.isfile(LAYOUT) else ""

USAGE = f"""Usage: {PROGRAM} [--sonar] BUFFER
Prints the blocks of the output buffer BUFFER (the name a description file gives with "output") as the
controlling process reads them, while its driver runs or while a program still holds it: a line per block,
"block 3 navigation type=11 capacity=... records=...", numbered from 0 as vek_controller numbers them, then a
line per record, unpacked at its offsets. Without --sonar it prints the position (35), navigation (11),
navigation ring (86), motion (40), motion ring (49) and USBL (39) blocks; a ring's records from the oldest.
{LAYOUT_LINE}
Options:
  --sonar     prints the other blocks instead: multibeam pings (55), raw data (73, 110), single-beam
              soundings (48), ADCP ensembles (123), time tags (115), echo-sounder raw samples (100),
              side-scan lines (84) and targets (89); a ping's first and last beams, a sum of raw bytes
  -h, --help  prints this help and ends
  --version   prints the version and ends

Exit status:
  0  the blocks are printed
  1  no buffer of that name is held, or it cannot be read
  2  a bad command line

Examples:
  $ vek_controller gsof.txt --watch 60 -- vek_sensor_driver GSOF &
  $ {PROGRAM} GSOF
"""


def refuse(reason, status):
    sys.stderr.write(f"{PROGRAM}: {reason}\n")
    if status == 2:
        sys.stderr.write(f"Try '{PROGRAM} --help'.\n")
    sys.exit(status)


def main():
    arguments = sys.argv[1:]
    if "--help" in arguments or "-h" in arguments:
        sys.stdout.write(USAGE)
        return
    if "--version" in arguments:
        print(f"{PROGRAM} {VERSION}")
        return
    sonar = "--sonar" in arguments
    names = [a for a in arguments if a != "--sonar"]
    unknown = [a for a in names if a.startswith("-")]
    if unknown:
        refuse(f"unknown option {unknown[0]}", 2)
    if len(names) != 1 or not names[0]:
        refuse("one BUFFER is needed, the output buffer's name", 2)
    name = names[0]
    if "/" in name:
        refuse(f"{name}: not a buffer's name: it holds a '/'", 2)
    try:
        (print_sonar if sonar else print_observations)(name)
    except FileNotFoundError:
        refuse(f"no output buffer {name} is held: its driver (or vek_controller) has ended, or the name is "
               "another's", 1)
    except OSError as error:
        refuse(f"the output buffer {name}: {error.filename}: {error.strerror}", 1)
    except (Damaged, struct.error, AssertionError, ValueError) as error:
        refuse(f"the output buffer {name} cannot be read: {error or 'a record is cut'}", 1)


if __name__ == "__main__":
    main()
