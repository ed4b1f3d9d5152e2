#include "nmea/FieldWalk.h"

#include "nmea/FieldScan.h"

namespace Vek::nmea
{
namespace
{
bool ScanPosition(const char* field, const char* format, char negative, double& value)
{
    int degrees = 0;
    double minutes = 0.0;
    char letter = 0;
    if (Scan(field, format, {&degrees, &minutes, &letter}) != 3)
        return false;
    value = degrees + minutes / 60.0;
    if (letter == negative || letter == negative - 'A' + 'a')
        value = -value;
    return true;
}
} // namespace

bool ScanTime(const char* field, int& hours, int& minutes, double& seconds)
{
    return Scan(field, "%02d%02d%lf", {&hours, &minutes, &seconds}) == 3;
}

bool ScanLatitude(const char* field, double& latitude)
{
    return ScanPosition(field, "%02d%lf,%1c", 'S', latitude);
}

bool ScanLongitude(const char* field, double& longitude)
{
    return ScanPosition(field, "%03d%lf,%1c", 'W', longitude);
}

bool ScanValueWithLetter(const char* field, double& value, char letter)
{
    char read = 0;
    return Scan(field, "%lf,%1c", {&value, &read}) == 2 && read == letter;
}

bool ScanEastWest(const char* field, double& value)
{
    char letter = 0;
    if (Scan(field, "%lf,%1c", {&value, &letter}) != 2)
        return false;
    if (letter == 'W' || letter == 'w')
        value = -value;
    return true;
}

bool ScanTwoDigits(const char* field, int& first, int& second, int& third)
{
    return Scan(field, "%02d%02d%02d", {&first, &second, &third}) == 3;
}

int FourDigitYear(int twoDigits)
{
    return twoDigits + (twoDigits <= 80 ? 2000 : 1900);
}

bool ScanInt(const char* field, int& value)
{
    return Scan(field, "%d", {&value}) == 1;
}

bool ScanDouble(const char* field, double& value)
{
    return Scan(field, "%lf", {&value}) == 1;
}

bool ScanChar(const char* field, char& value)
{
    return Scan(field, "%1c", {&value}) == 1;
}

bool ScanHexInt(const char* field, int& value)
{
    unsigned read = 0;
    if (Scan(field, "%X", {&read}) != 1)
        return false;
    value = static_cast<int>(read);
    return true;
}
} // namespace Vek::nmea
