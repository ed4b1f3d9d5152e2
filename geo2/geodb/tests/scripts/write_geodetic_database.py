#!/usr/bin/python3
"""Writes project database files holding a geodetic set-up, whole or damaged, for the reader's tests.

Usage: write_geodetic_database.py VARIANT PATH, or write_geodetic_database.py --wkt1-text to print the
WKT text that the BLOB holds.
The whole file ("ed50_utm") holds a block before and after the header block (type 33); inside it a survey
unit (153), an entry without a record, datums ED50 (1) and WGS 84 (2) (13), a seven-parameter shift from
ED50 to WGS 84 (206) with its evaluation point (188) and epoch records (246, 247), the projection (16) with
its Transverse Mercator parameters (17, UTM zone 31 north on ED50), a chart datum (228) and a WKT1 text in
a BLOB of three chunks stored in the order 2, 0, 1 (272, 269, 270); "without_wkt1" is that file without the
WKT1 text, and "wgs84_utm31" holds the WKT1 text of WGS 84 / UTM zone 31N in one chunk instead.
"projection_N" holds projection type N instead of UTM; the shift method variants hold one datum shift of
each method between the datums it joins; the other variants damage one thing or change one record.
"""
import struct
import sys

WKT1_TAG = b"application/vnd.vek.wkt1"
CHUNK = 2048
WKT_TEXT = ('PROJCS["ED50 / UTM zone 31N",GEOGCS["ED50",DATUM["European_Datum_1950",'
            'SPHEROID["International 1924",6378388,297]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],'
            'PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],'
            'PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],'
            'PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1]]')
WGS84_UTM31_TEXT = ('PROJCS["WGS 84 / UTM zone 31N",GEOGCS["WGS 84",DATUM["WGS_1984",'
                    'SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],'
                    'UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
                    'PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],'
                    'PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],'
                    'PARAMETER["false_northing",0],UNIT["metre",1]]')
# Padded so that the BLOB needs three chunks.
WKT_TEXT = WKT_TEXT + " " * (2 * CHUNK + 100 - len(WKT_TEXT))


def text(value, width, terminated=True):
    data = value.encode("latin-1")
    if terminated:
        assert len(data) < width
        return data + b"\0" * (width - len(data))
    return (data * width)[:width]


def dms(degrees, hemisphere):
    whole = int(degrees)
    minutes = int((degrees - whole) * 60)
    seconds = (degrees - whole - minutes / 60) * 3600
    return struct.pack("<iifc3x", whole, minutes, seconds, hemisphere.encode())


def survey_unit(name, factor, terminated=True):
    return text(name, 40, terminated) + struct.pack("<d", factor)


def datum(number, name, ellipsoid, a, inverse_flattening, factor=1.0, code=0, method=0, terminated=True):
    return (struct.pack("<i", number) + text(name, 19, terminated) + text(ellipsoid, 21, terminated)
            + struct.pack("<hhddd", code, method, a, factor, inverse_flattening))


def datum_shift(source, target, translation, rotation, scale, rotation_unit=0, flags=0, method=0, variant=1,
                code=0):
    return (struct.pack("<iiiiiiii", source, target, flags, rotation_unit, code, method, variant, 0)
            + struct.pack("<7d", *translation, *rotation, scale))


def evaluation_point(kind, point):
    return struct.pack("<iiii3d", 1, 2, kind, 0, *point)


def rates(values):
    return struct.pack("<ii24x7d", 1, 2, *values)


def epochs(kind, reference, second_given, second_present):
    return struct.pack("<iiii3d", 1, 2, kind, 0, reference, second_given, second_present)


def chart_datum(code, system_model, user_model, offset, system_datum=0, user_datum=0, user_file="",
                system_file=""):
    selection = (struct.pack("<iii", code, system_datum, system_model) + text(system_file, 261) + b"\0" * 3
                 + struct.pack("<ii", user_datum, user_model) + text(user_file, 261) + b"\0" * 7
                 + struct.pack("<dd8x", offset, 0.0))
    assert len(selection) == 576
    return b"\0" * 16 + selection + b"\0" * (1192 - 16 - 576)


