/*
 * Keeps the two units of a model usable, storing a value first and validating it right after. The
 * setters and validate_units pass unit_kind::unknown, which respects the kind and name a unit
 * already has; a caller of the validators can impose a kind instead. A unit that cannot be
 * completed falls back to its default.
 */
#include "geo2/items/methods/model_units_item.h"

namespace Vek::geo2
{
namespace
{
void rename(unit_of_measure& unit, const std::string& name, double factor)
{
    unit.name = name;
    unit.set_factor(factor);
}

// The last argument of complete_unit keeps named units: unknown passes the unit's own kind and
// true, while unit_kind::length passes length and false, so even a named unit is looked up again.
bool validate_model_unit(unit_of_measure& unit, int32_t kind)
{
    return complete_unit(unit, kind == unit_kind::unknown ? unit.kind : kind, kind == unit_kind::unknown);
}
} // namespace

void model_units_item::set_first_unit(const std::string& name, double factor)
{
    rename(first_unit, name, factor);
    validate_first_unit(unit_kind::unknown);
}

void model_units_item::set_first_unit(const unit_of_measure& unit)
{
    first_unit = unit;
    validate_first_unit(unit_kind::unknown);
}

void model_units_item::set_second_unit(const std::string& name, double factor)
{
    rename(second_unit, name, factor);
    validate_second_unit(unit_kind::unknown);
}

void model_units_item::set_second_unit(const unit_of_measure& unit)
{
    second_unit = unit;
    validate_second_unit(unit_kind::unknown);
}

void model_units_item::validate_units()
{
    validate_first_unit(unit_kind::unknown);
    validate_second_unit(unit_kind::unknown);
}

void model_units_item::validate_first_unit(int32_t kind)
{
    if (!validate_model_unit(first_unit, kind))
        set_default_first_unit();
}

void model_units_item::validate_second_unit(int32_t kind)
{
    if (!validate_model_unit(second_unit, kind))
        set_default_second_unit();
}

void model_units_item::set_default_first_unit()
{
    first_unit = unit_of_measure_degree();
}

void model_units_item::set_default_second_unit()
{
    second_unit = unit_of_measure_meter();
}
} // namespace Vek::geo2
