// Great-circle navigation on a spherical Earth: destination, distance and bearing, intersection, vertex,
// cross track.
#pragma once

// Latitudes and longitudes in degrees, longitudes returned in (-180, 180]; bearings and courses
// clockwise from north in [0, 360); distances in nautical miles (one nautical mile is one arc
// minute). A latitude beyond +-89.99999999 degrees is a pole.

// Destination after d nautical miles from (lat1, lon1) on the initial bearing; a negative d goes
// backwards. At a pole the longitude stays and the final course is the bearing minus 180.
void GreatCircleDestination(double lat1, double lon1, double bearing, double distance, double& lat2,
                            double& lon2, double& finalCourse);
void GreatCircleDestination(double lat1, double lon1, double bearing, double distance, double& lat2,
                            double& lon2);
// Distance and initial bearing; both 0 for the same point.
void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double& distance,
                        double& bearing);
void GreatCircleInverseBoth(double lat1, double lon1, double lat2, double lon2, double& distance,
                            double& bearing, double& finalCourse);
// Intersection of the great circles leaving two points on two bearings; false, with 0 written,
// when they coincide, diverge or none is defined.
bool GreatCircleIntersection(double lat1, double lon1, double bearing1, double lat2, double lon2,
                             double bearing2, double& lat, double& lon);
// The vertex (point of highest latitude) of the great circle through a point on a course, in the
// point's hemisphere; from the equator the vertex ahead.
void GreatCircleVertex(double lat, double lon, double course, double& vertexLat, double& vertexLon);
void LatitudeOnGreatCircle(double vertexLat, double lon, double vertexLon, double& lat);
// Longitude where the great circle of a vertex reaches a latitude, of the two the one nearer the
// hint; false and nothing written when the circle never reaches it (or its vertex is on the equator).
bool LongitudeAtLatitude(double lonHint, double vertexLat, double vertexLon, double lat, double& lon);
void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat, double& lon);
// Cross-track (positive right of the track 1 -> 2) and along-track distances of point 3.
void CrossAlongTrack(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                     double& crossTrack, double& alongTrack);
// Cross-track distance (arc minutes) of a point at latitude b on the meridian where a great circle
// with vertex latitude c has latitude a.
void CrossTrackOnMeridian(double a, double b, double c, double& crossTrack);
void CrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon,
                          double& crossTrack);
