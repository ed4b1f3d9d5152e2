/*
 * Gives height models their shared identity, a kind plus a geodetic datum reference, and
 * implements the fixed height offset. Equality starts from kind and datum, and the fixed offset
 * then adds its value. A NaN offset marks a model without a value, and validity, operation
 * building and operation type all follow from that one test.
 */
#include "geo2/operations/datums/vertical_model.h"

#include "geo2/items/models/grid_settings.h"
#include "geo2/operations/datums/fixed_shift_operation.h"

#include <cmath>
#include <limits>

namespace Vek::geo2
{
vertical_model::vertical_model(int32_t kind_value) : grid_model_item(kind_value, -1) {}

vertical_model::vertical_model(int32_t kind_value, std::string datum_name, int32_t datum_index)
    : grid_model_item(kind_value, -1), geodetic_datum_name(std::move(datum_name)),
      geodetic_datum_index(datum_index)
{
}

// The index stays -1, so this model can match others by datum name only.
vertical_model::vertical_model(int32_t kind_value, const datum_ellipsoid& shape)
    : vertical_model(kind_value, shape.name, -1)
{
    set_source_ellipsoid(shape, false);
}

bool vertical_model::equals(const vertical_model& other) const
{
    return model_type() == other.model_type() && same_geodetic_datum(other);
}

bool vertical_model::same_geodetic_datum(const vertical_model& other) const
{
    // An index of -1 means none and cannot match. Differing indexes still leave the name to
    // decide: 3 and 5 with one shared name are the same datum. Models with neither index nor name
    // never match, not even a copy.
    if (geodetic_datum_index != -1 && geodetic_datum_index == other.geodetic_datum_index)
        return true;
    return !geodetic_datum_name.empty() && geodetic_datum_name == other.geodetic_datum_name;
}

std::string vertical_model::method_name() const
{
    return method.name.empty() ? own_method_name() : method.name;
}

geo2::authority vertical_model::method_authority() const
{
    // Code and name count only as a pair; if either is missing, both are replaced.
    if (method.authority.code >= 0 && !method.authority.name.empty())
        return method.authority;
    return geo2::authority("EPSG", method_code());
}

void vertical_model::reset()
{
    set_model_type(0, false);
    geodetic_datum_name.clear();
    geodetic_datum_index = -1;
    geodetic_datum_authority = {};
}

fixed_vertical_offset::fixed_vertical_offset()
    : vertical_model(vertical_model_kind::fixed_height_offset),
      offset(std::numeric_limits<double>::quiet_NaN())
{
}

fixed_vertical_offset::fixed_vertical_offset(double offset_metres, const std::string& datum_name,
                                             int32_t datum_index)
    : vertical_model(vertical_model_kind::fixed_height_offset, datum_name, datum_index), offset(offset_metres)
{
    set_value_unit(unit_of_measure_meter());
}

fixed_vertical_offset::fixed_vertical_offset(double value, const unit_of_measure& length_unit,
                                             const std::string& datum_name, int32_t datum_index)
    : fixed_vertical_offset(value * length_unit.factor, datum_name, datum_index)
{
}

bool fixed_vertical_offset::is_valid() const
{
    return !std::isnan(offset);
}

bool fixed_vertical_offset::equals(const vertical_model& other) const
{
    const auto* fixed = dynamic_cast<const fixed_vertical_offset*>(&other);
    // The tolerance is in metres: 1.5 equals 1.50005 but not 1.5002. A NaN difference fails the
    // test, so two infinite offsets of the same sign are not equal.
    return fixed && vertical_model::equals(other) && std::fabs(offset - fixed->offset) <= 1e-4;
}

std::unique_ptr<operation> fixed_vertical_offset::create_operation() const
{
    if (!is_valid())
        return nullptr;
    // An offset of 40 shifts by -40, taking an ellipsoidal height of 100 to 60.
    return std::make_unique<fixed_shift_operation>(point3{0.0, 0.0, -offset}, geodetic_datum_name,
                                                   geodetic_datum_index);
}

int32_t fixed_vertical_offset::operation_type() const
{
    return is_valid() ? operation_kind::fixed_shift : 0;
}

double fixed_vertical_offset::default_accuracy() const
{
    const double own = grid_model_item::default_accuracy();
    return own > 0.0 ? own : current_grid_settings().grid_default_accuracy_m;
}

void fixed_vertical_offset::clear()
{
    // Back to the state of a default-constructed offset: is_valid turns false and create_operation
    // returns null.
    offset = std::numeric_limits<double>::quiet_NaN();
    reset();
}
} // namespace Vek::geo2
