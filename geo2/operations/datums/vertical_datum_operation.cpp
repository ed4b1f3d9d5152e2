/*
 * Turns ellipsoidal heights into heights of a vertical datum and back by summing the corrections
 * of a list of shared model operations. Both directions check the input's type and reference, then
 * run model_pass, which calls model_step for each model and adds or subtracts the height
 * differences. Source and target hold the latest pair of positions, and forward uses them to skip
 * repeated work. The owner is passed on to the models and is also needed here to convert items to
 * a model's own datum.
 */
#include "geo2/operations/datums/vertical_datum_operation.h"

#include <algorithm>

namespace Vek::geo2
{
vertical_datum_operation::vertical_datum_operation(std::vector<std::shared_ptr<operation>> model_operations)
    : operation(coordinate_type::projected_metres, coordinate_type::projected_vertical_height, {}, {},
                operation_kind::vertical_datum)
{
    for (auto& model : model_operations)
        add_model(std::move(model));
}

void vertical_datum_operation::add_model(std::shared_ptr<operation> model_operation)
{
    if (!model_operation)
        return;
    model_operation->set_owner(owner);
    models.push_back(std::move(model_operation));
}

void vertical_datum_operation::remove_model(const operation* model_operation)
{
    // Compares addresses. A null argument removes nothing, because add_model never stores null.
    std::erase_if(models, [&](const auto& held) { return held.get() == model_operation; });
    models.shrink_to_fit();
}

void vertical_datum_operation::set_owner(operation_owner* new_owner)
{
    operation::set_owner(new_owner);
    for (const auto& model : models)
        model->set_owner(new_owner);
}

void vertical_datum_operation::clear_positions()
{
    operation::clear_positions();
    for (const auto& model : models)
        model->clear_positions();
}

operation* vertical_datum_operation::find(int32_t kind_code, coordinate_type_t, int32_t datum_index)
{
    return find_by_kind_index(kind_code, datum_index);
}

operation* vertical_datum_operation::find_by_name(int32_t kind_code, coordinate_type_t,
                                                  const std::string& datum_name)
{
    return kind == kind_code && source.name == datum_name ? this : nullptr;
}

operation* vertical_datum_operation::find_by_kind_index(int32_t kind_code, int32_t datum_index)
{
    return kind == kind_code && source.index == datum_index ? this : nullptr;
}

int32_t vertical_datum_operation::number_nodes(int32_t n)
{
    // The first node is taken before the models and the second after them, so the models' nodes
    // lie in between. With no models, n = 5 gives nodes 5 and 6 and returns 7.
    first_node = n;
    int32_t next = n + 1;
    for (const auto& model : models)
        next = model->number_nodes(next);
    second_node = next;
    return next + 1;
}

bool vertical_datum_operation::matches_source(const position_item& item) const
{
    return !(item.type & coordinate_type::vertical_height) && source.same_reference(item);
}

bool vertical_datum_operation::matches_target(const position_item& item) const
{
    return (item.type & coordinate_type::vertical_height) && target.same_reference(item);
}

position_item vertical_datum_operation::model_step(const position_item& item, operation& model) const
{
    position_item scratch = item;
    const auto failed = [&scratch]
    {
        scratch.validity = static_cast<validity_t>(scratch.validity | validity::vertical_model_failed);
        return scratch;
    };
    const bool converts = !model.matches_source(scratch);
    // Only the owner converts between datums; without one such a model gives no height.
    if (converts && !owner)
        return failed();
    try
    {
        if (converts)
        {
            // The item takes this operation's source type before the owner converts it, since the
            // conversion starts from the type set on the item.
            scratch.set_type(source.type);
            // An index from 0 up identifies the model's datum; otherwise its name has to.
            if (model.source.index >= 0)
                owner->convert_position(scratch, model.source.index, model.source.type);
            else
                owner->convert_position_by_name(scratch, model.source.name, model.source.type);
        }
        if (scratch.is_defined())
            scratch.set_value(model.forward(scratch));
    }
    catch (const std::exception&)
    {
        // A standard exception from the conversion or the model becomes a failed validity, so one
        // bad point does not throw out of forward or reverse.
        return failed();
    }
    return scratch;
}

position_item vertical_datum_operation::model_pass(const position_item& item, bool add)
{
    position_item scratch = item;
    for (const auto& model : models)
    {
        // Each model gets the original item, not the running sum, so the corrections are
        // independent. For height 100 and fixed offsets 40 and 2, the steps give 60 and 98, the
        // differences are -40 and -2, and the result is 58. In reverse, 58 gives 18 and 56, and
        // subtracting the same differences returns 100.
        const position_item step = model_step(item, *model);
        if (!step.is_defined())
        {
            // Drops the corrections summed so far, so a half-corrected height is never handed on.
            scratch.coordinate[2] = item.coordinate[2];
            scratch.validity = static_cast<validity_t>(step.validity | validity::vertical_model_failed);
            break;
        }
        const double difference = step.coordinate[2] - item.coordinate[2];
        scratch.coordinate[2] += add ? difference : -difference;
    }
    return scratch;
}

const position_item& vertical_datum_operation::forward(const position_item& input)
{
    if (!matches_source(input))
        return reject_input(input, target);
    // Repeating the last source coordinate returns the kept target without running the models.
    if (!source_differs(input.coordinate))
    {
        ++reused_results;
        return target;
    }
    source.set_value(input);
    target.set_value(input);
    // Only the height flags are exchanged; the other type bits of the input carry over to the
    // target.
    target.set_type(static_cast<coordinate_type_t>((input.type & ~coordinate_type::ellipsoidal_height) |
                                                   coordinate_type::vertical_height));
    const position_item result = model_pass(input, true);
    if (result.is_defined())
        target.coordinate[2] = result.coordinate[2];
    target.validity = result.validity;
    return target;
}

const position_item& vertical_datum_operation::reverse(const position_item& input)
{
    if (!matches_target(input))
        return reject_input(input, source);
    target.set_value(input);
    source.set_value(input);
    source.set_type(static_cast<coordinate_type_t>((input.type & ~coordinate_type::vertical_height) |
                                                   coordinate_type::ellipsoidal_height));
    // The models run on every call here, as there is no reuse check. Their differences are taken
    // at the vertical height, not at the ellipsoidal height being sought.
    const position_item result = model_pass(input, false);
    source.coordinate[2] = result.coordinate[2];
    source.validity = result.validity;
    return source;
}
} // namespace Vek::geo2
