// The longitude difference rule that every classic projection follows (computed longitudes are stored
// through CGeographicPoint::SetLongitude).
#pragma once

namespace Vek::classicgeo
{
// lambda - lambda0 brought into range by one step: minus 2 pi above pi, plus 2 pi below -pi.
double ReduceLongitudeDifference(double dLon);
// Grid position at distance rho from a pole that sits at the false origin, on the meridian dLon from the
// central one: about the north pole northings fall with cos dLon, about the south pole they rise.
void PlaceAboutPole(double rho, double dLon, bool northPole, double falseEasting, double falseNorthing,
                    double& easting, double& northing);
} // namespace Vek::classicgeo
