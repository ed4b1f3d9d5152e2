/*
 * Keeps an ordered list of owned height models for one vertical datum and turns it into an
 * operation that applies them together. Models enter through add_model, which filters and clones
 * them, and leave one at a time through remove_model; both also update a vertical datum operation
 * that is already built. The fixed offset methods convert lengths to metres and then use these
 * same two paths. Copying and assignment refill the list through add_model as well. Missing names
 * are derived from the models, so update_names is of use once the models are in place.
 */
#include "geo2/operations/datums/vertical_datum.h"

#include "geo2/items/models/grid_model_codes.h"
#include "geo2/operations/datums/vertical_datum_operation.h"

#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
vertical_datum::vertical_datum(const std::string& name_text) : geodetic_item(name_text), datum_item(name_text)
{
    set_default_unit();
}

vertical_datum::vertical_datum(const vertical_datum& other)
    : operation_builder(other), geodetic_item(other), datum_item(other), datums_item(other),
      geodetic_datum_name(other.geodetic_datum_name), geodetic_datum_index(other.geodetic_datum_index)
{
    assign_models(other.held);
}

vertical_datum& vertical_datum::operator=(const vertical_datum& other)
{
    // Needed for correctness, not just speed: assign_models empties the held list before reading
    // its argument, so a self-assignment would lose the models.
    if (this == &other)
        return *this;
    operation_builder::operator=(other);
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    datums_item::operator=(other);
    geodetic_datum_name = other.geodetic_datum_name;
    geodetic_datum_index = other.geodetic_datum_index;
    assign_models(other.held);
    return *this;
}

std::unique_ptr<operation> vertical_datum::create_operation() const
{
    std::vector<std::shared_ptr<operation>> operations;
    // List order carries over to the operation. A model that builds no operation hands over null,
    // which the operation's constructor skips.
    for (const auto& model : held)
        operations.push_back(model->rebuild_operation());
    return std::make_unique<vertical_datum_operation>(std::move(operations));
}

void vertical_datum::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void vertical_datum::set_default_area()
{
    apply_world_area();
}

void vertical_datum::set_status(status_type_t value)
{
    geodetic_item::set_status(value);
    for (const auto& model : held)
        model->set_status(value);
}

vertical_model* vertical_datum::add_model(const vertical_model& model)
{
    if (!model.is_valid())
        return nullptr;
    // Two equal fixed offsets are both kept and add up, so 1.5 m given twice counts as 3 m. Any
    // other model equal to a held one is refused, so its correction is not applied twice.
    if (model.model_type() != vertical_model_kind::fixed_height_offset &&
        std::any_of(held.begin(), held.end(), [&](const auto& m) { return m->equals(model); }))
        return nullptr;
    // The list owns a clone and the caller's model is left alone. The pointer returned stays valid
    // until that model is removed, even when the vector grows, because the vector holds pointers
    // rather than the models themselves.
    held.push_back(model.clone());
    vertical_model* added = held.back().get();
    // The cast gives null when no operation is built yet; create_operation will then pick the
    // model up from the list.
    if (auto* op = dynamic_cast<vertical_datum_operation*>(owned_operation().get()))
        op->add_model(added->rebuild_operation());
    return added;
}

vertical_model* vertical_datum::add_fixed_offset(double offset_metres, const std::string& datum_name,
                                                 int32_t datum_index)
{
    return add_model(fixed_vertical_offset(offset_metres, datum_name, datum_index));
}

vertical_model* vertical_datum::add_fixed_offset(double value, const unit_of_measure& length_unit,
                                                 const std::string& datum_name, int32_t datum_index)
{
    return add_model(fixed_vertical_offset(value, length_unit, datum_name, datum_index));
}

