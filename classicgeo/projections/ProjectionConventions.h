// The longitude difference rule that every classic projection follows (computed longitudes are stored
// through CGeographicPoint::SetLongitude).
#pragma once

namespace Vek::classicgeo
{
// lambda - lambda0 brought into range by one step: minus 2 pi above pi, plus 2 pi below -pi.
double ReduceLongitudeDifference(double dLon);
} // namespace Vek::classicgeo
