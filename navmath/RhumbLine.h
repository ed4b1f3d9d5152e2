// Rhumb-line (loxodrome) navigation through Mercator meridional parts on a spherical Earth.
#pragma once

// Degrees and nautical miles as in GreatCircle.h. The meridional part of a latitude is
// ln tan(lat/2 + 45 degrees), expressed in degrees.

// Destination along a constant bearing; false (and the great-circle destination) at a pole.
bool RhumbDestination(double lat1, double lon1, double bearing, double distance, double& lat2, double& lon2);
// Rhumb distance and bearing; false (and the great-circle answer) at a pole.
bool RhumbInverse(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing);
// Point of the rhumb line at the mean latitude; false at a pole.
bool RhumbMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat, double& lon);
// Cross-track (positive right) and along-track distances of point 3 from the rhumb line 1 -> 2;
// false with both 0 when a latitude is a pole.
bool RhumbOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                  double& crossTrack, double& alongTrack);
double MeridionalPartsDifference(double lat1, double lat2);
double MercatorLatitude(double lat);
double InverseMercatorLatitude(double y);
