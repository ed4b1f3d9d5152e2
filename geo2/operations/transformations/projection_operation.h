// Geographic to projected coordinates through a map projection, optionally followed by a correction on the
// projected side (a grid shift).
#pragma once

#include "geo2/operations/base/operation.h"
#include "geo2/operations/transforms/transform.h"

#include <memory>

namespace Vek::geo2
{
class projection_operation : public operation
{
public:
    // Holds a clone of the projection and its inverse, and a clone of the correction.
    explicit projection_operation(const transform* projection, const operation* correction = nullptr);
    projection_operation(const projection_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    void set_owner(operation_owner* new_owner) override;
    void clear_positions() override;
    void set_name(const std::string& datum_name) override;
    void set_index(int32_t datum_index) override;
    // The correction's endpoints are numbered between this operation's two.
    int32_t number_nodes(int32_t n) override;
    bool matches_source(const position_item& item) const override;
    bool matches_target(const position_item& item) const override;

    // A new projection or correction drops the results the old one computed; the held one changes nothing.
    void set_projection(const transform* projection);
    void set_correction(const operation* correction);

    const transform* projection() const { return to_map.get(); }
    const operation* correction() const { return correction_step.get(); }

private:
    std::unique_ptr<transform> to_map;
    std::unique_ptr<transform> from_map;
    std::unique_ptr<operation> correction_step;
};
} // namespace Vek::geo2
