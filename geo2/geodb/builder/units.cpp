/*
 * Sets the length and angular units of the coordinate manager. The length unit comes from the
 * first survey unit record, whose factor in metres is matched against a table to find an
 * abbreviation; the angular unit is set to degrees without reading a record. The datum shifts read
 * their translations in the length unit, so it must be set before they are built.
 */
#include "geo2/geodb/builder/init.h"

#include <array>
#include <cmath>

namespace Vek::geo2::db
{
namespace
{
struct length_unit_row
{
    double metres;
    const char* name;
    const char* plural;
    const char* abbreviation;
    int32_t number;
};

// Tried in this order: the first match wins.
constexpr std::array<length_unit_row, 19> length_units{{
    {1.0, "meter", "meters", "m", 100},
    {1852.0, "nautical mile", "nautical miles", "NM", 102},
    {1609.347218694437, "US survey mile", "US survey miles", "miUS", 103},
    {1609.344, "mile", "miles", "mi", 104},
    {1000.0, "kilometer", "kilometers", "km", 105},
    {219.456, "US cable", "US cables", "cblUS", 106},
    {185.2, "cable", "cables", "cbl", 107},
    {201.168, "furlong", "furlongs", "fur", 108},
    {20.1168, "chain", "chains", "ch", 109},
    {5.0292, "rod", "rods", "rd", 110},
    {1.8288, "fathom", "fathoms", "fm", 111},
    {0.9144, "yard", "yards", "yd", 112},
    {0.304800609601219, "US survey foot", "US survey feet", "ftUS", 113},
    {0.3048, "foot", "feet", "ft", 114},
    {0.201168, "link", "links", "lk", 115},
    {0.0254, "inch", "inches", "in", 116},
    {0.001, "millimeter", "millimeters", "mm", 117},
    {0.00432222222, "pica", "picas", "pc", 118},
    {0.00035277778, "point", "points", "pt", 119},
}};

// Forty bytes of name followed by the factor as an 8-byte double.
constexpr size_t survey_unit_size = 48;
} // namespace

length_unit_info& recognise_length_unit(double metres_per_unit, length_unit_info& info)
{
    for (const length_unit_row& row : length_units)
    {
        // The tolerance is relative to the factor. The foot and the US survey foot differ by about
        // 2e-6 of their length, far more than 1e-12, so they stay apart. A zero or negative factor
        // matches nothing.
        if (std::abs(row.metres - metres_per_unit) < metres_per_unit * 1e-12)
        {
            info = {true, row.name, row.plural, row.abbreviation, row.metres, row.number};
            break;
        }
    }
    // Without a match info comes back as the caller passed it.
    return info;
}

void set_survey_unit(const record_index& index, coordinate_manager* manager)
{
    if (manager == nullptr)
        return;
    // Stands when there is no record or its factor is 0: a nameless unit of factor 1.
    unit_of_measure unit(1.0, unit_kind::unknown);
    const auto& records = records_of(index, record_id::survey_unit);
    if (!records.empty())
    {
        const record_fields fields(records.front(), survey_unit_size);
        const double factor = fields.f64(40);
        if (factor != 0.0)
        {
            unit.name = fields.text(0, 40);
            unit.factor = factor;
            length_unit_info info;
            unit.set_alias(recognise_length_unit(factor, info).abbreviation);
        }
    }
    manager->length_unit = resolve_unit_of_measure(unit, unit_kind::length);
}

void set_angular_unit(const record_index&, coordinate_manager* manager)
{
    if (manager == nullptr)
        return;
    // The factor is pi / 180, and the two escaped bytes are the degree sign in UTF-8.
    const unit_of_measure degrees("degrees", "\xC2\xB0", {}, unit_kind::unknown, 0.017453292519943295);
    manager->angular_unit = resolve_unit_of_measure(degrees, unit_kind::angle);
}
} // namespace Vek::geo2::db