def projection(kind, name, factor=0.0, model=0, switch=0):
    return struct.pack("<iid", kind, 0, factor) + text(name, 60) + struct.pack("<hh", model, switch)


def transverse_mercator(latitude, longitude, false_northing, false_easting, scale):
    return (struct.pack("<i", 0) + dms(abs(latitude), "n" if latitude >= 0 else "s")
            + dms(abs(longitude), "e" if longitude >= 0 else "w") + b"\0" * 4
            + struct.pack("<ddd", false_northing, false_easting, scale))


def angle(degrees, positive, negative):
    return dms(abs(degrees), positive if degrees >= 0 else negative)


def origin_record(latitude, longitude, false_northing, false_easting, scale):
    return angle(latitude, "n", "s") + angle(longitude, "e", "w") + struct.pack("<ddd", false_northing,
                                                                              false_easting, scale)


def lambert(parallel_1, parallel_2, latitude, longitude, false_northing, false_easting, scale):
    return (angle(parallel_1, "n", "s") + angle(parallel_2, "n", "s")
            + origin_record(latitude, longitude, false_northing, false_easting, scale))


def stereographic(latitude, longitude, false_northing, false_easting, scale, parallel=0.0):
    return origin_record(latitude, longitude, false_northing, false_easting, scale) + angle(parallel, "n", "s")


def oblique_mercator(latitude, longitude, azimuth, grid_angle, false_northing, false_easting, scale):
    return (angle(latitude, "n", "s") + angle(longitude, "e", "w") + b"\0" * 32
            + struct.pack("<5d", azimuth, grid_angle, false_northing, false_easting, scale))


def tangent_plane(latitude, longitude, height, rotation, false_northing, false_easting, scale):
    return (angle(latitude, "n", "s") + angle(longitude, "e", "w")
            + struct.pack("<5d", height, rotation, false_northing, false_easting, scale))


def rectangular(latitude, longitude, false_northing, false_easting, scale, parallel, radius):
    return (stereographic(latitude, longitude, false_northing, false_easting, scale, parallel) + b"\0" * 16
            + struct.pack("<d8x", radius))


# Projection file: the projection type, its parameter record id and record and the projection's unit factor,
# UTM's ED50 datums unchanged. A letter after the type marks a second form of the type.
PROJECTIONS = {
    "5": (5, 19, lambert(49.0, 0.0, 49.0, 3.0, 200000.0, 600000.0, 0.9998)),
    "6": (6, 19, lambert(44.0, 49.0, 46.5, 3.0, 6600000.0, 700000.0, 1.0)),
    "7": (7, 18, origin_record(0.0, 3.0, 0.0, 0.0, 0.9)),
    "7c": (7, 18, origin_record(10.0, 3.0, 1000.0, 2000.0, 0.99)),
    "8": (8, 19, lambert(0.0, 0.0, 50.0, 3.0, 50000.0, 100000.0, 1.0)),
    "9": (9, 20, oblique_mercator(54.0, 4.0, 30.0, 28.0, 200000.0, 500000.0, 0.9999)),
    "10": (10, 22, stereographic(52.0, 5.0, 463000.0, 155000.0, 0.9999079)),
    "10b": (10, 22, stereographic(90.0, 3.0, 2000000.0, 2000000.0, 1.0, 71.0)),
    "10a": (10, 22, stereographic(90.0, 3.0, 2000000.0, 2000000.0, 0.994, 90.0)),
    "11": (11, 18, origin_record(-41.0, 173.0, 6023150.0, 2510000.0, 1.0)),
    "12": (12, 21, tangent_plane(52.0, 3.0, 25.0, 30.0, 1000.0, 2000.0, 1.0), 0.3048),
    "13": (13, 20, oblique_mercator(54.0, 4.0, 30.0, 28.0, 200000.0, 500000.0, 0.9999)),
    "14": (14, 22, stereographic(52.15616055555555, 5.38763888888889, 463000.0, 155000.0, 0.9999079)),
    "15": (15, 237, rectangular(0.0, 3.0, 100.0, 200.0, 1.0, 30.0, 6371000.0)),
    "17": (17, 18, origin_record(50.0, 3.0, 0.0, 0.0, 1.0)),
    "18": (18, 22, stereographic(52.0, 10.0, 3210000.0, 4321000.0, 1.0)),
    "19": (19, 19, lambert(50.0, 58.0, 52.0, 4.0, 0.0, 0.0, 1.0)),
    "20": (20, 19, lambert(49.0, 0.0, 49.0, 3.0, 0.0, 0.0, 0.9998)),
    "22": (22, 19, lambert(50.0, 58.0, 52.0, 4.0, 0.0, 0.0, 1.0000382)),
    "23": (23, 17, transverse_mercator(-22.0, 29.0, 0.0, 0.0, 1.0)),
    "1000": (1000, None, None),
}


