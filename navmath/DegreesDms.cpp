#include "navmath/DegreesDms.h"

#include "core/survey/DmsAngles.h"

#include <cmath>

void DegreesToDms(double value, bool latitude, int& degrees, int& minutes, double& seconds, char& hemisphere)
{
    Vek::core::SplitDegrees(value, degrees, minutes, seconds);
    hemisphere = Vek::core::HemisphereLetter(value, latitude);
}

char DegreesToDm(double value, bool latitude, int& degrees, double& minutes, char& hemisphere)
{
    int wholeMinutes;
    double seconds;
    Vek::core::SplitDegrees(value, degrees, wholeMinutes, seconds);
    minutes = (std::fabs(value) - degrees) * 60.0;
    hemisphere = Vek::core::HemisphereLetter(value, latitude);
    return hemisphere;
}

double DmsToSignedDegrees(int degrees, int minutes, double seconds, char hemisphere)
{
    const double value = minutes / 60.0 + degrees + seconds / 3600.0;
    const bool negative = hemisphere == 's' || hemisphere == 'S' || hemisphere == 'w' || hemisphere == 'W';
    return negative ? -value : value;
}
