/*
 * Converts the text at a sentence field into times, positions, numbers and letters. The functions
 * put a FieldScanner on the text and chain its reads, so the first one that fails ends the scan
 * with false. Forms with a letter read on through the comma into the next field. Outputs handed
 * straight to the scanner may already be changed when false is returned.
 */
#include "nmea/FieldWalk.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/FieldScan.h"

namespace Vek::nmea
{
namespace
{
// "%02d%lf,%1c" or "%03d%lf,%1c": degrees of the given width, minutes and the hemisphere letter.
bool ScanPosition(const char* field, int degreeWidth, char negative, double& value)
{
    int degrees = 0;
    double minutes = 0.0;
    char letter = 0;
    FieldScanner in(field);
    // The width separates degrees from minutes: "4916.45,N" with width 2 reads as 49 and 16.45.
    if (!(in.Int(degrees, degreeWidth) && in.Double(minutes) && in.Literal(',') && in.Char(letter)))
        return false;
    // For that example 49 + 16.45 / 60 = 49.2742. The output is written only after the whole form
    // has been read.
    value = degrees + minutes / 60.0;
    if (letter == negative || letter == negative - 'A' + 'a')
        value = -value;
    return true;
}
} // namespace

bool ScanTime(const char* field, int& hours, int& minutes, double& seconds)
{
    FieldScanner in(field);
    // The range check comes last, so an impossible time has already been stored when it is
    // rejected.
    return in.Int(hours, 2) && in.Int(minutes, 2) && in.Double(seconds) &&
           Vek::core::ClockSecondsOfDay(hours, minutes, seconds).has_value();
}

bool ScanLatitude(const char* field, double& latitude)
{
    return ScanPosition(field, 2, 'S', latitude);
}

bool ScanLongitude(const char* field, double& longitude)
{
    return ScanPosition(field, 3, 'W', longitude);
}

bool ScanValueWithLetter(const char* field, double& value, char letter)
{
    char read = 0;
    FieldScanner in(field);
    // The letter must match in case as well.
    return in.Double(value) && in.Literal(',') && in.Char(read) && read == letter;
}

bool ScanEastWest(const char* field, double& value)
{
    char letter = 0;
    FieldScanner in(field);
    if (!(in.Double(value) && in.Literal(',') && in.Char(letter)))
        return false;
    if (letter == 'W' || letter == 'w')
        value = -value;
    return true;
}

bool ScanTwoDigits(const char* field, int& first, int& second, int& third)
{
    FieldScanner in(field);
    return in.Int(first, 2) && in.Int(second, 2) && in.Int(third, 2);
}

int FourDigitYear(int twoDigits)
{
    // 80 becomes 2080 and 81 becomes 1981.
    return twoDigits + (twoDigits <= 80 ? 2000 : 1900);
}

bool ScanInt(const char* field, int& value)
{
    return FieldScanner(field).Int(value);
}

bool ScanDouble(const char* field, double& value)
{
    return FieldScanner(field).Double(value);
}

bool ScanChar(const char* field, char& value)
{
    return FieldScanner(field).Char(value);
}

bool ScanHexInt(const char* field, int& value)
{
    unsigned read = 0;
    if (!FieldScanner(field).Hex(read))
        return false;
    // Eight hexadecimal digits can exceed the int range: FFFFFFFF becomes -1.
    value = static_cast<int>(read);
    return true;
}
} // namespace Vek::nmea
