#include "navmath/DegreesDms.h"

#include <cmath>

namespace
{
// Whole part of a non-negative value as int; NaN and values beyond the int range give 0.
int WholePart(double a)
{
    return (a >= 0.0 && a < 2147483647.0) ? static_cast<int>(std::floor(a)) : 0;
}

char Hemisphere(double value, bool latitude)
{
    if (value >= 0.0)
        return latitude ? 'N' : 'E';
    return latitude ? 'S' : 'W';
}
} // namespace

void DegreesToDms(double value, bool latitude, int& degrees, int& minutes, double& seconds, char& hemisphere)
{
    const double a = std::fabs(value);
    degrees = WholePart(a);
    const double m = (a - degrees) * 60.0;
    minutes = WholePart(m);
    seconds = (m - minutes) * 60.0;
    hemisphere = Hemisphere(value, latitude);
}

char DegreesToDm(double value, bool latitude, int& degrees, double& minutes, char& hemisphere)
{
    const double a = std::fabs(value);
    degrees = WholePart(a);
    minutes = (a - degrees) * 60.0;
    hemisphere = Hemisphere(value, latitude);
    return hemisphere;
}

double DmsToSignedDegrees(int degrees, int minutes, double seconds, char hemisphere)
{
    const double value = minutes / 60.0 + degrees + seconds / 3600.0;
    const bool negative = hemisphere == 's' || hemisphere == 'S' || hemisphere == 'w' || hemisphere == 'W';
    return negative ? -value : value;
}