def projected(key):
    kind, record_id, record, *factor = PROJECTIONS[key]
    records = [r for r in ed50_utm_records() if r[0] not in (16, 17)]
    records.append((16, projection(kind, "projection " + key, *factor)))
    if record_id is not None:
        records.append((record_id, record))
    return file_of(records)


def local_grid(kind, name, first, first_values, second, second_values):
    return (struct.pack("<iid", kind, 0, 1.0) + text(name, 64) + struct.pack("<3d", *first)
            + struct.pack("<3d", *first_values) + struct.pack("<3d", *second) + struct.pack("<3d", *second_values))


def with_local_grid(record):
    return file_of(ed50_utm_records() + [(236, record)])


def blob_records(blob, content, order, used_override=None):
    chunks = [content[i:i + CHUNK] for i in range(0, len(content), CHUNK)]
    records = [(269, struct.pack("<iIi", blob, len(chunks), len(content)))]
    for index in order:
        data = chunks[index]
        used = len(data) if used_override is None or index != used_override[0] else used_override[1]
        records.append((270, struct.pack("<iIi", blob, index, used) + data + b"\0" * (CHUNK - len(data))))
    return records


def wkt1_content(wkt, tag=WKT1_TAG):
    payload = struct.pack("<I", len(wkt)) + wkt.encode()
    return struct.pack("<I", len(tag)) + tag + struct.pack("<I", len(payload)) + payload


def entry(record_id, data, length=None):
    n = len(data) if length is None else length
    return struct.pack("<iBi", n, 1, record_id) + data + struct.pack("<i", 0)


def block(kind, data, size=None):
    return struct.pack("<ii", kind, len(data) if size is None else size) + data


def container(blocks, count=None):
    return struct.pack("<i", len(blocks) if count is None else count) + b"".join(blocks)


ED50_SHIFT = datum_shift(1, 2, (-89.5, -93.8, -123.1), (0.0, 0.0, -0.156), 1.2)


def ed50_utm_records(**changes):
    records = [
        (153, survey_unit("meter", 1.0)),
        (0, b"ignored entry"),
        (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
        (13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563)),
        (206, changes.get("shift", ED50_SHIFT)),
        (188, changes.get("point", evaluation_point(0, (0.0, 0.0, 0.0)))),
        (246, changes.get("rates", rates((0.0,) * 7))),
        (247, changes.get("epochs", epochs(0, 0.0, 0.0, 0.0))),
        (16, changes.get("projection", projection(1, "UTM zone 31N  "))),
        (17, changes.get("parameters", transverse_mercator(0.0, 3.0, 0.0, 500000.0, 0.9996))),
        (228, changes.get("chart", chart_datum(0, 0, 0, 0.0))),
        (272, struct.pack("<i", 7)),
    ]
    records = [r for r in records if r[1] is not None]
    records += changes.get("blob", blob_records(7, wkt1_content(WKT_TEXT), [2, 0, 1]))
    return records


