// Radii of curvature, metres per degree and geocentric latitude of a reference ellipsoid or sphere.
#pragma once

// a is the semi-major axis in metres, inverseFlattening 1/f (0 for a sphere of radius a).

// Meridian radius M and prime-vertical radius N at a latitude in degrees.
void EarthRadii(double lat, double& M, double& N, double a, double inverseFlattening);
// Small latitude and longitude differences (degrees) as metres east and north.
void LatLonDeltaToMetres(double lat, double dlat, double dlon, double& east, double& north, double a,
                         double inverseFlattening);
void LatLonDeltaToMetresWithRadii(double lat, double dlat, double dlon, double& east, double& north, double M,
                                  double N, double height);
// Latitude and longitude of a point on the ellipsoid surface from its geocentric coordinates;
// radians unless degrees.
void GeocentricToLatLon(double x, double y, double z, double& lat, double& lon, double inverseFlattening,
                        bool degrees);
