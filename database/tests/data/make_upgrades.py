#!/usr/bin/python3
"""Builds old projects for the header upgrade tests with Python's struct module: one project database
per old header record kind (or upgrade step), each holding that record beside the records the step
consults, and an empty observation events block (7) so that the partial upgrade keeps the links.

Every record starts as a pattern whose 32-bit word at offset o is (record id << 16) | o, so that a
dump shows where each old field went; the fields a step tests are then set to real values.

Usage: make_upgrades.py output_folder
"""
import os
import struct
import sys

SIZES = {
    1: 56, 13: 72, 14: 72, 16: 80, 19: 88, 24: 28, 25: 2880, 26: 2872, 27: 2868, 28: 2864, 29: 80, 34: 72,
    35: 112, 36: 20, 37: 40, 38: 56, 40: 96, 41: 84, 56: 56, 63: 96, 64: 44, 65: 104, 68: 64, 73: 72,
    76: 104, 125: 4, 128: 36, 129: 8, 142: 12, 144: 96, 154: 12, 157: 4, 160: 16, 162: 32, 163: 24,
    164: 72, 170: 104, 177: 4, 179: 32, 180: 128, 181: 88, 182: 88, 183: 108, 184: 56, 188: 40, 190: 184,
    191: 180, 192: 160, 196: 120, 197: 104, 198: 72, 199: 104, 201: 56, 203: 1184, 205: 664, 206: 88,
    207: 552, 208: 112, 210: 64, 218: 248, 219: 352, 238: 88, 246: 88, 247: 40, 254: 88, 257: 96,
    265: 96,
}


def pattern(record_id):
    size = SIZES[record_id]
    words = b"".join(struct.pack("<I", (record_id << 16) | o) for o in range(0, size, 4))
    return bytearray(words[:size])


def record(record_id, fields=(), link=-1, plain=False):
    """fields: (offset, kind, value) with kind one of i f d B, or (offset, 't', width, text)."""
    data = bytearray(SIZES[record_id]) if plain else pattern(record_id)
    for field in fields:
        offset, kind = field[0], field[1]
        if kind == "t":
            width, value = field[2], field[3].encode("cp1252")
            data[offset:offset + width] = value[:width - 1].ljust(width, b"\0")
        else:
            packed = struct.pack("<" + kind, field[2])
            data[offset:offset + len(packed)] = packed
    return struct.pack("<iBi", len(data), 0, record_id) + bytes(data) + struct.pack("<i", link)


def project(entries):
    header = b"".join(entries)
    blocks = [struct.pack("<ii", 33, len(header)) + header, struct.pack("<ii", 7, 0)]
    return struct.pack("<i", len(blocks)) + b"".join(blocks)


def node(node_id, object_id, x, y, z, name, reference=0):
    return record(201, [(0, "i", reference), (4, "i", node_id), (8, "t", 17, name), (28, "i", object_id),
                        (32, "f", x), (36, "f", y), (40, "f", z)], plain=True)


def points(count, at):
    return [(at - 4, "i", count)] + [(at + 28 * n + k * 4, "f", n * 10.0 + k) for n in range(count)
                                     for k in range(7)]


def object_record(record_id, header_size, object_id, name):
    return record(record_id, [(0, "i", object_id), (4, "t", 36, name), (40, "i", object_id)] +
                  points(3, header_size))


def datum(number, name):
    return record(13, [(0, "i", number), (4, "t", 19, name), (23, "t", 23, "GRS 1980"),
                       (48, "d", 6378137.0), (56, "d", 298.257222101), (64, "i", 0)], plain=True)


