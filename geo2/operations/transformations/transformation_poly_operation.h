// The runtime step of the polynomial transformations: the polynomial's shift, evaluated at the point reduced
// to the evaluation point and clamped to the area of use, added to the point; the reverse found by
// iteration; heights from a Helmert companion where the definition has one.
#pragma once

#include "geo2/items/areas/area_of_use.h"
#include "geo2/operations/transformations/endpoint_datums.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"
#include "geo2/operations/transformations/transformation_operation.h"

#include <memory>

namespace Vek::geo2
{
class transformation_poly_operation : public transformation_operation
{
public:
    // Evaluates in geographic radians until set_work_type says otherwise.
    transformation_poly_operation(std::unique_ptr<transform> polynomial_step,
                                  std::unique_ptr<transform> reduction, double source_scaling,
                                  double target_scaling, const area_of_use_numbers& area,
                                  std::unique_ptr<transformation_matrix_operation> companion);
    // The datum operations are fetched again when needed.
    transformation_poly_operation(const transformation_poly_operation& other);

    void clear() override;
    std::unique_ptr<operation> clone() const override;
    void set_owner(operation_owner* new_owner) override;
    // The companion's endpoints are numbered between this operation's two.
    int32_t number_nodes(int32_t n) override;
    // Outside a named area of use the result carries validity::polynomial_outside; a reverse that does not
    // converge gives the point unshifted, marked validity::not_converged.
    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    void clear_positions() override;
    void set_names(const std::string& source_name, const std::string& target_name, bool swap) override;
    void set_indices(int32_t source_index, int32_t target_index, bool swap) override;
    bool derive_by_reverse(position_item& item, const position_item& wanted) override;
    bool derive_by_forward(position_item& item, const position_item& wanted) override;

    // The coordinate type the polynomial is evaluated in, and the reverse's tolerance with it.
    void set_work_type(coordinate_type_t type);
    coordinate_type_t work_type() const { return evaluation_type; }
    double tolerance() const { return convergence; }

private:
    bool area_applied() const;
    bool outside_area(const point3& p) const;
    // The point plus the polynomial's shift, in the units of the work type.
    point3 shifted(const point3& p) const;
    // The source point whose shifted point is the given one, by iteration; whether it converged.
    bool unshifted(const point3& t, point3& g) const;
    // The point brought to the work type's angle unit; throws invalid_transformation when it cannot be.
    position_item in_work_units(const position_item& item) const;
    void flag_area(position_item& item, const point3& work_point) const;
    double companion_height(const position_item& result, bool forward_step);

    coordinate_type_t evaluation_type = coordinate_type::geographic_radians;
    std::unique_ptr<transform> poly;
    std::unique_ptr<transform> reduce;
    double m;
    double m_target;
    double convergence;
    area_of_use_numbers limits;
    std::unique_ptr<transformation_matrix_operation> heights;
    endpoint_datums datums;
};
} // namespace Vek::geo2
