#!/usr/bin/python3
"""vek_make_epsg_dataset: builds the EPSG dataset that vek_wkt_convert --epsg reads, from the proj.db of
Debian's proj-data.

Only the EPSG objects are copied, into the tables and columns (in this order) that the dataset layer
reads. Written to a temporary file beside OUTPUT and renamed, so a failed run leaves no half-built dataset.
The dataset names each coordinate system by a description ("Cartesian 2D CS. Axes: easting, northing
(E,N). Orientations: east, north. UoM: metre."); proj.db keeps the axes as rows, from which the
descriptions are written in that form.
Beside the EPSG tables, vek_grid_alternative keeps proj.db's grid alternatives: the name under which a
grid package of PROJ's (Debian's proj-data) installs the file an EPSG transformation names, and whether that
file shifts the other way.
"""
import os
import sqlite3
import sys
import tempfile

PROJ_DB = "/usr/share/proj/proj.db"

SCHEMA = """
CREATE TABLE epsg_unitofmeasure (uom_code INTEGER PRIMARY KEY, unit_of_meas_name TEXT,
  unit_of_meas_type TEXT, target_uom_code INTEGER, factor_b REAL, factor_c REAL);
CREATE TABLE epsg_ellipsoid (ellipsoid_code INTEGER PRIMARY KEY, ellipsoid_name TEXT,
  semi_major_axis REAL, uom_code INTEGER, inv_flattening REAL, semi_minor_axis REAL);
CREATE TABLE epsg_primemeridian (prime_meridian_code INTEGER PRIMARY KEY, prime_meridian_name TEXT,
  greenwich_longitude REAL, uom_code INTEGER);
CREATE TABLE epsg_datum (datum_code INTEGER PRIMARY KEY, datum_name TEXT, datum_type TEXT,
  ellipsoid_code INTEGER, prime_meridian_code INTEGER, realization_epoch TEXT);
CREATE TABLE epsg_area (area_code INTEGER PRIMARY KEY, area_name TEXT, area_south_bound_lat REAL,
  area_north_bound_lat REAL, area_west_bound_lon REAL, area_east_bound_lon REAL, area_of_use TEXT);
CREATE TABLE epsg_coordinatereferencesystem (coord_ref_sys_code INTEGER PRIMARY KEY,
  coord_ref_sys_name TEXT, area_of_use_code INTEGER, coord_ref_sys_kind TEXT, coord_sys_code INTEGER,
  datum_code INTEGER, source_geogcrs_code INTEGER, projection_conv_code INTEGER,
  cmpd_horizcrs_code INTEGER, cmpd_vertcrs_code INTEGER);
CREATE TABLE epsg_coordoperation (coord_op_code INTEGER PRIMARY KEY, coord_op_name TEXT,
  coord_op_type TEXT, source_crs_code INTEGER, target_crs_code INTEGER, coord_op_method_code INTEGER,
  coord_op_accuracy REAL, area_of_use_code INTEGER, coord_tfm_version TEXT, remarks TEXT,
  deprecated INTEGER);
-- The transformations between two systems are searched by their target: the rows of one target come in
-- the order of their codes, as a scan of the whole table gives them.
CREATE INDEX epsg_coordoperation_target ON epsg_coordoperation (target_crs_code);
CREATE TABLE epsg_coordoperationpath (concat_operation_code INTEGER, single_operation_code INTEGER,
  op_path_step INTEGER);
CREATE TABLE epsg_coordoperationmethod (coord_op_method_code INTEGER PRIMARY KEY,
  coord_op_method_name TEXT);
CREATE TABLE epsg_coordoperationparam (parameter_code INTEGER PRIMARY KEY, parameter_name TEXT);
CREATE TABLE epsg_coordoperationparamvalue (coord_op_code INTEGER, coord_op_method_code INTEGER,
  parameter_code INTEGER, parameter_value REAL, uom_code INTEGER, param_value_file_ref TEXT);
-- Each transformation's text reads its few parameters by its code, out of some twenty thousand rows.
CREATE INDEX epsg_coordoperationparamvalue_op ON epsg_coordoperationparamvalue (coord_op_code);
CREATE TABLE epsg_coordoperationparamusage (coord_op_method_code INTEGER, parameter_code INTEGER,
  sort_order INTEGER);
CREATE TABLE epsg_coordinatesystem (coord_sys_code INTEGER PRIMARY KEY, coord_sys_name TEXT,
  coord_sys_type TEXT, dimension INTEGER);
CREATE TABLE epsg_versionhistory (version_history_code INTEGER PRIMARY KEY, version_date TEXT,
  version_number TEXT);
CREATE TABLE epsg_supersession (supersession_id INTEGER PRIMARY KEY, object_table_name TEXT,
  object_code INTEGER, superseded_by INTEGER);
CREATE TABLE vek_grid_alternative (grid_name TEXT PRIMARY KEY, installed_name TEXT, inverse_direction INTEGER);
CREATE TABLE vek_datum_ensemble_member (ensemble_code INTEGER, datum_code INTEGER, ensemble_accuracy REAL);
"""

