// Projected to engineering (local grid) coordinates through the engineering datum's grid transform.
#pragma once

#include "geo2/operations/base/operation.h"
#include "geo2/operations/transforms/transform.h"

#include <memory>

namespace Vek::geo2
{
class engineering_datum_operation : public operation
{
public:
    // Holds a clone of the transform and its inverse; without one every position is rejected.
    explicit engineering_datum_operation(const transform* grid_transform);
    engineering_datum_operation(const engineering_datum_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    bool matches_source(const position_item& item) const override;
    bool matches_target(const position_item& item) const override;

    // A new transform drops the stored results, which the old one computed.
    void set_transform(const transform* grid_transform);
    const transform* forward_transform() const { return to_local.get(); }

private:
    const position_item& run(const position_item& input, bool forward_step);
    void take(const transform* grid_transform);

    std::unique_ptr<transform> to_local;
    std::unique_ptr<transform> from_local;
};
} // namespace Vek::geo2
