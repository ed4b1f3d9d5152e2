// A unit of measure of a definition item: name, abbreviation, authority and code, kind, and the factor
// that turns one unit into the base unit of its kind (metre, radian, unity, second); with the table of
// predefined units and the searches that complete a unit from its kind and factor.
#pragma once

#include "geo2/items/bases/item_bases.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
// One tenth of a millimetre as an angle on a sphere of radius 6,371,007 m: the tolerance of every unit
// factor test, and of angles compared in radians.
inline constexpr double unit_tolerance = 1.5696105811844188e-11;

// Unit kinds; the searches also accept 11 to 14 for 1 to 4, and 10 counts as unknown where kinds are
// compared.
namespace unit_kind
{
inline constexpr int32_t unknown = 0;
inline constexpr int32_t length = 1;
inline constexpr int32_t angle = 2;
inline constexpr int32_t scale = 3;
inline constexpr int32_t time = 4;
} // namespace unit_kind

class unit_of_measure : public authorized_alias_item
{
public:
    unit_of_measure() : unit_of_measure(1.0, unit_kind::unknown) {}
    // A factor within the unit tolerance of 0 gives 1.0.
    unit_of_measure(double unit_factor, int32_t unit_kind_value);
    unit_of_measure(std::string name_text, std::string alias_text, geo2::authority value,
                    int32_t unit_kind_value, double unit_factor);
    unit_of_measure(const unit_of_measure&) = default;
    unit_of_measure(unit_of_measure&&) noexcept = default;
    // Both take everything but a kind of 0: a unit whose kind is unknown never erases a known kind.
    unit_of_measure& operator=(const unit_of_measure& other);
    unit_of_measure& operator=(unit_of_measure&& other) noexcept;

    // Ignored when |x| is within the unit tolerance of 0.
    void set_factor(double x);
    // Whether the two can stand for each other: the same factor and no two different known kinds.
    bool is_equivalent(const unit_of_measure& other) const;

    int32_t kind = unit_kind::unknown;
    double factor = 1.0;
};

unit_of_measure unit_of_measure_meter();
unit_of_measure unit_of_measure_millimeter();
unit_of_measure unit_of_measure_foot();
unit_of_measure unit_of_measure_us_survey_foot();
unit_of_measure unit_of_measure_nautical_mile();
unit_of_measure unit_of_measure_unknown();
unit_of_measure unit_of_measure_fathom();
unit_of_measure unit_of_measure_yard();
unit_of_measure unit_of_measure_link();
// The placeholder of the survey display unit, authority "VEK".
unit_of_measure unit_of_measure_survey_unit();
unit_of_measure unit_of_measure_radian();
unit_of_measure unit_of_measure_microradian();
unit_of_measure unit_of_measure_degree();
unit_of_measure unit_of_measure_arcminute();
unit_of_measure unit_of_measure_arcsecond();
unit_of_measure unit_of_measure_milliarcsecond();
unit_of_measure unit_of_measure_grad();
// Records that an angle was written as packed DD.MMSS; its factor is the degree's.
unit_of_measure unit_of_measure_sexagesimal_dms();
unit_of_measure unit_of_measure_unity();
unit_of_measure unit_of_measure_part_per_million();
unit_of_measure unit_of_measure_part_per_billion();
unit_of_measure unit_of_measure_second();
unit_of_measure unit_of_measure_year();

// The predefined unit of the given kind (not the unit's own) with the unit's factor, else a copy of the
// unit. "survey unit" and "sexagesimal dms" are never found.
unit_of_measure predefined_unit_of_measure(const unit_of_measure& unit, int32_t kind);
// A unit fit for writing into a definition: the unit itself when it is fully identified, else the
// predefined unit of its factor, else the named unit, else a "user defined" unit of the given kind
// (length when 0).
unit_of_measure resolve_unit_of_measure(const unit_of_measure& unit, int32_t kind);
// The rule by which every holder of a unit validates it: false, leaving the unit, when its factor is not
// usable (the holder then applies its default); otherwise true, a named unit kept when keep_named and any
// other replaced by the predefined unit of the kind and factor where there is one.
bool complete_unit(unit_of_measure& unit, int32_t kind, bool keep_named);
} // namespace Vek::geo2
