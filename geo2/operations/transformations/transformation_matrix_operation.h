// The Helmert step between two geocentric systems; in fixed-height mode the datum change is evaluated at a
// fixed ellipsoidal height on each side and the point's own height is carried across unchanged.
#pragma once

#include "geo2/operations/transformations/endpoint_datums.h"
#include "geo2/operations/transformations/transformation_operation.h"
#include "geo2/operations/transforms/transform.h"

#include <memory>

namespace Vek::geo2
{
class transformation_matrix;

class transformation_matrix_operation : public transformation_operation
{
public:
    // Takes the transform and builds its inverse (geo_error for a singular one).
    explicit transformation_matrix_operation(std::unique_ptr<transform> forward_step);
    // Fixed heights in metres.
    transformation_matrix_operation(std::unique_ptr<transform> forward_step, double source_height,
                                    double target_height);
    explicit transformation_matrix_operation(const transformation_matrix& helmert);
    // For derived operations: no transforms yet.
    transformation_matrix_operation(int32_t kind_code, std::string source_name, std::string target_name);
    // The datum operations are fetched again when needed.
    transformation_matrix_operation(const transformation_matrix_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    void set_names(const std::string& source_name, const std::string& target_name, bool swap) override;
    void set_indices(int32_t source_index, int32_t target_index, bool swap) override;
    void clear_positions() override;
    bool derive_by_reverse(position_item& item, const position_item& wanted) override;
    bool derive_by_forward(position_item& item, const position_item& wanted) override;

    // A new transform drops the results the old one computed.
    void set_transform(std::unique_ptr<transform> forward_step);
    void set_fixed_heights(double source_height, double target_height);
    void clear_fixed_heights();
    // Copies of the owner's geodetic datum operations of the two endpoints, by name.
    void fetch_datum_operations();

    const transform* forward_transform() const { return to_target.get(); }
    bool has_fixed_heights() const { return fixed_heights; }

private:
    const position_item& run_fixed_height(const position_item& input, bool forward_step);

    std::unique_ptr<transform> to_target;
    std::unique_ptr<transform> to_source;
    double source_fixed_height = 0.0;
    double target_fixed_height = 0.0;
    bool fixed_heights = false;
    endpoint_datums datums;
};
} // namespace Vek::geo2
