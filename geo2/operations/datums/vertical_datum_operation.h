// Ellipsoidal heights to heights of a vertical datum: the corrections of the datum's models add up.
#pragma once

#include "geo2/operations/base/operation.h"

#include <memory>
#include <vector>

namespace Vek::geo2
{
class vertical_datum_operation : public operation
{
public:
    // The model operations are shared with the models that built them, so a model deleted or rebuilt
    // while this operation lives leaves the operation it handed over alive.
    explicit vertical_datum_operation(std::vector<std::shared_ptr<operation>> model_operations = {});
    vertical_datum_operation(const vertical_datum_operation&) = default;

    void clear() override { models.clear(); }
    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<vertical_datum_operation>(*this);
    }
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    void set_owner(operation_owner* new_owner) override;
    void clear_positions() override;
    // Found by kind and source datum alone, whatever the type asked for.
    operation* find(int32_t kind_code, coordinate_type_t type, int32_t datum_index) override;
    operation* find_by_name(int32_t kind_code, coordinate_type_t type,
                            const std::string& datum_name) override;
    operation* find_by_kind_index(int32_t kind_code, int32_t datum_index) override;
    // The models take the nodes between this operation's two.
    int32_t number_nodes(int32_t n) override;
    // Heights other than vertical-datum heights on the source datum, vertical-datum heights on the target's.
    bool matches_source(const position_item& item) const override;
    bool matches_target(const position_item& item) const override;

    void add_model(std::shared_ptr<operation> model_operation);
    void remove_model(const operation* model_operation);
    void clear_models() { models.clear(); }
    const std::vector<std::shared_ptr<operation>>& model_operations() const { return models; }

private:
    // The item's height moved by the sum (add) or minus the sum of the models' corrections; invalid
    // with the failing model's validity when one gives no height.
    position_item model_pass(const position_item& item, bool add);
    // An item on another datum or of another type than the model's is first converted by the owner.
    position_item model_step(const position_item& item, operation& model) const;

    std::vector<std::shared_ptr<operation>> models;
};
} // namespace Vek::geo2
