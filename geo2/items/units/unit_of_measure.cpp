/*
 * Predefined units live here as constant rows, and a unit object is built from a row when one is
 * asked for. The search picks a list of rows by kind and compares factors, returning the unit
 * itself when nothing fits. Resolution and completion are both built on that search and differ in
 * what they do on a miss: the first always yields a unit to write, the second reports whether the
 * factor is usable. Assignment, factor setting and equivalence share one tolerance, while the
 * search compares almost exactly.
 */
#include "geo2/items/units/unit_of_measure.h"

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

namespace Vek::geo2
{
namespace
{
// A plain record of literals, so that the rows and lists can be constexpr; make turns a row into a
// unit.
struct unit_row
{
    const char* name;
    const char* alias;
    const char* authority_name;
    int32_t code;
    int32_t kind;
    double factor;
};

constexpr double pi = std::numbers::pi;

// The order within a kind is the order of the predefined search.
constexpr unit_row meter{"meter", "m", "EPSG", 9001, unit_kind::length, 1.0};
constexpr unit_row millimeter{"millimeter", "mm", "EPSG", 1025, unit_kind::length, 0.001};
constexpr unit_row foot{"foot", "ft", "EPSG", 9002, unit_kind::length, 0.3048};
constexpr unit_row us_survey_foot{"US survey foot",  "ftUS",           "EPSG", 9003,
                                  unit_kind::length, 0.304800609601219};
constexpr unit_row nautical_mile{"nautical mile", "NM", "EPSG", 9030, unit_kind::length, 1852.0};
// A search for the length factor 0.01 ends here, so a centimetre comes back under the name
// "unknown".
constexpr unit_row unknown{"unknown", "??", "EPSG", 1033, unit_kind::length, 0.01};
constexpr unit_row fathom{"fathom", "fm", "EPSG", 9014, unit_kind::length, 1.8288};
constexpr unit_row yard{"yard", "yd", "EPSG", 9096, unit_kind::length, 0.9144};
constexpr unit_row link{"link", "lk", "EPSG", 9098, unit_kind::length, 0.201168};
// This row is kept out of length_units, since its factor 1.0 is also the meter's.
constexpr unit_row survey_unit{"survey unit", "", "VEK", 9000, unit_kind::length, 1.0};
constexpr unit_row radian{"radian", "rad", "EPSG", 9101, unit_kind::angle, 1.0};
constexpr unit_row microradian{"microradian", "\u00B5rad", "EPSG", 9109, unit_kind::angle, 1e-6};
constexpr unit_row degree{"degree", "\u00B0", "EPSG", 9102, unit_kind::angle, pi / 180.0};
constexpr unit_row arcminute{"arcminute", "'", "EPSG", 9103, unit_kind::angle, pi / 10800.0};
constexpr unit_row arcsecond{"arcsecond", "\"", "EPSG", 9104, unit_kind::angle, 4.84813681109536e-06};
constexpr unit_row milliarcsecond{"milliarcsecond",      "mas", "EPSG", 1031, unit_kind::angle,
                                  4.8481368110953594e-09};
constexpr unit_row grad{"grad", "gon", "EPSG", 9105, unit_kind::angle, pi / 200.0};
// It has the same factor as degree and is left out of angle_units, so pi / 180 always finds the
// degree.
constexpr unit_row sexagesimal_dms{"sexagesimal dms", "dms", "EPSG", 9110, unit_kind::angle, pi / 180.0};
constexpr unit_row unity{"unity", " ", "EPSG", 9201, unit_kind::scale, 1.0};
constexpr unit_row part_per_million{"part per million", "ppm", "EPSG", 9202, unit_kind::scale, 1e-6};
constexpr unit_row part_per_billion{"part per billion", "ppb", "EPSG", 1028, unit_kind::scale, 1e-9};
constexpr unit_row second{"second", "s", "EPSG", 1040, unit_kind::time, 1.0};
constexpr unit_row year{"year", "yr", "EPSG", 1029, unit_kind::time, 31556925.445};

// The search compares factors with ==, so these checks pin the computed quotients to the exact
// doubles; a difference in the last bit would make a lookup miss.
static_assert(degree.factor == 0.017453292519943295);
static_assert(arcminute.factor == 0.0002908882086657216);
static_assert(grad.factor == 0.015707963267948967);

// Lists hold pointers to the rows, which lets the search recognise the US survey foot by its
// address.
constexpr std::array<const unit_row*, 9> length_units{
    &meter, &millimeter, &foot, &us_survey_foot, &nautical_mile, &unknown, &fathom, &yard, &link};
constexpr std::array<const unit_row*, 7> angle_units{&radian,    &microradian,    &degree, &arcminute,
                                                     &arcsecond, &milliarcsecond, &grad};
constexpr std::array<const unit_row*, 3> scale_units{&unity, &part_per_million, &part_per_billion};
constexpr std::array<const unit_row*, 2> time_units{&second, &year};

unit_of_measure make(const unit_row& row)
{
    return unit_of_measure(row.name, row.alias, authority(row.authority_name, row.code), row.kind,
                           row.factor);
}

// Kinds 0 and 10, like any other unlisted value, give an empty span, so a search with them finds
// nothing.
std::span<const unit_row* const> candidates(int32_t kind)
{
    switch (kind)
    {
    case unit_kind::length:
    case unit_kind::length + 10:
        return length_units;
    case unit_kind::angle:
    case unit_kind::angle + 10:
        return angle_units;
    case unit_kind::scale:
    case unit_kind::scale + 10:
        return scale_units;
    case unit_kind::time:
    case unit_kind::time + 10:
        return time_units;
    default:
        return {};
    }
}

// Kinds are not reduced here: 1 and 11 are both known, and they differ from each other.
bool is_known_kind(int32_t kind)
{
    return kind != unit_kind::unknown && kind != 10;
}
} // namespace

// The comparison is also false for NaN, which therefore becomes 1.0 as well. The sign is kept.
unit_of_measure::unit_of_measure(double unit_factor, int32_t unit_kind_value)
    : kind(unit_kind_value), factor(std::fabs(unit_factor) > unit_tolerance ? unit_factor : 1.0)
{
}

// The factor is stored as given, without the tolerance test of the shorter constructor.
unit_of_measure::unit_of_measure(std::string name_text, std::string alias_text, geo2::authority value,
                                 int32_t unit_kind_value, double unit_factor)
    : authorized_alias_item(std::move(name_text), std::move(alias_text), std::move(value)),
      kind(unit_kind_value), factor(unit_factor)
{
}

unit_of_measure& unit_of_measure::operator=(const unit_of_measure& other)
{
    authorized_alias_item::operator=(other);
    if (other.kind != unit_kind::unknown)
        kind = other.kind;
    factor = other.factor;
    return *this;
}

unit_of_measure& unit_of_measure::operator=(unit_of_measure&& other) noexcept
{
    authorized_alias_item::operator=(std::move(other));
    // Moving the base part does not touch kind and factor, which belong to this class, so reading
    // them from other afterwards is valid.
    if (other.kind != unit_kind::unknown)
        kind = other.kind;
    factor = other.factor;
    return *this;
}

void unit_of_measure::set_factor(double x)
{
    if (std::fabs(x) > unit_tolerance)
        factor = x;
}

bool unit_of_measure::is_equivalent(const unit_of_measure& other) const
{
    if (is_known_kind(kind) && is_known_kind(other.kind) && kind != other.kind)
        return false;
    // The tolerance is absolute, not relative to the factor: 0.3048 and 0.304800609601219 differ
    // by about 6e-7 and are kept apart.
    return std::fabs(factor - other.factor) < unit_tolerance;
}

unit_of_measure unit_of_measure_meter()
{
    return make(meter);
}
unit_of_measure unit_of_measure_millimeter()
{
    return make(millimeter);
}
unit_of_measure unit_of_measure_foot()
{
    return make(foot);
}
unit_of_measure unit_of_measure_us_survey_foot()
{
    return make(us_survey_foot);
}
unit_of_measure unit_of_measure_nautical_mile()
{
    return make(nautical_mile);
}
unit_of_measure unit_of_measure_unknown()
{
    return make(unknown);
}
unit_of_measure unit_of_measure_fathom()
{
    return make(fathom);
}
unit_of_measure unit_of_measure_yard()
{
    return make(yard);
}
unit_of_measure unit_of_measure_link()
{
    return make(link);
}
unit_of_measure unit_of_measure_survey_unit()
{
    return make(survey_unit);
}
unit_of_measure unit_of_measure_radian()
{
    return make(radian);
}
unit_of_measure unit_of_measure_microradian()
{
    return make(microradian);
}
unit_of_measure unit_of_measure_degree()
{
    return make(degree);
}
unit_of_measure unit_of_measure_arcminute()
{
    return make(arcminute);
}
unit_of_measure unit_of_measure_arcsecond()
{
    return make(arcsecond);
}
unit_of_measure unit_of_measure_milliarcsecond()
{
    return make(milliarcsecond);
}
unit_of_measure unit_of_measure_grad()
{
    return make(grad);
}
unit_of_measure unit_of_measure_sexagesimal_dms()
{
    return make(sexagesimal_dms);
}
unit_of_measure unit_of_measure_unity()
{
    return make(unity);
}
unit_of_measure unit_of_measure_part_per_million()
{
    return make(part_per_million);
}
unit_of_measure unit_of_measure_part_per_billion()
{
    return make(part_per_billion);
}
unit_of_measure unit_of_measure_second()
{
    return make(second);
}
unit_of_measure unit_of_measure_year()
{
    return make(year);
}

unit_of_measure predefined_unit_of_measure(const unit_of_measure& unit, int32_t kind)
{
    // Written as a negation so that NaN is turned away along with zero, tiny and negative factors.
    // Negative ones are refused here although set_factor accepts them.
    if (!(unit.factor > unit_tolerance))
        return unit;
    for (const unit_row* row : candidates(kind))
    {
        // The US survey foot is stored as a rounded decimal; its exact value 1200/3937 must find it too.
        const bool same = row == &us_survey_foot ? std::fabs(unit.factor - row->factor) < 1e-13
                                                 : unit.factor == row->factor;
        // The first match ends the search, so the order of the lists matters if two rows ever
        // share a factor.
        if (same)
            return make(*row);
    }
    return unit;
}

unit_of_measure resolve_unit_of_measure(const unit_of_measure& unit, int32_t kind)
{
    // A known authority and an alias are enough to return the unit at once; neither its factor nor
    // the requested kind is checked.
    if (unit.authority.code >= 0 && !unit.authority.name.empty() && !unit.alias.empty())
        return unit;
    unit_of_measure candidate = predefined_unit_of_measure(unit, kind);
    // On a miss the candidate is the unit itself, so this also lets through a unit that has an
    // authority but no alias.
    if (candidate.authority.code >= 0 && !candidate.authority.name.empty())
        return candidate;
    if (!unit.name.empty())
        return unit;
    // Only an unnamed unit without a match gets here. For example, factor 2.5 with kind 0 becomes
    // a length of factor 2.5, and a factor of 0 becomes 1.0.
    return unit_of_measure("user defined", "user", authority(),
                           kind != unit_kind::unknown ? kind : unit_kind::length,
                           std::fabs(unit.factor) > unit_tolerance ? unit.factor : 1.0);
}

bool complete_unit(unit_of_measure& unit, int32_t kind, bool keep_named)
{
    // The same test as in the search, so a rejected unit is left untouched and NaN is rejected
    // too.
    if (!(unit.factor > unit_tolerance))
        return false;
    // A miss assigns a copy of the unit to itself, which changes nothing: the kind argument steers
    // the search but is not stored in the unit. The result is still true, since the factor is
    // usable.
    if (!(keep_named && !unit.name.empty()))
        unit = predefined_unit_of_measure(unit, kind);
    return true;
}
} // namespace Vek::geo2
