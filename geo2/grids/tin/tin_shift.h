// The transform of a TIN model: the triangle holding a position, found through a bucket index, gives the
// plane value subtracted from the height. reverse_tin_shift adds it.
#pragma once

#include "geo2/grids/tin/spatial_grid.h"
#include "geo2/grids/tin/tin_areas.h"
#include "geo2/grids/tin/tin_mesh.h"
#include "geo2/operations/shifts/bounded_shift.h"

#include <array>
#include <memory>

namespace Vek::geo2
{
class tin_shift : public bounded_shift
{
public:
    tin_shift();
    tin_shift(const tin_shift& other);
    tin_shift& operator=(const tin_shift&) = delete;

    // Subtracts the plane value of the triangle found by the last prepare_at. Throws undefined_result when
    // that triangle has no plane (its corners collinear in x, y).
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<tin_shift>(*this); }
    // A copy that adds the plane value.
    std::unique_ptr<transform> inverse() const override;
    uint32_t tag() const override { return make_tag("ftin"); }

    bool prepare_at(point3& point) override;
    bool contains(const point3& value) const override;
    bool contains_strictly(const point3& value) const override;

    void set_mesh(const tin_mesh& new_mesh, const std::vector<tin_area>& new_areas);
    // Triangulates the points; with link rules, drops the triangles with an edge longer than the link
    // distance (unless none would remain) and those with an interior angle of the link angle or more.
    void build_triangles(bool apply_link_rules);
    void rebuild_index();
    bool has_triangles() const { return !mesh.triangles.empty(); }

    // The plane value at x, y of the triangle found last; false when its corners are collinear in x, y.
    bool plane_value(double x, double y, double& value) const;

    const tin_mesh& network() const { return mesh; }
    const std::vector<tin_area>& boundary() const { return areas; }
    int32_t current_triangle() const { return current_index; }

protected:
    // The copy with the sign of the correction: +1 subtracts the plane value, -1 adds it.
    tin_shift(const tin_shift& other, double sign);

    friend class reverse_tin_shift;

    double direction = 1.0;

private:
    bool locate(double x, double y);
    bool in_current(double x, double y, double tolerance) const;
    void select(std::size_t k);
    bool in_areas(const point3& value, bool with_boundary) const;

    tin_mesh mesh;
    std::unique_ptr<spatial_grid<tin_mesh>> index;
    std::vector<tin_area> areas;
    std::array<tin_vertex, 3> current{};
    int32_t current_index = -1;
};

class reverse_tin_shift : public tin_shift
{
public:
    explicit reverse_tin_shift(const tin_shift& forward);

    std::unique_ptr<transform> clone() const override { return std::make_unique<reverse_tin_shift>(*this); }
    // The forward shift again.
    std::unique_ptr<transform> inverse() const override;
    uint32_t tag() const override { return make_tag("rtin"); }
};
} // namespace Vek::geo2