PROJECTS = {
    "line_name_1": [record(1, [(0, "t", 20, "Line 0042"), (24, "t", 32, "Survey block north")])],
    "object_25": [object_record(25, 80, 7, "Vessel")],
    "streamer_26": [object_record(26, 72, 11, "Streamer")],
    "gun_array_27": [object_record(27, 68, 12, "Gun array")],
    "towed_buoy_28": [object_record(28, 64, 13, "Tail buoy")],
    "datum_shift_14": [record(14, [(8, "i", 0x0305)] + [(16 + 8 * k, "d", k + 0.5) for k in range(7)])],
    "chart_datum_160": [record(160, [(0, "i", 3), (8, "d", 1.25)])],
    "chart_datum_179": [record(179, [(8, "i", 3), (16, "d", 1.5), (24, "i", 1002)])],
    "chart_datum_184": [record(184, [(8, "i", 4), (16, "d", 2.5), (24, "i", 1003), (32, "d", 0.75)])],
    "chart_datum_198": [record(198, [(8, "i", 5), (16, "d", 3.5), (28, "i", 1004), (32, "d", 0.5),
                                     (40, "d", 0.25)])],
    "chart_datum_203": [record(203, [(8, "i", 2), (12, "t", 261, "geoid.bin"), (584, "i", 2),
                                     (596, "t", 261, "level.bin")])],
    "fix_125": [record(125, [(0, "i", 0)])],
    "fix_125_linked": [record(125, [(0, "i", 0)], link=17)],
    "reference_point_29": [record(29, [(4, "f", 2.5), (8, "t", 70, "Antenna")])],
    "reference_point_182": [record(182, [(4, "i", 3), (12, "f", 4.5), (16, "t", 70, "Transducer")])],
    "squat_162": [record(162, [(28, "i", 3)]), record(162, [(28, "i", 9)])],
    "squat_163": [record(163)],
    "sound_velocity_35": [record(35, [(76, "i", 2), (80, "t", 28, "Probe")]),
                          record(35, [(76, "i", -3), (80, "t", 28, "Manual")])],
    "sound_velocity_36": [record(36, [(4, "f", 1.0), (8, "f", 2.0), (12, "f", 3.0), (16, "f", 4.0)])],
    "fixed_node_63": [record(63, [(0, "i", 21), (4, "t", 17, "Tide gauge"), (64, "d", 5.5), (72, "d", 6.5),
                                  (80, "f", 10.0)]),
                      record(63, [(0, "i", 22), (4, "t", 17, "Benchmark"), (80, "f", 3.0)]),
                      record(142, [(0, "i", 21), (4, "f", 2.5)])],
    "fixed_node_180": [record(180, [(4, "t", 17, "Base"), (28, "i", 1), (88, "i", 3), (112, "d", 0.5)])],
    "variable_node_64": [record(24, [(16, "i", 0)]),
                         record(64, [(8, "t", 17, "Bow"), (32, "f", 1.0), (36, "f", 2.0), (40, "f", 3.0)])],
    "gnss_data_76": [record(76, [(8, "t", 9, "Beacon"), (64, "t", 18, "Station"), (82, "t", 11, "Port"),
                                 (93, "t", 11, "Rate")])],
    "usbl_system_37": [node(31, 7, 0.0, 0.0, 0.0, "Hydrophone"),
                       record(37, [(0, "i", 7), (36, "i", 1)], link=4)],
    "usbl_system_38": [node(32, 7, 1.0, 2.0, 3.0, "Transceiver"),
                       record(38, [(0, "i", 7), (12, "f", 1.0), (16, "f", 2.0), (20, "f", 3.0), (36, "f", 2.0),
                                   (40, "f", 4.0), (44, "i", 1), (48, "d", 0.125)], link=6)],
    "usbl_128": [record(128, [(12, "t", 11, "Beacon A"), (23, "t", 11, "Beacon B")]),
                 record(128, [(12, "t", 11, "Beacon C")])],
    "gnss_position_73": [record(73, [(0, "i", 6), (28, "t", 37, "Primary GNSS")])],
    "gnss_position_73_linked": [record(73, [(0, "i", 6), (28, "t", 37, "Primary GNSS")], link=5),
                                record(73, [(0, "i", 2), (28, "t", 37, "Second GNSS")])],
    "gnss_position_164": [record(164, [(0, "i", 3), (28, "t", 37, "Old GNSS")])],
    "gnss_position_181": [record(181, [(16, "i", 1), (20, "i", 1003), (24, "d", 0.5),
                                       (44, "t", 37, "Receiver")])],
    "gnss_position_199": [record(199, [(16, "i", 1), (20, "i", 4), (24, "d", 0.5),
                                       (56, "t", 37, "Receiver")])],
    "singlebeam_34": [node(33, 7, 1.0, 2.0, 3.0, "Transducer"),
                      record(34, [(0, "i", 7), (8, "f", 1.0), (12, "f", 2.0), (16, "f", 3.0),
                                  (40, "t", 32, "Echo sounder")], link=9)],
    "singlebeam_183": [node(33, 7, 1.0, 2.0, 3.0, "Transducer"),
                       record(183, [(0, "i", 7), (8, "f", 1.0), (12, "f", 2.0), (16, "f", 3.0),
                                    (40, "t", 32, "Echo sounder"), (72, "t", 11, "High")]),
                       record(219, [(0, "i", 0)], plain=True)],
    "singlebeam_190": [record(190, [(28, "t", 32, "Echo sounder"), (60, "t", 11, "Low")])],
    "prh_40": [record(40, [(0, "i", 7), (4, "i", 2), (68, "t", 22, "Motion")]),
               record(41, [(0, "i", 7), (4, "i", 2), (8, "t", 76, "first text")]),
               record(41, [(0, "i", 7), (4, "i", 2), (8, "t", 76, "last text wins")]),
               record(41, [(0, "i", 7), (4, "i", 3), (8, "t", 76, "other pair")]),
               record(154, [(0, "i", 7), (4, "i", 2), (8, "i", 77)]),
               record(154, [(0, "i", 7), (4, "i", 2), (8, "i", 78)])],
    "prh_196": [record(196, [(0, "i", 8), (4, "i", 1), (96, "t", 22, "Gyro")]),
                record(154, [(0, "i", 8), (4, "i", 1), (8, "i", 55)])],
    "prh_218": [record(218, [(152, "t", 22, "Motion"), (174, "t", 73, "Settings text")], link=3)],
    "multibeam_144": [record(144, [(4, "i", 131077)])],
    "multibeam_191": [record(191, [(4, "i", 131078)])],
    "multitransducer_170": [record(170)],
    "multitransducer_192": [record(192)],
    "raw_data_157": [record(157, [(0, "i", 4)]), record(157, [(0, "i", 7)], link=2),
                     record(238, [(0, "i", 0), (4, "i", 7)], plain=True)],
    "eventing_177": [record(177, [(0, "i", 5)], link=3), record(254, [(0, "i", 0), (4, "i", 9)], plain=True)],
    "sub_bottom_257": [record(257, [(4, "i", 3), (8, "i", 8), (12, "i", 2)], link=1),
                       record(257, [(4, "i", 4)]), record(265, [(4, "i", 4)], plain=True)],
    "dredging_207": [node(41, 7, 0.0, 0.0, 0.0, "Drag head", reference=51),
                     node(42, 7, 1.0, 0.0, 0.0, "Second head", reference=52),
                     record(197, [(0, "i", 51), (4, "i", 3)], plain=True),
                     record(197, [(0, "i", 52), (4, "i", 12)], plain=True),
                     record(207, [(0, "i", 9), (4, "i", 0), (8, "i", 41), (12, "i", 42)]),
                     record(208, [(4, "i", 9), (28, "t", 32, "Pump")]),
                     record(210, [(4, "i", 9)]),
                     record(208, [(4, "i", 8), (28, "t", 32, "Other")])],
    "gnss_height_65": [node(43, 7, 0.0, 0.0, 5.0, "GNSS antenna"),
                       record(65, [(0, "i", 60), (4, "i", 12), (32, "i", 43), (44, "i", 6)]),
                       record(68, [(0, "i", 0), (4, "i", 12)])],
    "observation_link_65": [record(65, [(0, "i", 51), (4, "i", 14)]),
                            record(68, [(0, "i", 0), (4, "i", 14), (24, "i", -1), (62, "B", 255)]),
                            record(65, [(0, "i", 20), (4, "i", 15)]),
                            record(68, [(0, "i", 0), (4, "i", 15), (24, "i", 3), (62, "B", 7)])],
    "datum_defaults_13": [datum(1, "WGS 84"), datum(2, "ETRS89")],
    "datum_epoch_206": [datum(1, "WGS 84"), datum(2, "ITRF2014"),
                        record(206, [(0, "i", 1), (4, "i", 2), (16, "i", 0), (20, "i", 0)], plain=True),
                        record(246, [(0, "i", 2), (4, "i", 1)], plain=True),
                        record(247, [(0, "i", 1), (4, "i", 2), (8, "i", 2), (16, "d", 2010.0),
                                     (24, "d", 2020.5), (32, "d", 0.0)], plain=True)],
    "datum_companions_206": [datum(1, "WGS 84"), datum(2, "ED50"),
                             record(206, [(0, "i", 1), (4, "i", 2), (20, "i", 1)]),
                             record(188, [(0, "i", 2), (4, "i", 1)], plain=True),
                             record(188, [(0, "i", 3), (4, "i", 4)], plain=True)],
    "lambert_19_oblique": [record(16, [(0, "i", 13)]),
                           record(19, [(0, "i", 52), (4, "i", 30), (8, "f", 0.0), (12, "B", ord("S")),
                                       (16, "i", 4), (20, "i", 15), (24, "f", 36.0), (28, "B", ord("E")),
                                       (80, "d", 0.9996)])],
    "lambert_19_tangent": [record(16, [(0, "i", 12)]),
                           record(19, [(0, "i", 52), (4, "i", 30), (8, "f", 0.0), (12, "B", ord("N")),
                                       (16, "i", 4), (20, "i", 15), (24, "f", 36.0), (28, "B", ord("W"))])],
    "quality_129": [record(129, [(0, "i", 5), (4, "i", 33)]), record(129, [(0, "i", 6), (4, "i", 2)])],
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, entries in PROJECTS.items():
        with open(os.path.join(folder, name + ".vdb"), "wb") as out:
            out.write(project(entries))


if __name__ == "__main__":
    main()
