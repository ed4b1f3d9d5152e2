// Conversions between signed decimal degrees, radians and degree-minute-second records, and range tests.
#pragma once

#include "core/survey/DatumRecordChecks.h"

#include <cstdint>

namespace Vek::core
{
// Degrees whose whole part fits an int32; NaN does not split.
inline bool CanSplitDegrees(double degrees)
{
    return degrees > -2147483647.0 && degrees < 2147483647.0;
}
// Splits |degrees| into whole degrees, whole minutes and seconds; degrees that cannot be split give zeros
// and false.
bool SplitDegrees(double degrees, int32_t& whole, int32_t& minutes, double& seconds);
// N or E for degrees >= 0, else S or W (NaN included).
char HemisphereLetter(double degrees, bool latitude);
} // namespace Vek::core

// Clears the record and splits |degrees| into whole degrees, whole minutes and float seconds; seconds
// that reach the float limit become 0 with one minute carried, and 60 minutes carry one degree. The
// letter is N/S (latitude) or E/W by the sign, and is also returned.
char DegreesToDmsAngle(double degrees, bool latitude, sDmsAngle* angle, float limit);
// The same split without any carry.
char DegreesToDmsParts(double degrees, bool latitude, int* wholeDegrees, int* minutes, float* seconds,
                       char* letter);

// Negative for the letters S, W, s and w.
double DmsAngleToDegrees(const sDmsAngle& angle);
double DmsPartsToDegrees(int degrees, int minutes, float seconds, char letter);
double DmsAngleToRadians(const sDmsAngle& angle);
// Negative for the signs '-', S, W, s and w.
double DmsPartsToRadians(double degrees, double minutes, double seconds, char sign);

// The names the classic geodesy gives the same conversions of a record's degree-minute-second field.
inline double DmsFieldToDegrees(const sDmsAngle& field)
{
    return DmsAngleToDegrees(field);
}
inline double DmsFieldToRadians(const sDmsAngle& field)
{
    return DmsAngleToRadians(field);
}
inline void DegreesToDmsField(double value, bool isLatitude, sDmsAngle* field, float limit)
{
    DegreesToDmsAngle(value, isLatitude, field, limit);
}

bool IsValidLatitude(double degrees);
bool IsValidLongitude(double degrees);
// The letter must belong to the axis and the signed value lie within its range.
bool IsValidLatitudeAngle(const sDmsAngle& angle);
bool IsValidLongitudeAngle(const sDmsAngle& angle);

struct sSurveyDate
{
    int32_t year;
    int32_t month;
    int32_t day;
};
static_assert(sizeof(sSurveyDate) == 12);

// Day 1..31, month 1..12 and a year from 1980 on; the day is not checked against the month.
bool IsValidSurveyDate(const sSurveyDate& date);
