// The ranges of a conversion: the points it refuses before any step sees them, and the longitudes it gives.
#pragma once

#include "geo2/operations/positions/coordinate_types.h"
#include "transform/TransformEndpoint.h"

// The point in internal units (radians for a geographic source); false, with the point left alone, for
// coordinates that are not finite and, when the source is geographic, for a latitude beyond a pole or a
// longitude more than 10 radians from the prime meridian, where PROJ refuses it too: the projections and the
// geocentric step would turn them into finite positions mirrored across the pole. A longitude beyond the
// antimeridian is brought back into the half turn. x and y are in the source's horizontal units, the height
// already in internal units.
bool ToConvertibleInput(const TransformEndpoint& source, double x, double y, double height,
                        Vek::geo2::point3& point);

// A geographic target's longitude, in internal units, brought back into the half turn either side of its
// prime meridian when the steps left it beyond: a rotation to a prime meridian other than Greenwich adds to a
// longitude already near the antimeridian. A rounding's overshoot of the antimeridian stays on its side.
void KeepLongitudeInHalfTurn(const TransformEndpoint& target, Vek::geo2::point3& point);
