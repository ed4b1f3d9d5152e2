-- A small EPSG-schema dataset with the rows whose handling is easy to get wrong.
-- The CRS table has no key, so that a look-up can meet two rows.
BEGIN;
CREATE TABLE epsg_unitofmeasure (uom_code INTEGER PRIMARY KEY, unit_of_meas_name TEXT,
  unit_of_meas_type TEXT, target_uom_code INTEGER, factor_b REAL, factor_c REAL);
INSERT INTO epsg_unitofmeasure VALUES (9001, 'metre', 'length', 9001, 1, 1);
INSERT INTO epsg_unitofmeasure VALUES (9002, 'foot', 'length', 9001, 0.3048, 1);
INSERT INTO epsg_unitofmeasure VALUES (9030, 'nautical mile', 'length', 9001, 1852, 0);
INSERT INTO epsg_unitofmeasure VALUES (9101, 'radian', 'angle', 9101, 1, 1);
INSERT INTO epsg_unitofmeasure VALUES (9102, 'degree', 'angle', 9101, 3.14159265358979, 180);
INSERT INTO epsg_unitofmeasure VALUES (9105, 'grad', 'angle', 9101, 3.14159265358979, 200);
INSERT INTO epsg_unitofmeasure VALUES (9110, 'sexagesimal DMS', 'angle', 9101, NULL, NULL);

CREATE TABLE epsg_ellipsoid (ellipsoid_code INTEGER PRIMARY KEY, ellipsoid_name TEXT,
  semi_major_axis REAL, uom_code INTEGER, inv_flattening REAL, semi_minor_axis REAL);
INSERT INTO epsg_ellipsoid VALUES (7030, 'WGS 84', 6378137, 9001, 298.257223563, NULL);
INSERT INTO epsg_ellipsoid VALUES (7035, 'Sphere', 6371000, 9001, NULL, 6371000);
INSERT INTO epsg_ellipsoid VALUES (7008, 'Clarke 1866', 20925832.164, 9002, NULL, 20854892.007);
INSERT INTO epsg_ellipsoid VALUES (7777, 'In an unknown unit', 1, 9999, 300, NULL);

CREATE TABLE epsg_primemeridian (prime_meridian_code INTEGER PRIMARY KEY, prime_meridian_name TEXT,
  greenwich_longitude REAL, uom_code INTEGER);
INSERT INTO epsg_primemeridian VALUES (8901, 'Greenwich', 0, 9102);
INSERT INTO epsg_primemeridian VALUES (8903, 'Paris', 2.5969213, 9105);
INSERT INTO epsg_primemeridian VALUES (8914, 'Paris RGS', 2.2014025, 9110);

CREATE TABLE epsg_datum (datum_code INTEGER PRIMARY KEY, datum_name TEXT, datum_type TEXT,
  ellipsoid_code INTEGER, prime_meridian_code INTEGER, realization_epoch TEXT);
INSERT INTO epsg_datum VALUES (6326, 'World Geodetic System 1984', 'geodetic', 7030, 8901, NULL);
INSERT INTO epsg_datum VALUES (1001, 'Test Datum', 'geodetic', 7030, 8901, '2005.0');
INSERT INTO epsg_datum VALUES (1002, 'Test-Datum', 'geodetic', 7030, 8901, NULL);
INSERT INTO epsg_datum VALUES (5100, 'Mean Sea Level', 'vertical', NULL, NULL, NULL);

CREATE TABLE epsg_area (area_code INTEGER PRIMARY KEY, area_name TEXT, area_south_bound_lat REAL,
  area_north_bound_lat REAL, area_west_bound_lon REAL, area_east_bound_lon REAL);