TARGET_UNIT = {"length": 9001, "angle": 9101, "scale": 9201, "time": 1040}


def first_area(src, table):
    """object code -> (extent code) of its first EPSG usage."""
    areas = {}
    for code, extent in src.execute(
            "SELECT object_code, extent_code FROM usage WHERE object_auth_name='EPSG' AND "
            "extent_auth_name='EPSG' AND object_table_name=? ORDER BY rowid", (table,)):
        areas.setdefault(int(code), int(extent))
    return areas


def build(out, src):
    out.executescript(SCHEMA)
    for code, name, kind, factor in src.execute(
            "SELECT code, name, type, conv_factor FROM unit_of_measure WHERE auth_name='EPSG'"):
        out.execute("INSERT INTO epsg_unitofmeasure VALUES (?,?,?,?,?,?)",
                    (int(code), name, kind, TARGET_UNIT[kind], factor, None if factor is None else 1.0))
    out.executemany("INSERT INTO epsg_ellipsoid VALUES (?,?,?,?,?,?)", src.execute(
        "SELECT code, name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis FROM ellipsoid "
        "WHERE auth_name='EPSG'"))
    out.executemany("INSERT INTO epsg_primemeridian VALUES (?,?,?,?)", src.execute(
        "SELECT code, name, longitude, uom_code FROM prime_meridian WHERE auth_name='EPSG'"))
    out.executemany("INSERT INTO epsg_datum VALUES (?,?,'geodetic',?,?,?)", src.execute(
        "SELECT code, name, ellipsoid_code, prime_meridian_code, frame_reference_epoch "
        "FROM geodetic_datum WHERE auth_name='EPSG'"))
    out.executemany("INSERT INTO epsg_datum VALUES (?,?,'vertical',NULL,NULL,?)", src.execute(
        "SELECT code, name, frame_reference_epoch FROM vertical_datum WHERE auth_name='EPSG'"))
    out.execute("ALTER TABLE epsg_datum ADD COLUMN datum_scope TEXT")
    out.executemany("UPDATE epsg_datum SET datum_scope=? WHERE datum_code=?", src.execute(
        "SELECT s.scope, u.object_code FROM usage u JOIN scope s ON s.auth_name=u.scope_auth_name AND "
        "s.code=u.scope_code WHERE u.object_auth_name='EPSG' AND u.object_table_name IN "
        "('geodetic_datum','vertical_datum') ORDER BY u.rowid DESC"))
    out.execute("ALTER TABLE epsg_datum ADD COLUMN publication_date TEXT")
    out.executemany("UPDATE epsg_datum SET publication_date=? WHERE datum_code=?", src.execute(
        "SELECT publication_date, code FROM geodetic_datum WHERE auth_name='EPSG' AND "
        "publication_date IS NOT NULL"))
    out.executemany("INSERT INTO epsg_area VALUES (?,?,?,?,?,?,?)", src.execute(
        "SELECT code, name, south_lat, north_lat, west_lon, east_lon, description FROM extent "
        "WHERE auth_name='EPSG'"))

    axes = {}
    for cs, name, abbreviation, orientation, unit in src.execute(
            "SELECT a.coordinate_system_code, a.name, a.abbrev, a.orientation, u.name FROM axis a "
            "LEFT JOIN unit_of_measure u ON u.auth_name=a.uom_auth_name AND u.code=a.uom_code "
            "WHERE a.auth_name='EPSG' AND a.coordinate_system_auth_name='EPSG' "
            "ORDER BY a.coordinate_system_code, a.coordinate_system_order"):
        axes.setdefault(int(cs), []).append((name.lower(), abbreviation, orientation, unit))
    for cs, kind, dimension in src.execute(
            "SELECT code, type, dimension FROM coordinate_system WHERE auth_name='EPSG'"):
        rows = axes.get(int(cs), [])
        plural = "s" if len(rows) > 1 else ""
        description = (f"{kind[0].upper()}{kind[1:]} {dimension}D CS. "
                       f"Ax{'es' if plural else 'is'}: {', '.join(r[0] for r in rows)} "
                       f"({','.join(r[1] for r in rows)}). "
                       f"Orientation{plural}: {', '.join(r[2] for r in rows)}. "
                       f"UoM: {rows[0][3] if rows else ''}.")
        out.execute("INSERT INTO epsg_coordinatesystem VALUES (?,?,?,?)", (int(cs), description, kind, dimension))

    # The base of a geographic 3D system is the geocentric system of its datum, and that of a
    # geographic 2D system the geographic 3D one; proj.db keeps neither, so they are taken where the
    # datum has exactly one of each.
    geodetic = list(src.execute(
        "SELECT code, name, type, coordinate_system_code, datum_code FROM geodetic_crs "
        "WHERE auth_name='EPSG' AND type != 'other'"))
    by_datum = {}
    for code, _, kind, _, datum in geodetic:
        by_datum.setdefault((datum, kind), []).append(int(code))

    def single(datum, kind):
        codes = by_datum.get((datum, kind), [])
        return codes[0] if len(codes) == 1 else None

    base_kind = {"geographic 3D": "geocentric", "geographic 2D": "geographic 3D"}
    areas = first_area(src, "geodetic_crs")
    for code, name, kind, cs, datum in geodetic:
        source = single(datum, base_kind[kind]) if kind in base_kind else None
        out.execute("INSERT INTO epsg_coordinatereferencesystem VALUES (?,?,?,?,?,?,?,NULL,NULL,NULL)",
                    (int(code), name, areas.get(int(code)), kind, cs, datum, source))
    areas = first_area(src, "projected_crs")
    for code, name, cs, base, conversion in src.execute(
            "SELECT code, name, coordinate_system_code, geodetic_crs_code, conversion_code "
            "FROM projected_crs WHERE auth_name='EPSG'"):
        out.execute("INSERT INTO epsg_coordinatereferencesystem VALUES (?,?,?,'projected',?,NULL,?,?,NULL,NULL)",
                    (int(code), name, areas.get(int(code)), cs, base, conversion))
    areas = first_area(src, "vertical_crs")
    for code, name, cs, datum in src.execute(
            "SELECT code, name, coordinate_system_code, datum_code FROM vertical_crs WHERE auth_name='EPSG'"):
        out.execute("INSERT INTO epsg_coordinatereferencesystem VALUES (?,?,?,'vertical',?,?,NULL,NULL,NULL,NULL)",
                    (int(code), name, areas.get(int(code)), cs, datum))
    areas = first_area(src, "compound_crs")
    for code, name, horizontal, vertical in src.execute(
            "SELECT code, name, horiz_crs_code, vertical_crs_code FROM compound_crs WHERE auth_name='EPSG'"):
        out.execute("INSERT INTO epsg_coordinatereferencesystem VALUES (?,?,?,'compound',NULL,NULL,NULL,NULL,?,?)",
                    (int(code), name, areas.get(int(code)), horizontal, vertical))

    # Superseded systems stay in the dataset, marked, so that searches can pass them over.
    out.execute("ALTER TABLE epsg_coordinatereferencesystem ADD COLUMN deprecated INTEGER DEFAULT 0")
    for table in ("geodetic_crs", "projected_crs", "vertical_crs", "compound_crs"):
        out.executemany("UPDATE epsg_coordinatereferencesystem SET deprecated=1 WHERE coord_ref_sys_code=?",
                        src.execute(f"SELECT code FROM {table} WHERE auth_name='EPSG' AND deprecated=1"))

    methods, parameters, usages = {}, {}, {}

    def add_value(op, method, code, value, uom, file_ref):
        usages.setdefault((method, code), len([k for k in usages if k[0] == method]) + 1)
        out.execute("INSERT INTO epsg_coordoperationparamvalue VALUES (?,?,?,?,?,?)",
                    (op, method, code, value, uom, file_ref))

    def add_parameters(op, method, row, width):
        for i in range(7):
            p = row[i * width:(i + 1) * width]
            if p[0] is None:
                continue
            code, name, value, uom = int(p[0]), p[1], p[2], p[3]
            if name is not None:
                parameters.setdefault(code, name)
            add_value(op, method, code, value, uom, None)

    areas = first_area(src, "conversion")
    param_cols = ",".join(f"param{i}_code,NULL,param{i}_value,param{i}_uom_code" for i in range(1, 8))
    for row in src.execute(f"SELECT c.code, c.name, c.method_code, m.name, {param_cols} FROM conversion_table c "
                           "JOIN conversion_method m ON m.auth_name=c.method_auth_name AND m.code=c.method_code "
                           "WHERE c.auth_name='EPSG' AND c.method_auth_name='EPSG'"):
        op, method = int(row[0]), int(row[2])
        methods[method] = row[3]
        out.execute("INSERT INTO epsg_coordoperation VALUES (?,?,'conversion',NULL,NULL,?,NULL,?,NULL,NULL,0)",
                    (op, row[1], method, areas.get(op)))
        add_parameters(op, method, row[4:], 4)
    for code, name in src.execute("SELECT code, name FROM conversion_param WHERE auth_name='EPSG'"):
        parameters[int(code)] = name

    areas = first_area(src, "other_transformation")
    param_cols = ",".join(f"param{i}_code,param{i}_name,param{i}_value,param{i}_uom_code" for i in range(1, 8))
    for row in src.execute(f"SELECT code, name, method_code, method_name, source_crs_code, target_crs_code, "
                           f"accuracy, operation_version, description, deprecated, {param_cols} "
                           "FROM other_transformation "
                           "WHERE auth_name='EPSG' AND method_auth_name='EPSG'"):
        op, method = int(row[0]), int(row[2])
        methods[method] = row[3]
        out.execute("INSERT INTO epsg_coordoperation VALUES (?,?,'transformation',?,?,?,?,?,?,?,?)",
                    (op, row[1], row[4], row[5], method, row[6], areas.get(op), row[7], row[8], row[9]))
        add_parameters(op, method, row[10:], 4)
    # Grid transformations name their methods themselves, and proj.db lists no such method apart.
    method_of = {"helmert_transformation": "m.name", "grid_transformation": "COALESCE(m.name, t.method_name)"}
    for table in ("helmert_transformation", "grid_transformation"):
        areas = first_area(src, table)
        for op, name, method, method_name, source, target, accuracy, version, remarks, deprecated in src.execute(
                f"SELECT t.code, t.name, t.method_code, {method_of[table]}, t.source_crs_code, t.target_crs_code, "
                "t.accuracy, "
                "t.operation_version, t.description, t.deprecated "
                f"FROM {table} t LEFT JOIN coordinate_operation_method m ON m.auth_name=t.method_auth_name "
                "AND m.code=t.method_code WHERE t.auth_name='EPSG' AND t.method_auth_name='EPSG'"):
            if method_name is not None:
                methods[int(method)] = method_name
            out.execute("INSERT INTO epsg_coordoperation VALUES (?,?,'transformation',?,?,?,?,?,?,?,?)",
                        (int(op), name, source, target, method, accuracy, areas.get(int(op)), version, remarks,
                         deprecated))
    # The Helmert parameters by their EPSG parameter codes, in their stored units: the seven values, the
    # rates of the time-dependent methods with their reference epoch, and the Molodensky-Badekas
    # evaluation point. The rates and the epoch come first, as in the EPSG dataset, whose codes they have.
    helmert = ((1040, "rate_tx", "rate_translation_uom_code"), (1041, "rate_ty", "rate_translation_uom_code"),
               (1042, "rate_tz", "rate_translation_uom_code"), (1043, "rate_rx", "rate_rotation_uom_code"),
               (1044, "rate_ry", "rate_rotation_uom_code"), (1045, "rate_rz", "rate_rotation_uom_code"),
               (1046, "rate_scale_difference", "rate_scale_difference_uom_code"),
               (1047, "epoch", "epoch_uom_code"),
               (8605, "tx", "translation_uom_code"), (8606, "ty", "translation_uom_code"),
               (8607, "tz", "translation_uom_code"), (8608, "rx", "rotation_uom_code"),
               (8609, "ry", "rotation_uom_code"), (8610, "rz", "rotation_uom_code"),
               (8611, "scale_difference", "scale_difference_uom_code"),
               (8617, "px", "pivot_uom_code"), (8618, "py", "pivot_uom_code"), (8667, "pz", "pivot_uom_code"))
    # proj.db keeps the Helmert values in columns, without their parameters' EPSG names.
    for code, name in ((1040, "Rate of change of X-axis translation"), (1041, "Rate of change of Y-axis translation"),
                       (1042, "Rate of change of Z-axis translation"), (1043, "Rate of change of X-axis rotation"),
                       (1044, "Rate of change of Y-axis rotation"), (1045, "Rate of change of Z-axis rotation"),
                       (1046, "Rate of change of Scale difference"), (1047, "Parameter reference epoch"),
                       (8605, "X-axis translation"), (8606, "Y-axis translation"), (8607, "Z-axis translation"),
                       (8608, "X-axis rotation"), (8609, "Y-axis rotation"), (8610, "Z-axis rotation"),
                       (8611, "Scale difference"), (8617, "Ordinate 1 of evaluation point"),
                       (8618, "Ordinate 2 of evaluation point"), (8667, "Ordinate 3 of evaluation point")):
        parameters.setdefault(code, name)
    columns = ",".join(f"{value},{unit}" for _, value, unit in helmert)
    for row in src.execute(f"SELECT code, method_code, {columns} FROM helmert_transformation "
                           "WHERE auth_name='EPSG' AND method_auth_name='EPSG'"):
        for i, (parameter, _, _) in enumerate(helmert):
            if row[2 + 2 * i] is not None:
                add_value(int(row[0]), int(row[1]), parameter, row[2 + 2 * i], row[3 + 2 * i], None)
    # Grid files are parameters without a value whose file reference names the file.
    for row in src.execute("SELECT code, method_code, grid_param_code, grid_param_name, grid_name, grid2_param_code, "
                           "grid2_param_name, grid2_name FROM grid_transformation "
                           "WHERE auth_name='EPSG' AND method_auth_name='EPSG'"):
        for code, name, file_ref in (row[2:5], row[5:8]):
            if code is not None and file_ref:
                parameters.setdefault(int(code), name)
                add_value(int(row[0]), int(row[1]), int(code), None, None, file_ref)
    for code, name in src.execute("SELECT code, name FROM coordinate_operation_method WHERE auth_name='EPSG'"):
        methods[int(code)] = name
    # Concatenated operations, where EPSG's route between two systems runs through a third, with their steps
    # in order; a step runs backwards where its source is not the system the step before it reached.
    areas = first_area(src, "concatenated_operation")
    for op, name, source, target, accuracy, version, remarks, deprecated in src.execute(
            "SELECT code, name, source_crs_code, target_crs_code, accuracy, operation_version, description, "
            "deprecated FROM concatenated_operation WHERE auth_name='EPSG' AND source_crs_auth_name='EPSG' AND "
            "target_crs_auth_name='EPSG'"):
        out.execute("INSERT INTO epsg_coordoperation VALUES (?,?,'concatenated operation',?,?,NULL,?,?,?,?,?)",
                    (int(op), name, source, target, accuracy, areas.get(int(op)), version, remarks, deprecated))
    out.executemany("INSERT INTO epsg_coordoperationpath VALUES (?,?,?)", src.execute(
        "SELECT operation_code, step_code, step_number FROM concatenated_operation_step "
        "WHERE operation_auth_name='EPSG' AND step_auth_name='EPSG'"))

    out.executemany("INSERT INTO epsg_coordoperationmethod VALUES (?,?)", sorted(methods.items()))
    out.executemany("INSERT INTO epsg_coordoperationparam VALUES (?,?)", sorted(parameters.items()))
    out.executemany("INSERT INTO epsg_coordoperationparamusage VALUES (?,?,?)",
                    sorted((m, p, order) for (m, p), order in usages.items()))
    # The older installed names (".gsb", ".gtx") are the ones Debian's proj-data ships; the GeoTIFF names
    # belong to PROJ's network grids.
    out.executemany("INSERT OR IGNORE INTO vek_grid_alternative VALUES (?,?,?)",
                    src.execute("SELECT original_grid_name, old_proj_grid_name, inverse_direction "
                                "FROM grid_alternatives WHERE old_proj_grid_name IS NOT NULL "
                                "AND old_proj_grid_name != ''"))
    # The members of each datum ensemble (WGS 84's realizations, ETRS89's frames) with the ensemble's
    # accuracy: PROJ runs a member as its ensemble, by a shift of nothing that accurate.
    out.executemany("INSERT INTO vek_datum_ensemble_member VALUES (?,?,?)", src.execute(
        "SELECT m.ensemble_code, m.member_code, d.ensemble_accuracy FROM geodetic_datum_ensemble_member m "
        "JOIN geodetic_datum d ON d.auth_name=m.ensemble_auth_name AND d.code=m.ensemble_code "
        "WHERE m.ensemble_auth_name='EPSG' AND m.member_auth_name='EPSG'"))
    # EPSG's record of the transformations it put others in place of, between the same systems.
    operations = "('grid_transformation','helmert_transformation','other_transformation','concatenated_operation')"
    out.executemany("INSERT INTO epsg_supersession (object_table_name, object_code, superseded_by) "
                    "VALUES ('epsg_coordoperation',?,?)",
                    src.execute("SELECT superseded_code, replacement_code FROM supersession WHERE "
                                "superseded_auth_name='EPSG' AND replacement_auth_name='EPSG' AND "
                                f"same_source_target_crs=1 AND superseded_table_name IN {operations} AND "
                                f"replacement_table_name IN {operations}"))
    meta = dict(src.execute("SELECT key, value FROM metadata"))
    out.execute("INSERT INTO epsg_versionhistory VALUES (1,?,?)",
                (meta.get("EPSG.DATE"), meta.get("EPSG.VERSION", "").lstrip("v")))