ELLIPSOIDS = {
    "International 1924": (6378388.0, 297.0),
    "WGS 84": (6378137.0, 298.257223563),
    "GRS 1980": (6378137.0, 298.257222101),
    "Clarke 1866": (6378206.4, 294.9786982),
    "Bessel 1841": (6377397.155, 299.1528128),
    "Airy 1830": (6377563.396, 299.3249646),
    "Airy Modified 1849": (6377340.189, 299.3249646),
}
NO_SHIFT = ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0), 0.0)
RD_SHIFT = ((565.4171, 50.3319, 465.5524), (1.9342, -1.6677, 9.1019), 4.0725)
IRISH_SHIFT = ((482.53, -130.596, 564.557), (-1.042, -0.214, -0.631), 8.15)

# Shift method variants: the datums by number with their ellipsoids, the shift's datum numbers, its
# method, shift code and parameters, and whether the British National Grid is the projection.
SHIFT_METHODS = {
    "norway_offshore": ([("ED50", "International 1924"), ("WGS 84", "WGS 84")], (1, 2, 1, 201, NO_SHIFT)),
    "nadcon": ([("NAD83", "GRS 1980"), ("NAD27", "Clarke 1866"), ("NAD83 (1986)", "GRS 1980")],
               (1, 2, 2, 7, NO_SHIFT)),
    "harn": ([("NAD83", "GRS 1980"), ("NAD83 (HARN)", "GRS 1980")], (1, 2, 3, 8, NO_SHIFT)),
    "harn_without_base": ([("NAD83 (HARN)", "GRS 1980"), ("WGS 84", "WGS 84")], (2, 1, 3, 8, NO_SHIFT)),
    "ostn15": ([("OSGB 1936", "Airy 1830"), ("ETRS89", "GRS 1980")], (2, 1, 16, 0, NO_SHIFT), True),
    "irish_grid": ([("IRENET95", "GRS 1980"), ("TM75", "Airy Modified 1849")], (1, 2, 7, 0, IRISH_SHIFT)),
    "rd_grid": ([("Amersfoort", "Bessel 1841"), ("ETRS89", "GRS 1980")], (1, 2, 9, 0, RD_SHIFT)),
    "bessel_matrix": ([("Amersfoort", "Bessel 1841"), ("ETRS89", "GRS 1980")], (1, 2, 19, 0, RD_SHIFT)),
    "molodensky": ([("ED50", "International 1924"), ("WGS 84", "WGS 84")],
                   (1, 2, 11, 0, ((-87.0, -98.0, -121.0), (0.0, 0.0, 0.0), 0.0))),
    "ntv2_by_model": ([("DHDN", "Bessel 1841"), ("ETRS89", "GRS 1980")], (1, 2, 0, 42, NO_SHIFT)),
    "helmert_by_model": ([("ED50", "International 1924"), ("WGS 84", "WGS 84")],
                         (1, 2, 0, 55, ((-87.0, -98.0, -121.0), (0.0, 0.0, 0.0), 0.0))),
    "unknown_model": ([("ED50", "International 1924"), ("WGS 84", "WGS 84")],
                      (1, 2, 0, 77, ((-87.0, -98.0, -121.0), (0.0, 0.0, 0.0), 0.0))),
}


def shift_method_file(name):
    datums, (source, target, method, code, (translation, rotation, scale)), *grid = SHIFT_METHODS[name]
    records = [(153, survey_unit("meter", 1.0))]
    for number, (datum_name, ellipsoid) in enumerate(datums, 1):
        records.append((13, datum(number, datum_name, ellipsoid, *ELLIPSOIDS[ellipsoid])))
    records.append((206, datum_shift(source, target, translation, rotation, scale, flags=1, method=method,
                                     variant=0, code=code)))
    if grid:
        records += [(16, projection(1, "British National Grid")),
                    (17, transverse_mercator(49.0, -2.0, -100000.0, 400000.0, 0.9996012717))]
    return file_of(records)


def header_block(records, size=None):
    return block(33, b"".join(entry(i, d) for i, d in records), size)


def file_of(records):
    return container([block(5, b"before"), header_block(records), block(9, b"after")])