INSERT INTO epsg_area VALUES (1262, 'World', -90, 90, -180, 180);
INSERT INTO epsg_area VALUES (3398, 'Fiji - across 180', -20, -10, 170, -170);
INSERT INTO epsg_area VALUES (2060, 'Europe - 0''E to 6''E', 0, 84, 0, 6);
INSERT INTO epsg_area VALUES (2374, 'USA - CONUS - onshore', 24, 50, -125, -66);
INSERT INTO epsg_area VALUES (1412, 'USA - Texas', 25, 37, -107, -93);
INSERT INTO epsg_area VALUES (4001, 'A', -10, 10, 170, -170);
INSERT INTO epsg_area VALUES (4002, 'B', -5, 5, -175, -165);
INSERT INTO epsg_area VALUES (4003, 'Inner', -45, 45, -90, 90);
INSERT INTO epsg_area VALUES (4004, 'Neighbour', 0, 84, 6, 10);
INSERT INTO epsg_area VALUES (4005, 'Far west', 0, 10, -170, -150);

CREATE TABLE epsg_coordinatereferencesystem (coord_ref_sys_code INTEGER,
  coord_ref_sys_name TEXT, area_of_use_code INTEGER, coord_ref_sys_kind TEXT, coord_sys_code INTEGER,
  datum_code INTEGER, source_geogcrs_code INTEGER, projection_conv_code INTEGER,
  cmpd_horizcrs_code INTEGER, cmpd_vertcrs_code INTEGER);
