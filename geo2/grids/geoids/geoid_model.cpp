/*
 * Wraps one geoid as a vertical model. Construction, copying and set_geoid clone the geoid or make
 * a new one, so no two models share one, and any of them may leave the model without a geoid.
 * Operations come from the held geoid and are then marked with the geodetic datum's index and
 * name.
 */
#include "geo2/grids/geoids/geoid_model.h"

#include "geo2/grids/geoids/geoid_registry.h"

namespace Vek::geo2
{
geoid_model::geoid_model() : vertical_model(vertical_model_kind::geoid_model) {}

geoid_model::geoid_model(const grid_model_item& parameters, const std::string& datum_name,
                         int32_t datum_index)
    : vertical_model(vertical_model_kind::geoid_model, datum_name, datum_index),
      held(create_geoid(parameters))
{
    set_value_unit(unit_of_measure_meter());
}

geoid_model::geoid_model(const geoid* model, const std::string& datum_name, int32_t datum_index)
    : vertical_model(vertical_model_kind::geoid_model, datum_name, datum_index),
      held(model ? model->clone() : nullptr)
{
    set_value_unit(unit_of_measure_meter());
}

geoid_model::geoid_model(const geoid_model& other)
    : vertical_model(other), held(other.held ? other.held->clone() : nullptr)
{
}

geoid_model& geoid_model::operator=(const geoid_model& other)
{
    // Needed because the reset below would destroy the source's geoid on self-assignment.
    if (this != &other)
    {
        held.reset();
        vertical_model::operator=(other);
        held = other.held ? other.held->clone() : nullptr;
    }
    return *this;
}

std::unique_ptr<operation> geoid_model::create_operation() const
{
    if (!held)
        return nullptr;
    // The geoid returns a new operation each time, so marking it with this datum affects no other
    // holder.
    auto op = held->create_operation();
    if (op)
    {
        op->set_index(geodetic_datum_index);
        op->set_name(geodetic_datum_name);
    }
    return op;
}

int32_t geoid_model::operation_type() const
{
    // Also 0 while the held geoid has not built its shift yet.
    return held ? held->operation_type() : 0;
}

bool geoid_model::equals(const vertical_model& other) const
{
    const auto* geoid_other = dynamic_cast<const geoid_model*>(&other);
    if (!geoid_other || !vertical_model::equals(other))
        return false;
    // A missing geoid on either side counts as a match, so two models on the same datum are equal
    // when only one holds a geoid.
    return !held || !geoid_other->held || held->is_same(*geoid_other->held);
}

double geoid_model::default_accuracy() const
{
    if (held && held->default_accuracy() > 0.0)
        return held->default_accuracy();
    return vertical_model::default_accuracy();
}

void geoid_model::set_geoid(const geoid* model, bool force)
{
    // Compares addresses, not definitions: a separate geoid with equal parameters is still cloned.
    // When forced with the held geoid itself, the clone is made before the old one is released.
    if (model == held.get() && !force)
        return;
    held = model ? model->clone() : nullptr;
}

void geoid_model::set_geoid(const grid_model_item& parameters)
{
    // Only the code decides, so other changed parameters under the same code are not taken over.
    // Parameters that create_geoid refuses leave the model without a geoid.
    if (held && held->code() == parameters.code())
        return;
    held = create_geoid(parameters);
}

std::string geoid_model::model_name() const
{
    return held && !held->name.empty() ? held->name : geodetic_datum_name;
}
} // namespace Vek::geo2
