#include "navmath/EarthModel.h"

#include "navmath/NavConstants.h"

#include <cmath>

namespace
{
double EccentricitySquared(double inverseFlattening)
{
    if (inverseFlattening == 0.0)
        return 0.0;
    const double f = 1.0 / inverseFlattening;
    return (2.0 - f) * f;
}
} // namespace

void EarthRadii(double lat, double& M, double& N, double a, double inverseFlattening)
{
    const double e2 = EccentricitySquared(inverseFlattening);
    const double s = std::sin(lat * NAV_RAD_PER_DEG);
    const double w = std::sqrt(1.0 - e2 * s * s);
    M = a * (1.0 - e2) / (w * w * w);
    N = a / w;
}

void LatLonDeltaToMetres(double lat, double dlat, double dlon, double& east, double& north, double a,
                         double inverseFlattening)
{
    double M = 0.0, N = 0.0;
    EarthRadii(lat, M, N, a, inverseFlattening);
    LatLonDeltaToMetresWithRadii(lat, dlat, dlon, east, north, M, N, 0.0);
}

void LatLonDeltaToMetresWithRadii(double lat, double dlat, double dlon, double& east, double& north, double M,
                                  double N, double height)
{
    east = std::cos(lat * NAV_RAD_PER_DEG) * dlon * NAV_RAD_PER_DEG * (N + height);
    north = dlat * NAV_RAD_PER_DEG * (M + height);
}

void GeocentricToLatLon(double x, double y, double z, double& lat, double& lon, double inverseFlattening,
                        bool degrees)
{
    const double p = std::hypot(x, y);
    lat = std::atan2(z, (1.0 - EccentricitySquared(inverseFlattening)) * p);
    lon = std::atan2(y, x);
    if (degrees)
    {
        lat *= NAV_DEG_PER_RAD;
        lon *= NAV_DEG_PER_RAD;
    }
}