INSERT INTO epsg_coordinatereferencesystem VALUES (4978, 'WGS 84 (geocentric)', 1262, 'geocentric', 6500, 6326, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (4979, 'WGS 84 (3D)', 1262, 'geographic 3D', 6423, 6326, 4978, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (4326, 'WGS 84', 1262, 'geographic 2D', 6422, 6326, 4979, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (32631, 'WGS 84 / UTM zone 31N', 2060, 'projected', 4400, NULL, 4326, 16031, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (32632, 'WGS 84 / UTM zone 32N', 2060, 'projected', 4400, NULL, 4326, 16032, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (2222, 'WGS 84 / Test zone 1 (ftUS)', 3398, 'projected', 4400, NULL, 4326, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (5714, 'MSL height', 1262, 'vertical', 6499, 5100, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (5715, 'MSL depth', 1262, 'vertical', 6498, 5100, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (9705, 'WGS 84 + MSL height', 1262, 'compound', NULL, NULL, NULL, NULL, 4326, 5714);
INSERT INTO epsg_coordinatereferencesystem VALUES (9706, 'WGS 84 / UTM zone 31N + MSL height', 2060, 'compound', NULL, NULL, NULL, NULL, 32631, 5714);
INSERT INTO epsg_coordinatereferencesystem VALUES (9707, 'Duplicated', 1262, 'engineering', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (9707, 'Duplicated', 3398, 'engineering', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (9708, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

CREATE TABLE epsg_coordoperation (coord_op_code INTEGER PRIMARY KEY, coord_op_name TEXT,
  coord_op_type TEXT, source_crs_code INTEGER, target_crs_code INTEGER, coord_op_method_code INTEGER,
  coord_op_accuracy REAL, area_of_use_code INTEGER);
INSERT INTO epsg_coordoperation VALUES (16031, 'UTM zone 31N', 'conversion', NULL, NULL, 9807, NULL, 2060);
INSERT INTO epsg_coordoperation VALUES (1763, 'Paris to Greenwich', 'transformation', 4807, 4275, 9601, 0, 1262);
-- Height to depth: a forward operation of unstated accuracy and a better reverse one in feet.
INSERT INTO epsg_coordoperation VALUES (5000, 'MSL height to depth', 'transformation', 5714, 5715, 9616, NULL, 1262);
INSERT INTO epsg_coordoperation VALUES (5001, 'MSL depth to height', 'transformation', 5715, 5714, 9616, 500, 1262);
-- Two of equal accuracy: the forward one is kept.
INSERT INTO epsg_coordoperation VALUES (5002, 'Forward', 'transformation', 5714, 9705, 9616, 1, 1262);
INSERT INTO epsg_coordoperation VALUES (5003, 'Reverse', 'transformation', 9705, 5714, 9616, 1, 1262);

CREATE TABLE epsg_coordoperationmethod (coord_op_method_code INTEGER PRIMARY KEY,
  coord_op_method_name TEXT);
INSERT INTO epsg_coordoperationmethod VALUES (9807, 'Transverse Mercator');
INSERT INTO epsg_coordoperationmethod VALUES (9616, 'Vertical Offset');
INSERT INTO epsg_coordoperationmethod VALUES (9601, 'Longitude rotation');

CREATE TABLE epsg_coordoperationparam (parameter_code INTEGER PRIMARY KEY, parameter_name TEXT);
INSERT INTO epsg_coordoperationparam VALUES (8603, 'Vertical Offset');
INSERT INTO epsg_coordoperationparam VALUES (1040, 'Rate of change of X-axis translation');
INSERT INTO epsg_coordoperationparam VALUES (8801, 'Latitude of natural origin');
INSERT INTO epsg_coordoperationparam VALUES (8802, 'Longitude of natural origin');
INSERT INTO epsg_coordoperationparam VALUES (8805, 'Scale factor at natural origin');
INSERT INTO epsg_coordoperationparam VALUES (8806, 'False easting');
INSERT INTO epsg_coordoperationparam VALUES (8807, 'False northing');

CREATE TABLE epsg_coordoperationparamvalue (coord_op_code INTEGER, coord_op_method_code INTEGER,
  parameter_code INTEGER, parameter_value REAL, uom_code INTEGER);
INSERT INTO epsg_coordoperationparamvalue VALUES (5001, 9616, 8603, 2.5, 9002);
INSERT INTO epsg_coordoperationparamvalue VALUES (5002, 9616, 8603, 1.5, 9001);
-- Two transverse Mercator conversions: the ranges the parameter check compares with.
INSERT INTO epsg_coordoperationparamvalue VALUES (16031, 9807, 8801, 0, 9102);
INSERT INTO epsg_coordoperationparamvalue VALUES (16031, 9807, 8802, 3, 9102);
INSERT INTO epsg_coordoperationparamvalue VALUES (16031, 9807, 8805, 0.9996, 9201);
INSERT INTO epsg_coordoperationparamvalue VALUES (16031, 9807, 8806, 500000, 9001);
INSERT INTO epsg_coordoperationparamvalue VALUES (16032, 9807, 8801, 10, 9102);
INSERT INTO epsg_coordoperationparamvalue VALUES (16032, 9807, 8802, 9, 9102);
INSERT INTO epsg_coordoperationparamvalue VALUES (16032, 9807, 8805, 0.9996, 9201);
INSERT INTO epsg_coordoperationparamvalue VALUES (16032, 9807, 8806, 500000, 9001);

CREATE TABLE epsg_coordoperationparamusage (coord_op_method_code INTEGER, parameter_code INTEGER,
  sort_order INTEGER);
INSERT INTO epsg_coordoperationparamusage VALUES (9807, 8801, 1);
INSERT INTO epsg_coordoperationparamusage VALUES (9616, 8603, 1);

CREATE TABLE epsg_versionhistory (version_history_code INTEGER PRIMARY KEY, version_date TEXT,
  version_number TEXT);
INSERT INTO epsg_versionhistory VALUES (1, '2019-01-01', '9.6');
INSERT INTO epsg_versionhistory VALUES (2, '2020-05-15', '9.8.15');
COMMIT;
-- The scope of a datum decides the type of a vertical datum in WKT.
ALTER TABLE epsg_datum ADD COLUMN datum_scope TEXT;
UPDATE epsg_datum SET datum_scope='Hydrography' WHERE datum_code=5100;
INSERT INTO epsg_coordinatereferencesystem VALUES (5716, 'Lost datum height', 1262, 'vertical', 6499, 5199, NULL, NULL, NULL, NULL);