// Positions count fixed offsets only, skipping other models. With offsets 1.5 and -0.2, index 1
// gives -0.2, index 2 gives 0 and index -1, which matches no position, runs through the list and
// gives the sum 1.3.
double vertical_datum::fixed_offset(int32_t index) const
{
    double sum = 0.0;
    int32_t position = 0;
    for (const auto& model : held)
    {
        const auto* fixed = dynamic_cast<const fixed_vertical_offset*>(model.get());
        if (!fixed)
            continue;
        if (index == position)
            return fixed->offset_metres();
        sum += fixed->offset_metres();
        ++position;
    }
    return index == -1 ? sum : 0.0;
}

double vertical_datum::fixed_offset(int32_t index, const unit_of_measure& length_unit) const
{
    return fixed_offset(index) / length_unit.factor;
}

void vertical_datum::set_fixed_offset(double offset_metres, const std::string& datum_name,
                                      int32_t datum_index)
{
    // Removal comes first, so a NaN offset, which add_model refuses, leaves the datum with no
    // fixed offset at all.
    remove_models_of_kind(vertical_model_kind::fixed_height_offset);
    add_fixed_offset(offset_metres, datum_name, datum_index);
}

void vertical_datum::set_fixed_offset(double value, const unit_of_measure& length_unit,
                                      const std::string& datum_name, int32_t datum_index)
{
    set_fixed_offset(value * length_unit.factor, datum_name, datum_index);
}

void vertical_datum::remove_model(const vertical_model* model)
{
    // Matches by address, not by value, so the argument must be the pointer to the held model; an
    // equal copy removes nothing.
    const auto found =
        std::find_if(held.begin(), held.end(), [&](const auto& m) { return m.get() == model; });
    if (!model || found == held.end())
        return;
    // Must precede the erase: the model's operation is the key for finding the entry to drop, and
    // it is reached through the model that the erase destroys.
    if (auto* op = dynamic_cast<vertical_datum_operation*>(owned_operation().get()))
        op->remove_model((*found)->owned_operation().get());
    held.erase(found);
    held.shrink_to_fit();
}

void vertical_datum::remove_models_of_kind(int32_t kind)
{
    // Collected first because remove_model erases from the held list, which would invalidate the
    // iterators of a loop running over it.
    std::vector<const vertical_model*> doomed;
    for (const auto& model : held)
        if (model->model_type() == kind)
            doomed.push_back(model.get());
    for (const vertical_model* model : doomed)
        remove_model(model);
}

vertical_model* vertical_datum::find_equal_model(const vertical_model& model) const
{
    const auto found =
        std::find_if(held.begin(), held.end(), [&](const auto& m) { return m->equals(model); });
    return found == held.end() ? nullptr : found->get();
}

vertical_model* vertical_datum::find_model(int32_t code, const std::string& file_name,
                                           const std::string& datum_name, int32_t datum_index) const
{
    for (const auto& model : held)
    {
        // TIN models carry no code of their own: their file tells them apart.
        const std::string file = model->file_name();
        const bool same_model = is_tin_model_file(file) ? file == file_name : model->code() == code;
        // Index and name must both agree, which is stricter than the models' equals, where either
        // one can be enough.
        if (same_model && model->geodetic_datum_index == datum_index &&
            model->geodetic_datum_name == datum_name)
            return model.get();
    }
    return nullptr;
}

vertical_model* vertical_datum::find_fixed_offset(double offset_metres, const std::string& datum_name,
                                                  int32_t datum_index) const
{
    // The search goes through equals, so it inherits the 0.1 mm tolerance: looking for 1.5 also
    // finds 1.50005. A NaN offset finds nothing.
    return find_equal_model(fixed_vertical_offset(offset_metres, datum_name, datum_index));
}

vertical_model* vertical_datum::find_fixed_offset(double value, const unit_of_measure& length_unit,
                                                  const std::string& datum_name, int32_t datum_index) const
{
    return find_fixed_offset(value * length_unit.factor, datum_name, datum_index);
}

void vertical_datum::replace_fixed_offset(double new_value, double old_value,
                                          const unit_of_measure& length_unit, const std::string& datum_name,
                                          int32_t datum_index)
{
    replace_fixed_offset(new_value * length_unit.factor, old_value * length_unit.factor, datum_name,
                         datum_index);
}