def variants():
    whole = file_of(ed50_utm_records())
    header = header_block(ed50_utm_records())
    bad_entry = header_block(ed50_utm_records()[:4])[8:] + struct.pack("<iBi", -5, 1, 13) + b"\0" * 80
    past_block = header_block(ed50_utm_records()[:4])[8:] + struct.pack("<iBi", 500, 1, 13) + b"\0" * 80
    return {
        "ed50_utm": whole,
        "without_wkt1": file_of([r for r in ed50_utm_records(blob=[]) if r[0] != 272]),
        "wgs84_utm31": file_of(ed50_utm_records(blob=blob_records(7, wkt1_content(WGS84_UTM31_TEXT), [0]))),
        "no_header_block": container([block(5, b"before"), block(9, b"after")]),
        "empty_header_block": container([block(5, b"before"), block(33, b""), block(9, b"after")]),
        "negative_directory_count": container([block(5, b"before"), block(9, b"after")], count=-1),
        "smallest_directory_count": container([block(5, b"before"), block(9, b"after")], count=-2**31),
        "negative_block_size": container([block(5, b"before"), header_block(ed50_utm_records(), size=-16)]),
        "block_past_end": container([block(5, b"before"), block(33, header[8:], size=len(header))]),
        "truncated_in_header_block": whole[:len(whole) // 2],
        "truncated_in_directory": whole[:10],
        "negative_entry_length": container([block(33, bad_entry)]),
        "entry_past_block": container([block(33, past_block)]),
        "chunk_over_2048": file_of(ed50_utm_records(
            blob=blob_records(7, wkt1_content(WKT_TEXT), [2, 0, 1], used_override=(0, 3000)))),
        "missing_chunk": file_of(ed50_utm_records(blob=blob_records(7, wkt1_content(WKT_TEXT), [2, 0]))),
        "wrong_tag": file_of(ed50_utm_records(
            blob=blob_records(7, wkt1_content(WKT_TEXT, b"application/vnd.vek.other"), [0, 1, 2]))),
        "text_without_terminator": file_of([
            (153, survey_unit("U", 0.3048, terminated=False)),
            (13, datum(1, "N", "E", 6378388.0, 297.0, terminated=False))]),
        "duplicate_datum_numbers": file_of([
            (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563)),
            (13, datum(1, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646))]),
        "duplicate_datum_names": file_of([
            (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(2, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(3, "WGS 84", "WGS 84", 6378137.0, 298.257223563)),
            (206, datum_shift(1, 3, (-89.5, -93.8, -123.1), (0.0, 0.0, -0.156), 1.2))]),
        "datum_gap": file_of([
            (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(3, "WGS 84", "WGS 84", 6378137.0, 298.257223563))]),
        "evaluation_point": file_of(ed50_utm_records(point=evaluation_point(1, (3900000.0, 200000.0, 5000000.0)))),
        "dated_shift": file_of(ed50_utm_records(
            epochs=epochs(1, 2000.0, 2010.0, 0.0), rates=rates((0.01, 0.02, 0.03, 0.0, 0.0, 0.001, 0.0001)))),
        "dated_before_1900": file_of(ed50_utm_records(epochs=epochs(1, 1899.5, 2010.0, 0.0))),
        "dated_beyond_any_year": file_of(ed50_utm_records(epochs=epochs(1, 1.42e189, 2010.0, 0.0))),
        "dated_not_a_number": file_of(ed50_utm_records(epochs=epochs(1, float("nan"), 2010.0, 0.0))),
        "given_beyond_any_year": file_of(ed50_utm_records(
            epochs=epochs(1, 2000.0, -1e300, 0.0), rates=rates((0.01, 0.02, 0.03, 0.0, 0.0, 0.001, 0.0001)))),
        "scale_not_a_number": file_of(ed50_utm_records(
            parameters=transverse_mercator(0.0, 3.0, 0.0, 500000.0, float("nan")))),
        "false_easting_beyond_any_number": file_of(ed50_utm_records(
            parameters=transverse_mercator(0.0, 3.0, 0.0, float("inf"), 0.9996))),
        "epochs_without_rates": file_of(ed50_utm_records(epochs=epochs(1, 2000.0, 2010.0, 0.0), rates=None)),
        "construction_grid": with_local_grid(local_grid(
            1001, "Local Construction Grid", (100.0, 200.0, 5.0), (30.0, 0.0, 0.0),
            (500100.0, 5000200.0, 7.0), (45.0, 0.9, 0.0))),
        "two_point_grid": with_local_grid(local_grid(
            1002, "Quay grid  ", (0.0, 0.0, 1.0), (100.0, 0.0, 0.0),
            (500000.0, 5000000.0, 2.0), (500070.71067811865, 5000070.71067811865, 0.0))),
        "unknown_grid_type": with_local_grid(local_grid(
            1003, "Other grid", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), (0.0, 0.0, 0.0), (0.0, 0.0, 0.0))),
        "datum_forms": file_of([
            (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(2, "Round", "Sphere", 6371000.0, 250.0)),
            (13, datum(3, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936269, code=8903, method=8900)),
            (13, datum(4, "NAD83", "GRS 1980", 6378137.0, 298.257222101, method=3)),
            (13, datum(5, "Feet", "Feet ellipsoid", 20925646.325, 294.9786982, factor=0.3048))]),
        "shift_edge_cases": file_of([
            (13, datum(1, "ED50", "International 1924", 6378388.0, 297.0)),
            (13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563)),
            (13, datum(3, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646)),
            (206, ED50_SHIFT),
            (206, datum_shift(1, 2, *NO_SHIFT)),
            (206, datum_shift(1, 3, *NO_SHIFT)),
            (206, datum_shift(0, 3, (1.0, 2.0, 3.0), (0.0, 0.0, 0.0), 0.0)),
            (206, datum_shift(2, 9, (1.0, 2.0, 3.0), (0.0, 0.0, 0.0), 0.0))]),
        "harn_networks": file_of([
            (13, datum(1, "NAD83", "GRS 1980", 6378137.0, 298.257222101, code=8)),
            (13, datum(2, "FL", "GRS 1980", 6378137.0, 298.257222101, method=3))]),
        "rectangular_on_sphere": file_of([
            (153, survey_unit("meter", 1.0)),
            (13, datum(1, "Sphere", "Sphere", 6371000.0, 0.0)),
            (16, projection(16, "Plate on sphere")),
            (237, rectangular(0.0, 3.0, 0.0, 0.0, 1.0, 30.0, 6371000.0))]),
        "model_correction_grid": file_of(ed50_utm_records(projection=projection(1, "UTM zone 31N", model=5,
                                                                                switch=1))),
        "vertical_offset": file_of(ed50_utm_records(chart=chart_datum(0, 0, 0, 2.5))),
        "catalogue_geoid_models": file_of(ed50_utm_records(
            chart=chart_datum(0, 105, 1101, 0.0, system_datum=-2, user_datum=-3, user_file="lake.gtx"))),
        "local_geoid_models": file_of(ed50_utm_records(
            chart=chart_datum(0, 900, 1900, 0.0, system_datum=-2, user_datum=-3,
                              system_file="C:\\Survey\\harbour.pro", user_file="/levels/lake.vgfvom"))),
        "models_out_of_range": file_of(ed50_utm_records(chart=chart_datum(0, 999, 1999, 0.0))),
        "unknown_rotation_unit": file_of(ed50_utm_records(
            shift=datum_shift(1, 2, (-89.5, -93.8, -123.1), (0.0, 0.0, -0.156), 1.2, rotation_unit=7))),
    }


def main():
    if sys.argv[1:] == ["--wkt1-text"]:
        sys.stdout.write(WKT_TEXT)
        return
    name, path = sys.argv[1:]
    with open(path, "wb") as output:
        if name in SHIFT_METHODS:
            output.write(shift_method_file(name))
        elif name.startswith("projection_"):
            output.write(projected(name[len("projection_"):]))
        else:
            output.write(variants()[name])


if __name__ == "__main__":
    main()
