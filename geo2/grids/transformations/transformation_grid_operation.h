// The runtime step of a grid transformation: an optional projection to the grid's plane, the grid shift
// and the projection back, in this order, with a Helmert companion that gives heights and stands in for
// the grid where it has no value.
#pragma once

#include "geo2/operations/transformations/endpoint_datums.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"
#include "geo2/operations/transformations/transformation_operation.h"

#include <memory>
#include <vector>

namespace Vek::geo2
{
class transformation_grid_operation : public transformation_operation
{
public:
    transformation_grid_operation(std::unique_ptr<operation> shift_step,
                                  std::unique_ptr<transformation_matrix_operation> companion);
    // The projections are kept only when both are given.
    transformation_grid_operation(std::unique_ptr<operation> source_projection,
                                  std::unique_ptr<operation> shift_step,
                                  std::unique_ptr<operation> target_projection,
                                  std::unique_ptr<transformation_matrix_operation> companion);
    // The datum operations are fetched again when needed.
    transformation_grid_operation(const transformation_grid_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    bool set_position(const position_item& item) override;
    void set_owner(operation_owner* new_owner) override;
    operation* find(int32_t kind_code, coordinate_type_t type, int32_t datum_index) override;
    operation* find_by_name(int32_t kind_code, coordinate_type_t type,
                            const std::string& datum_name) override;
    operation* find_position(coordinate_type_t type, int32_t datum_index) override;
    operation* find_position_by_name(coordinate_type_t type, const std::string& datum_name) override;
    operation* find_node(int32_t node) override;
    operation* find_by_kind_index(int32_t kind_code, int32_t datum_index) override;
    // The chain and then the companion are numbered between this operation's two nodes.
    int32_t number_nodes(int32_t n) override;
    // Throw invalid_transformation without a shift. A point the grid has no value for takes the companion's
    // result when there is one and stays marked otherwise.
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    bool has_defined_position(int32_t datum_index, coordinate_type_t type) const override;
    bool has_defined_position_by_name(const std::string& datum_name, coordinate_type_t type) const override;
    bool has_position(int32_t datum_index, coordinate_type_t type) const override;
    bool has_position_by_name(const std::string& datum_name, coordinate_type_t type) const override;
    void clear_positions() override;
    size_t defined_nodes(node_list& nodes) const override;
    const position_item& defined_position(int32_t datum_index, coordinate_type_t type) const override;
    // The shift's answers; without one every point is outside.
    bool outside_coverage(const point3& value, coordinate_type_t type) const override;
    bool inside_coverage(const point3& value, coordinate_type_t type) const override;
    void set_names(const std::string& source_name, const std::string& target_name, bool swap) override;
    void set_indices(int32_t source_index, int32_t target_index, bool swap) override;
    bool derive_by_reverse(position_item& item, const position_item& wanted) override;
    bool derive_by_forward(position_item& item, const position_item& wanted) override;

    const operation* shift_operation() const { return shift.get(); }
    const operation* companion() const { return heights.get(); }

private:
    // Source projection, shift and target projection, skipping the absent ones.
    std::vector<operation*> chain() const;
    // The result W of the chain for the point that entered at one end, finished at the other end:
    // completed or replaced by the companion's conversion of the entering end's stored item.
    void finish(position_item& work, position_item& from, position_item& to);

    std::unique_ptr<operation> source_projection_step;
    std::unique_ptr<operation> shift;
    std::unique_ptr<operation> target_projection_step;
    std::unique_ptr<transformation_matrix_operation> heights;
    endpoint_datums datums;
};
} // namespace Vek::geo2