PROGRAM = "vek_make_epsg_dataset"
VERSION = "0.1.0"
USAGE = f"""Usage: {PROGRAM} OUTPUT [PROJ_DB]
Builds the EPSG dataset that vek_wkt_convert --epsg OUTPUT reads (an SQLite file in the EPSG schema) from
PROJ_DB, PROJ's proj.db (default: {PROJ_DB}, which Debian's proj-data installs). Only the EPSG
objects are copied: coordinate systems, datums, ellipsoids, units, areas of use and the transformations
between the systems, with the names of the grid files they need. OUTPUT is written through a temporary
file beside it and renamed, so a failed run leaves OUTPUT as it was.

Options:
  -h, --help  prints this help and ends
  --version   prints the version and ends

Exit status:
  0  the dataset is written
  1  PROJ_DB cannot be read or OUTPUT cannot be written
  2  a bad command line

Examples:
  $ {PROGRAM} epsg.db
  $ echo "3 51" | vek_wkt_convert --epsg epsg.db @wgs84.wkt @ed50_utm31.wkt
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
    unknown = [a for a in arguments if a.startswith("-") and a != "-"]
    if unknown:
        refuse(f"unknown option {unknown[0]}", 2)
    if len(arguments) not in (1, 2):
        refuse("an OUTPUT file is needed, and at most one PROJ_DB", 2)
    output = arguments[0]
    source = arguments[1] if len(arguments) == 2 else PROJ_DB
    # sqlite3 would create a missing source as an empty database and fail later without the reason.
    try:
        with open(source, "rb") as file:
            if file.read(16) != b"SQLite format 3\0":
                refuse(f"{source}: not PROJ's proj.db: not an SQLite database", 1)
    except OSError as error:
        refuse(f"{source}: {error.strerror}", 1)
    if os.path.isdir(output):
        refuse(f"{output}: Is a directory", 1)
    try:
        handle, temporary = tempfile.mkstemp(prefix=os.path.basename(output) + ".",
                                             dir=os.path.dirname(output) or ".")
        os.close(handle)
    except OSError as error:
        refuse(f"{output}: {error.strerror}", 1)
    try:
        src = sqlite3.connect(f"file:{source}?mode=ro", uri=True)
        out = sqlite3.connect(temporary)
        try:
            with out:
                build(out, src)
        finally:
            out.close()
            src.close()
        os.chmod(temporary, 0o644)
        os.replace(temporary, output)
    except sqlite3.Error as error:
        refuse(f"{source}: not PROJ's proj.db: {error}", 1)
    except OSError as error:
        refuse(f"{output}: {error.strerror}", 1)
    finally:
        if os.path.exists(temporary):
            os.remove(temporary)

if __name__ == "__main__":
    main()
