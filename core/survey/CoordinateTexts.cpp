/*
 * Turns angles in degrees into coordinate texts and reads such texts back. The writers split the
 * angle, then test its smallest part as it will print, so that rounding carries upward before the
 * text is built; an angle that cannot be split gives an empty text. The degree-and-minute readers
 * share one parser, which adds up degrees and minutes before it applies the sign.
 */
#include "core/survey/CoordinateTexts.h"

#include "core/survey/DmsAngles.h"
#include "core/survey/LatLonFormats.h"
#include "core/text/FormatString.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Whether the value, printed with the decimals, reads 60 or more.
bool PrintsAsSixty(double value, int decimals)
{
    // Judging the printed text keeps this in step with the rounding of the final output: 59.9996
    // reads 60.000 with three decimals but 59.9996 with four.
    return std::strtod(FormatString("%.*f", decimals, value).c_str(), nullptr) >= 60.0;
}

int FieldWidth(int decimals)
{
    // Two digits, the point and the decimals, so that 5.25 with three decimals pads to 05.250.
    return decimals > 0 ? decimals + 3 : 2;
}

CString DegMinText(const char* degreesFormat, double degrees, int decimals, bool latitude)
{
    decimals = std::max(decimals, 0);
    int32_t whole = 0, minutes = 0;
    double seconds = 0.0;
    if (!Vek::core::SplitDegrees(degrees, whole, minutes, seconds))
        return CString();
    double decimalMinutes = minutes + seconds / 60.0;
    if (PrintsAsSixty(decimalMinutes, decimals))
    {
        // 12 degrees and 59.9997 minutes at three decimals become 13 00.000 instead of 12 60.000.
        decimalMinutes = 0.0;
        ++whole;
    }
    const std::string format = std::string(degreesFormat) + " %0*.*lf %c";
    return CString(FormatString(format.c_str(), whole, FieldWidth(decimals), decimals, decimalMinutes,
                                Vek::core::HemisphereLetter(degrees, latitude)));
}

bool ParseCoordinateText(CString text, double* out, bool latitude)
{
    text.MakeUpper();
    text.Trim();
    const char negativeLetter = latitude ? 'S' : 'W';
    const char positiveLetter = latitude ? 'N' : 'E';
    double sign = 1.0;
    // A letter counts only after the first character; in "N 12" it stays and strtod finds no
    // number. It is removed because in "12N 30" it would stand in front of the minutes.
    if (text.Find(negativeLetter) > 0)
    {
        text.Remove(negativeLetter);
        sign = -1.0;
    }
    else if (text.Find('-') < 0)
    {
        if (text.Find(positiveLetter) > 0)
            text.Remove(positiveLetter);
    }
    else
    {
        // The minus goes first so that the minutes add to the magnitude: "-12 30" becomes 12.5 and
        // then -12.5, where -12 plus 0.5 would give -11.5.
        text.Remove('-');
        sign = -1.0;
    }
    text.Replace(',', '.');

    const char* start = text.GetString();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start)
        return false;
    if (text.Find(' ') >= 0)
    {
        CString rest(end);
        rest.Trim();
        double minutes = 0.0;
        // In "12.5 N" the blank outlives the letter, so an empty rest means no minutes, not an
        // error.
        if (!rest.IsEmpty())
        {
            char* minutesEnd = nullptr;
            minutes = std::strtod(rest.GetString(), &minutesEnd);
            if (minutesEnd == rest.GetString())
                return false;
        }
        if (minutes >= 60.0)
            return false;
        value += minutes / 60.0;
    }
    if (latitude)
    {
        value *= sign;
        // The negated range test also turns away a NaN, which strtod reads from "nan".
        if (!(value >= -90.0 && value <= 90.0))
            return false;
    }
    else
    {
        // Tested before the sign is applied, so "270 W" passes and gives -270.
        if (!(value >= -180.0 && value <= 360.0))
            return false;
        value *= sign;
    }
    *out = value;
    return true;
}
} // namespace

CString LatitudeDegMinText(double latitude, int decimals)
{
    return DegMinText("%02d", latitude, decimals, true);
}

CString LongitudeDegMinText(double longitude, int decimals)
{
    return DegMinText("%03d", longitude, decimals, false);
}

CString LatLonDegMinText(double latitude, double longitude, int decimals)
{
    return LatitudeDegMinText(latitude, decimals) + "  " + LongitudeDegMinText(longitude, decimals);
}

std::string FormatLatLong(double degrees, int decimals, bool isLatitude)
{
    decimals = std::max(decimals, 0);
    int32_t whole = 0, minutes = 0;
    double seconds = 0.0;
    if (!Vek::core::SplitDegrees(degrees, whole, minutes, seconds))
        return std::string();
    if (PrintsAsSixty(seconds, decimals))
    {
        // The carry can run twice: 10;59;59.96 at one decimal becomes 11;00;00.0.
        seconds = 0.0;
        if (++minutes == 60)
        {
            minutes = 0;
            ++whole;
        }
    }
    return FormatString("%2d;%02d;%0*.*lf%c", whole, minutes, FieldWidth(decimals), decimals, seconds,
                        Vek::core::HemisphereLetter(degrees, isLatitude));
}

CString DmsText(double degrees, int decimals, bool latitude)
{
    return CString(FormatLatLong(degrees, decimals, latitude));
}

bool ParseLatitudeText(CString text, double* latitude)
{
    return ParseCoordinateText(std::move(text), latitude, true);
}

bool ParseLongitudeText(CString text, double* longitude)
{
    return ParseCoordinateText(std::move(text), longitude, false);
}

double ParseDmsText(const char* text)
{
    return ParseDegreesText(text);
}

double ParseLatLong(const std::string& text)
{
    return ParseDegreesText(text.c_str());
}
