/*
 * Shared ground for the sentence classes. A decoder calls StartDecode first, which drops the old
 * validity bits, then sets a bit for each value it reads; the getters here test that bit before
 * they write. The static helpers serve the other direction and turn angles and checksums into
 * sentence text.
 */
#include "nmea/NmeaBase.h"

#include "core/encoding/sentence_checksum.h"
#include "navmath/DegreesDms.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CNmeaBase, CObject)

namespace
{
// The minutes are formed in single precision; minutes that round to 60 carry into the degrees, and a
// value that prints as zero takes the positive hemisphere, so no text reads as a negative zero.
CString FormatAngle(double value, bool latitude, const char* format)
{
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    char hemisphere = 'N';
    DegreesToDms(value, latitude, degrees, minutes, seconds, hemisphere);
    float decimalMinutes = static_cast<float>(seconds / 60.0 + minutes);
    // 59 minutes and 59.9999999 seconds become 60.0f in single precision; without the carry the
    // text would show 60 minutes.
    if (decimalMinutes >= 60.0f)
    {
        ++degrees;
        decimalMinutes = 0.0f;
    }
    // The factor 1e6 matches the six printed decimals: 0.0000004 minutes rounds to 0 and counts as
    // zero. A carry to 360 degrees prints as 000 and counts as zero too.
    if (degrees % 360 == 0 && std::round(static_cast<double>(decimalMinutes) * 1e6) == 0.0)
        hemisphere = latitude ? 'N' : 'E';
    CString text;
    text.Format(format, degrees % 360, static_cast<double>(decimalMinutes), hemisphere);
    return text;
}
} // namespace

CString CNmeaBase::GetText() const
{
    return CString();
}

void CNmeaBase::Clear()
{
    m_nValid = 0;
}

void CNmeaBase::AppendChecksum(CString& text)
{
    AppendChecksumCString(text, 1, kChecksumXor);
    text += "\r\n";
}

CString CNmeaBase::FormatLatitude(double latitude)
{
    // The width of 9 pads the minutes to two digits before the point, so 5.25 becomes 05.250000.
    return FormatAngle(latitude, true, "%02d%09.6f,%c");
}

CString CNmeaBase::FormatLongitude(double longitude)
{
    return FormatAngle(longitude, false, "%03d%09.6f,%c");
}

bool CNmeaBase::StartDecode(const CNmea0183& sentence)
{
    // Cleared before the checksum test, so a refused sentence leaves no earlier value readable.
    m_nValid = 0;
    return sentence.IsChecksumValid();
}

int CNmeaBase::GetTime(int bit, int hours, int minutes, double seconds, int& h, int& m, double& s) const
{
    if (!IsValid(bit))
        return 0;
    h = hours;
    m = minutes;
    s = seconds;
    return 1;
}

int CNmeaBase::GetTimeMs(int bit, int hours, int minutes, double seconds, int& h, int& m, int& s,
                         int& ms) const
{
    // The negated comparison also refuses NaN, for which every ordered comparison is false.
    if (!IsValid(bit) || !(std::fabs(seconds) < 2147483647.0))
        return 0;
    h = hours;
    m = minutes;
    s = static_cast<int>(seconds);
    // Uses the s just written: 12.75 seconds give s = 12 and ms = 750.
    ms = static_cast<int>((seconds - s) * 1000.0);
    return 1;
}

int CNmeaBase::GetTriple(int bit, int first, int second, int third, int& a, int& b, int& c) const
{
    if (!IsValid(bit))
        return 0;
    a = first;
    b = second;
    c = third;
    return 1;
}

void CNmeaBase::DecodeTimeAndPosition(Vek::nmea::FieldWalk& walk, int& hours, int& minutes, double& seconds,
                                      double& latitude, double& longitude)
{
    using namespace Vek::nmea;
    if (walk.First() > 5 && ScanTime(walk.Field(), hours, minutes, seconds))
        SetValid(0);
    if (walk.Next() > 0 && ScanLatitude(walk.Field(), latitude))
        SetValid(1);
    // Skip() steps over the hemisphere letter of the latitude. The walk ends on the longitude, so
    // a caller goes on with Skip() as well.
    if (walk.Skip() > 0 && ScanLongitude(walk.Field(), longitude))
        SetValid(2);
}
