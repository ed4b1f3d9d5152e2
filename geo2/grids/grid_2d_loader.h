// One interface to two-component grids, stored in one file (NTv2) or as a pair of one-component files.
#pragma once

#include "geo2/grids/grid_loader.h"

namespace Vek::geo2
{
// Owns its loaders exclusively. y_loader is set only together with x_loader, so testing x_loader
// is enough to know that a grid was assigned, and testing y_loader tells a file pair from a single
// file.
class grid_2d_loader
{
public:
    grid_2d_loader() = default;
    // Clones the loaders instead of sharing them. As the copy operations are declared, no move
    // operations are generated, and std::move also ends in a clone.
    grid_2d_loader(const grid_2d_loader& other);
    grid_2d_loader& operator=(const grid_2d_loader& other);
    ~grid_2d_loader() = default;

    void create(const std::string& format, const std::string& file);
    void create(const std::string& format, const std::string& first_file, const std::string& second_file);
    void reset_loaders();
    bool initialize(uint16_t flags, const scale_point& scales, double mask);
    void prepare();
    void select_subgrid(int32_t index);
    void set_dynamic_cell_edge(uint32_t edge);
    void to_window_indices(uint32_t& column, uint32_t& row) const;
    bool window_covers(uint32_t column, uint32_t row) const;

    bool read_data(std::vector<double>& xs, std::vector<double>& ys);
    bool read_data(std::vector<grid_point>& points);
    bool read_data_around(const grid_point& position, std::vector<double>& xs, std::vector<double>& ys);
    bool read_data(uint32_t column, uint32_t row, std::vector<double>& xs, std::vector<double>& ys);

    bool is_loaded() const;
    // True from create() on, before the file has been opened or its header read.
    bool has_loader() const { return x_loader != nullptr; }
    // The names of the component files that were not found.
    std::vector<std::string> missing_files() const;
    // This and the following value getters answer zero, false or an empty string without a loader,
    // while the limit and ellipsoid getters throw.
    int32_t subgrid_count() const { return x_loader ? x_loader->subgrid_count() : 0; }
    uint16_t unit_flags() const { return x_loader ? x_loader->units() : 0; }
    bool is_dynamic() const { return x_loader && x_loader->is_dynamic(); }
    uint32_t columns() const { return x_loader ? x_loader->columns() : 0; }
    uint32_t rows() const { return x_loader ? x_loader->rows() : 0; }
    std::string subgrid_name() const { return x_loader ? x_loader->subgrid_name() : std::string(); }
    std::string parent_name() const { return x_loader ? x_loader->parent_name() : std::string(); }
    double x_z_minimum() const { return x_loader ? x_loader->z_limits().minimum : 0.0; }
    double x_z_maximum() const { return x_loader ? x_loader->z_limits().maximum : 0.0; }
    // Comes from the second file of a pair only; a single two-component file leaves it at 0.0.
    double y_z_minimum() const { return y_loader ? y_loader->z_limits().minimum : 0.0; }
    double y_z_maximum() const { return y_loader ? y_loader->z_limits().maximum : 0.0; }
    bool has_z_range() const
    {
        // Equal limits count as no range, so limits of 0.0 and 0.0 give false.
        return x_loader && x_loader->z_limits().maximum > x_loader->z_limits().minimum;
    }
    double x_mask_value() const { return x_loader ? x_loader->mask() : 0.0; }
    double y_mask_value() const { return y_loader ? y_loader->mask() : 0.0; }
    // Zero means that no mask is set, so zero cannot serve as the marker of missing nodes.
    bool has_mask() const { return x_loader && x_loader->mask() != 0.0; }

    const grid_limits& x_limits() const;
    const grid_limits& y_limits() const;
    const grid_limits& x_limits_loaded() const;
    const grid_limits& y_limits_loaded() const;
    const datum_ellipsoid& source_ellipsoid() const;
    const datum_ellipsoid& target_ellipsoid() const;
    bool matches_source_ellipsoid(const ellipsoid& other, double tolerance) const;
    bool matches_target_ellipsoid(const ellipsoid& other, double tolerance) const;

private:
    const grid_loader& required(const char* operation) const;

    // Delivers both components when y_loader is null, otherwise the first only.
    std::unique_ptr<grid_loader> x_loader;
    std::unique_ptr<grid_loader> y_loader;
};
} // namespace Vek::geo2
