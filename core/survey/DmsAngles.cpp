/*
 * Converts between signed decimal degrees and records that hold an unsigned degree, minute and
 * second magnitude plus a hemisphere letter, which alone carries the sign. Going in, degrees pass
 * through SplitDegrees, are narrowed to float seconds and, for a whole record, carried at a
 * caller-chosen limit. Coming back, the fields are summed first and negated by the letter last.
 * The record range tests use that reverse path, so they judge the signed value.
 */
#include "core/survey/DmsAngles.h"

#include "platform/unit/AngleFactors.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsNegativeLetter(char letter)
{
    return letter == 'S' || letter == 'W' || letter == 's' || letter == 'w';
}

// Narrowing can round up: floats just below 60 lie about 0.0000038 apart, so 59.9999999 becomes
// exactly 60.0f. Limits must therefore be tested on the float.
void Split(double degrees, int32_t& whole, int32_t& minutes, float& seconds)
{
    double exact = 0.0;
    Vek::core::SplitDegrees(degrees, whole, minutes, exact);
    seconds = static_cast<float>(exact);
}
} // namespace

bool Vek::core::SplitDegrees(double degrees, int32_t& whole, int32_t& minutes, double& seconds)
{
    // A cast of a value outside int32 is undefined, so such input stops here with the outputs
    // already set.
    if (!CanSplitDegrees(degrees))
    {
        whole = minutes = 0;
        seconds = 0.0;
        return false;
    }
    // Flooring the magnitude makes -12.5125 give 12, 30 and 45, where flooring the signed value
    // would start from -13.
    const double a = std::fabs(degrees);
    whole = static_cast<int32_t>(std::floor(a));
    const double m = (a - whole) * 60.0;
    minutes = static_cast<int32_t>(std::floor(m));
    seconds = (m - minutes) * 60.0;
    return true;
}

char Vek::core::HemisphereLetter(double degrees, bool latitude)
{
    if (degrees >= 0.0)
        return latitude ? 'N' : 'E';
    return latitude ? 'S' : 'W';
}

char DegreesToDmsAngle(double degrees, bool latitude, sDmsAngle* angle, float limit)
{
    std::memset(angle, 0, sizeof(*angle));
    Split(degrees, angle->degrees, angle->minutes, angle->seconds);
    // With a limit of 59.9995, 9.99999999 splits into 9, 59 and about 59.99996, then carries twice
    // to 10, 0 and 0.
    if (angle->seconds >= limit)
    {
        angle->seconds = 0.0f;
        if (++angle->minutes >= 60)
        {
            angle->minutes = 0;
            ++angle->degrees;
        }
    }
    angle->hemisphere = Vek::core::HemisphereLetter(degrees, latitude);
    return angle->hemisphere;
}

char DegreesToDmsParts(double degrees, bool latitude, int* wholeDegrees, int* minutes, float* seconds,
                       char* letter)
{
    int32_t d = 0, m = 0;
    Split(degrees, d, m, *seconds);
    *wholeDegrees = d;
    *minutes = m;
    *letter = Vek::core::HemisphereLetter(degrees, latitude);
    return *letter;
}

double DmsAngleToDegrees(const sDmsAngle& angle)
{
    return DmsPartsToDegrees(angle.degrees, angle.minutes, angle.seconds, angle.hemisphere);
}

double DmsPartsToDegrees(int degrees, int minutes, float seconds, char letter)
{
    // Negating the whole sum lets 0 degrees 30 minutes S become -0.5, which a signed degree field
    // could not express.
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return IsNegativeLetter(letter) ? -value : value;
}

double DmsAngleToRadians(const sDmsAngle& angle)
{
    return DmsAngleToDegrees(angle) * Vek::platform::kRadiansPerDegree;
}

double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign)
{
    const double value = ((seconds / 60.0 + minutes) / 60.0 + degrees) * Vek::platform::kRadiansPerDegree;
    // Unlike DmsPartsToDegrees, this also takes '-' as a negative sign.
    return sign == '-' || IsNegativeLetter(sign) ? -value : value;
}

bool IsValidLatitude(double degrees)
{
    // NaN fails both comparisons and is invalid.
    return degrees >= -90.0 && degrees <= 90.0;
}

bool IsValidLongitude(double degrees)
{
    return degrees >= -180.0 && degrees <= 180.0;
}

bool IsValidLatitudeAngle(const sDmsAngle& angle)
{
    const char letter = angle.hemisphere;
    // A cleared record has a zero letter and so fails, although its value of 0 is in range.
    const bool axis = letter == 'N' || letter == 'S' || letter == 'n' || letter == 's';
    return axis && IsValidLatitude(DmsAngleToDegrees(angle));
}

bool IsValidLongitudeAngle(const sDmsAngle& angle)
{
    const char letter = angle.hemisphere;
    const bool axis = letter == 'E' || letter == 'W' || letter == 'e' || letter == 'w';
    return axis && IsValidLongitude(DmsAngleToDegrees(angle));
}

bool IsValidSurveyDate(const sSurveyDate& date)
{
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 && date.year >= 1980;
}
