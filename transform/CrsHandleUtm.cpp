#include "transform/CrsHandle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{
constexpr int64_t kWgs84GeographicCode = 4326;
const std::string kUtmFamily = "UTM";

// A decimal integer after optional blanks and sign, and the character that follows it; false when either
// is missing or the number does not fit.
bool ReadNumberAndCharacter(const std::string& text, size_t start, int32_t& number, char& following)
{
    size_t i = start;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == last)
        return false;
    number = value;
    following = *end;
    return true;
}
} // namespace

bool CrsHandle::UtmZone(int32_t* zone, int32_t* hemisphere) const
{
    if (!definition || !zone || !hemisphere)
        return false;
    std::string name = definition->Name();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Behind "zone" and one separator; a name without "zone" is read from its fifth character.
    const size_t found = name.find("zone");
    const size_t start = found != std::string::npos ? found + 5 : 4;
    if (start >= name.size())
        return false;
    int32_t number = 0;
    char letter = 0;
    if (!ReadNumberAndCharacter(name, start, number, letter))
        return false;
    *zone = number;
    *hemisphere = letter == 'n' ? 1 : letter == 's' ? 0 : -1;
    return true;
}

int32_t UtmZoneOfLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0;
    double r = std::fmod(longitude, 360.0);
    if (r >= 180.0)
        r -= 360.0;
    if (r < -180.0)
        r += 360.0;
    if (r < 0.0)
        r -= 1.0;
    const int32_t t = static_cast<int32_t>(std::trunc(r));
    return (t + 180) / 6 + 1;
}

std::string UtmZoneDescription(int32_t zone, double latitude)
{
    return std::to_string(zone) + (latitude > 0.0 ? "N" : "S");
}

int64_t UtmCrsCodeForPosition(Vek::geo2::EpsgDatabase& epsg, const CrsHandle& handle, double longitude,
                              double latitude)
{
    if (!handle.IsValid() || handle.IsEngineering() || handle.IsCompound() || !handle.Codes())
        return 0;
    const int64_t geographicCode = handle.Codes()->geographicCrsCode;
    if (!handle.IsGeographic())
        return geographicCode;
    return UtmZoneCrsCode(epsg, geographicCode, longitude, latitude);
}

int64_t UtmZoneCrsCode(Vek::geo2::EpsgDatabase& epsg, int64_t geographicCode, double longitude,
                       double latitude)
{
    const std::string zone = UtmZoneDescription(UtmZoneOfLongitude(longitude), latitude);
    if (const int64_t code = epsg.FindZoneCrsCode(zone, geographicCode, kUtmFamily, ""); code != 0)
        return code;
    return epsg.FindZoneCrsCode(zone, kWgs84GeographicCode, kUtmFamily, "");
}

int64_t UtmCrsCodeForPosition(const CrsHandle& handle, double longitude, double latitude)
{
    return UtmCrsCodeForPosition(Vek::geo2::EpsgDatabase::instance(), handle, longitude, latitude);
}
