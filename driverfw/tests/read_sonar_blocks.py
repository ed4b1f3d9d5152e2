#!/usr/bin/python3
"""Reads the multibeam ping (55), raw-data (73, 110), single-beam (48), ADCP (123), time-tag (115),
echo-sounder raw-sample (100), side-scan (84) and target (89) blocks of an output buffer as the controlling process
does, with the standard library.

Usage: read_sonar_blocks.py <buffer name>

Prints one line per block and one per ping: the 80-byte header unpacked at its offsets, then the first and
the last of the beam entries that the header counts; a raw-data record's 104-byte header and the
datagram's bytes that it counts, with their sum; a single-beam sounding record; an ADCP ensemble's 60-byte
header with its first and last 120-byte cell; a 176-byte time-tag record; a raw-sample block's 280-byte
header and the sum of the sample bytes it counts; a side-scan block's 32-byte header, then per line its two
prefix words, its 32-byte line header and per channel record its head with the count, first, last and sum of
its samples (and of its second samples when the line's flag bit 1 is set); a target block's header and its
packed targets (obs/tests/read_target_block.py). A ring block's pings are printed from the oldest, which
is the ring's next write slot once the ring is full.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ipc", "tests"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "obs", "tests"))
from read_ipc_buffer import segment  # noqa: E402
from read_target_block import targets  # noqa: E402

RING = 1


def when(data, offset):
    y, mo, _, d, h, mi, s, ms = struct.unpack_from("<8H", data, offset)
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03d" % (y, mo, d, h, mi, s, ms)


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


SHOW = {89: targets, 84: sidescan, 115: timetag, 100: samples, 55: ping, 73: raw, 110: raw, 48: sounding,
        123: ensemble}


def main(name):
    _, generation = struct.unpack("<II", segment(name + "_MNGT")[:8])
    data = segment("%s_%d" % (name, generation))
    count, = struct.unpack_from("<I", data, 0)
    start = 24 + 56 * count
    for i in range(count):
        btype, bsize = struct.unpack_from("<iI", data, 24 + 56 * i)
        records, write_index, record_size, flags, offset = struct.unpack_from("<5I", data, 24 + 56 * i + 32)
        if btype not in SHOW:
            continue
        capacity = bsize // record_size
        print("block %d type=%d capacity=%d records=%d record_size=%d" % (i, btype, capacity, records, record_size))
        slots = list(range(records))
        if flags & RING and records == capacity:
            slots = slots[write_index:] + slots[:write_index]
        for k in slots:
            at = start + offset + k * record_size
            print("  " + SHOW[btype](data[at:at + record_size]))


if __name__ == "__main__":
    main(sys.argv[1])
