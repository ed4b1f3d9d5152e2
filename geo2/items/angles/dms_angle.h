// An angle split into whole and decimal degrees, minutes and seconds, with rounding that carries into
// the larger units, the truncation for display, and the latitude/longitude texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Vek::geo2
{
struct dms_angle
{
    dms_angle() = default;
    // Splits |degrees| to whole microseconds of arc. Throws std::invalid_argument for an angle that is not
    // a finite number or whose whole degrees do not fit 32 bits.
    explicit dms_angle(double signed_degrees);

    uint32_t degrees = 0;
    double decimal_degrees = 0.0;
    uint32_t minutes = 0;
    double decimal_minutes = 0.0;
    uint32_t seconds = 0;
    double decimal_seconds = 0.0;
    // Below -1e-10 degrees.
    bool negative = false;
};

struct dms_position
{
    dms_position() = default;
    dms_position(double longitude_degrees, double latitude_degrees);
    // A point record of longitude and latitude.
    explicit dms_position(std::span<const double, 2> point);

    dms_angle longitude;
    dms_angle latitude;
};

// Takes half a unit of the last printed decimal off the decimal fields (each only when it is larger), so
// that printing them with that many decimals never rounds up to the next unit.
void truncate_for_display(dms_angle& angle, int decimals);
dms_position truncate_for_display(dms_position position, int decimals);

// Rounds the decimal fields to the given decimals, a full 60 seconds or minutes carrying into the whole
// minutes or degrees of the rounding level (3 seconds, 2 minutes, 1 degrees) and 360 degrees wrapping to 0.
// At its level the whole field becomes the decimal one rounded to a whole unit; it stays at 59 where the
// decimal one rounds up to 60 only as a whole unit (59.6 seconds at 2 decimals), since the whole degrees and
// minutes also serve the decimal display, which must keep its minute.
void round_dms(dms_angle& angle, int decimals, int level);
dms_position round_dms(dms_position position, int decimals, int level);

// Latitude then longitude, e.g. " 33°15'00.000"S   4°30'00.000"E": whole degrees in three characters,
// two-digit minutes, seconds with three decimals, hemisphere letter by the negative flag. No rounding:
// the caller rounds or truncates first. The narrow text is UTF-8; char16_t gives UTF-16.
template <class char_type = char>
std::basic_string<char_type> dms_latitude_longitude_text(const dms_position& position);
// Longitude then latitude.
template <class char_type = char>
std::basic_string<char_type> dms_longitude_latitude_text(const dms_position& position);
} // namespace Vek::geo2