void vertical_datum::replace_fixed_offset(double new_metres, double old_metres, const std::string& datum_name,
                                          int32_t datum_index)
{
    // When no old offset is found, remove_model ignores the null and the new one is still added.
    // The new offset goes to the end: replacing 1.0 by 3.0 in the list 1.0, 2.0 gives 2.0, 3.0, so
    // positions shift.
    remove_model(find_fixed_offset(old_metres, datum_name, datum_index));
    add_fixed_offset(new_metres, datum_name, datum_index);
}

void vertical_datum::rename_geodetic_datum(const std::string& old_name, const std::string& new_name)
{
    if (old_name == new_name)
        return;
    if (geodetic_datum_name == old_name)
        geodetic_datum_name = new_name;
    for (const auto& model : held)
        if (model->geodetic_datum_name == old_name)
            model->geodetic_datum_name = new_name;
}

void vertical_datum::clear()
{
    identity = authorized_index_item();
    references = {};
    geodetic_datum_name.clear();
    geodetic_datum_index = -1;
    delete_models();
}

void vertical_datum::update_names()
{
    if (!name.empty() && !identity.name.empty() && !transformation_reference().name.empty())
        return;
    // Recorded before the loop, which writes both names. Each named geoid therefore overwrites the
    // one before, and the last in the list decides.
    const bool name_was_empty = name.empty(), datum_name_was_empty = identity.name.empty();
    std::string description, reference;
    const auto describe = [&](const std::string& piece)
    { description += (description.empty() ? "" : " + ") + piece; };
    for (const auto& model : held)
    {
        const int32_t kind = model->model_type();
        if (kind == vertical_model_kind::geoid_model || kind == vertical_model_kind::geoid_height_model ||
            kind == vertical_model_kind::height_correction_model)
        {
            // A geoid named "model - datum - ..." names the datum by its first two parts.
            const std::string geoid = model->geoid_name();
            const auto dash = geoid.find(" - ");
            const std::string model_name = dash == std::string::npos ? geoid : geoid.substr(0, dash);
            std::string datum_name = geoid;
            if (dash != std::string::npos)
            {
                // For "EGM96 - MSL height - grid" the first separator is at 5, so the model is
                // "EGM96" and the rest starts at 8; cutting that at its next separator leaves "MSL
                // height". Without a second separator the whole rest is kept.
                datum_name = geoid.substr(dash + 3);
                datum_name = datum_name.substr(0, datum_name.find(" - "));
            }
            if (!geoid.empty())
            {
                if (name_was_empty)
                    name = model_name;
                if (datum_name_was_empty)
                    identity.name = datum_name;
                describe(model_name);
            }
            // Here the first non-empty reference wins, unlike the names above. Fixed offsets give
            // none, so a datum with offsets alone falls back on its own geodetic datum name.
            if (reference.empty())
                reference = model->geodetic_datum_name;
        }
        else if (kind == vertical_model_kind::fixed_height_offset)
            describe("offset");
    }
    if (!transformation_reference().name.empty())
        return;
    std::string text = (reference.empty() ? geodetic_datum_name : reference) + " to " + name;
    std::string lower = text;
    // The lower-case copy serves only the suffix test, so "MSL Height" does not gain a second
    // "height". The unsigned char parameter matters because tolower is undefined for negative
    // values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!lower.ends_with("height"))
        text += " height";
    if (!description.empty())
        text += " (" + description + ")";
    transformation_reference().name = text;
}

void vertical_datum::delete_models()
{
    held.clear();
}

void vertical_datum::assign_models(const std::vector<std::unique_ptr<vertical_model>>& list)
{
    // The argument must not be this datum's own list, since it is emptied here before the loop
    // reads it.
    delete_models();
    for (const auto& model : list)
        if (model)
            add_model(*model);
}
} // namespace Vek::geo2
