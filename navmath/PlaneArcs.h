// Circular arcs in the plane given by chord and signed radius, and arcs given by length and headings.
#pragma once

// A signed radius R turns clockwise from p1 to p2 for R > 0 (centre right of the chord),
// counter-clockwise for R < 0; R = 0 is a straight segment. Bearings run clockwise from north.

// Arc length over the chord; the chord when R = 0 or the chord exceeds the diameter.
double ArcDistance(double x1, double y1, double x2, double y2, double R);
// Arc length over the chord; the caller keeps the chord within the diameter.
double ArcLength(double x1, double y1, double x2, double y2, double R);
double ArcDistance3D(double x1, double y1, double z1, double x2, double y2, double z2, double R);
double ArcDistanceDelta(double dx, double dy, double dz, double R);
// Height of the arc over its chord; 0 for a straight segment or a chord beyond the diameter.
double ArcSagittaPoints(double x1, double y1, double x2, double y2, double R);
double ArcSagitta(double dx, double dy, double R);
// Tangent bearing of the arc at its start or end, radians in [0, 2pi).
double ArcDirection(double dx, double dy, double R, bool atStart);
double ArcDirectionRad(double x1, double y1, double x2, double y2, double R, bool atStart);
double ArcDirectionDeg(double x1, double y1, double x2, double y2, double R, bool atStart);
double ArcDirectionDegDelta(double dx, double dy, double R, bool atStart);
// Midpoint of the arc; returns the chord bearing in radians.
double ArcMidpoint(double x1, double y1, double x2, double y2, double R, double& x, double& y);

// Chord of an arc of length L turning from heading h1 to h2; returns the chord length.
double ChordOfArc(double L, double h1, double h2, double& chord, double& direction);
void ChordEndPoint(double x, double y, double L, double h1, double h2, double& outX, double& outY);
// ChordEndPoint moved by offset to starboard of h2.
void ChordEndPointOffset(double x, double y, double offset, double L, double h1, double h2, double& outX,
                         double& outY);
// From a point offset1 to starboard of the track at station1 (heading h1) to the point offset2 to
// starboard at station2 (heading h2).
void TransferAlongArc(double x, double y, double offset1, double station1, double offset2, double station2,
                      double h1, double h2, double& outX, double& outY);
