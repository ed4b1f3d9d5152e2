// The base of the loaders of regular grid files: geometry, units, and whole or windowed reads.
#pragma once

#include "geo2/grids/grid_limits.h"
#include "geo2/grids/loader.h"
#include "geo2/items/ellipsoids/datum_ellipsoid.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2
{
using grid_point = std::array<double, 2>;

struct scale_point
{
    double x = 1.0;
    double y = 1.0;
    double z = 1.0;
};

class grid_loader : public loader
{
public:
    grid_loader();
    // The stream member cannot be copied, so neither copy operation can be defaulted; a field
    // added to the class needs a decision in both.
    grid_loader(const grid_loader& other);
    grid_loader& operator=(const grid_loader& other);
    ~grid_loader() override;

    void reset() override;
    void set_file(const std::string& name) override;

    // Hands the caller a loader it owns. The registry keeps only such clones, so a prototype
    // passed to it may be a temporary, and an override has to build its own derived type or
    // lookups would hand out the wrong loader.
    virtual std::unique_ptr<grid_loader> clone() const = 0;
    // Both overloads share one name: a derived class that overrides only one hides the other from
    // calls made through its own type, unless a using declaration brings it back.
    virtual void set_units(uint16_t flags, const scale_point& scale_values, double mask);
    virtual void set_units(uint16_t flags, double scale_value, double mask);
    virtual void update_factors();
    // Does nothing here, whatever the index, so it can be called on a format that does not
    // override it.
    virtual void select_subgrid(int32_t) {}
    virtual void set_dynamic_cell_edge(uint32_t edge);
    // Both indices are passed by reference and may come back changed; keep a copy when the
    // original ones are still needed.
    virtual void to_window_indices(uint32_t& column, uint32_t& row) const;
    virtual bool window_covers(uint32_t column, uint32_t row) const;
    virtual uint32_t value_size() const = 0;

    virtual void copy_points(uint32_t start, uint32_t count, std::vector<grid_point>& points) = 0;
    // The block bounds are signed 64-bit, so a block reaching one node before column 0 can be
    // given as -1; in uint32_t that would wrap to 4294967295.
    virtual void copy_block_points(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                                   std::vector<grid_point>& points) = 0;
    virtual void copy_values(uint32_t start, uint32_t count, std::vector<double>& xs,
                             std::vector<double>& ys) = 0;
    virtual void copy_block_values(int64_t column_from, int64_t column_to, int64_t row_from, int64_t row_to,
                                   std::vector<double>& xs, std::vector<double>& ys) = 0;
    virtual void copy_values_1d(uint32_t start, uint32_t count, std::vector<double>& values) = 0;
    virtual void copy_block_values_1d(int64_t column_from, int64_t column_to, int64_t row_from,
                                      int64_t row_to, std::vector<double>& values) = 0;
    virtual bool read_data(std::vector<grid_point>& points) = 0;
    virtual bool read_data(std::vector<double>& xs, std::vector<double>& ys) = 0;
    virtual bool read_data(std::vector<double>& values) = 0;
    virtual bool read_data_around(const grid_point& position, std::vector<double>& xs,
                                  std::vector<double>& ys) = 0;
    virtual bool read_data_around(uint32_t column, uint32_t row, std::vector<double>& xs,
                                  std::vector<double>& ys) = 0;
    virtual bool read_data_around(const grid_point& position, std::vector<double>& values) = 0;
    virtual bool read_data_around(uint32_t column, uint32_t row, std::vector<double>& values) = 0;

    virtual bool columns_ascending() const = 0;
    virtual bool rows_ascending() const = 0;
    virtual bool load_header() = 0;
    virtual double value_unit_factor(int kind) const;
    virtual double position_unit_factor(int kind) const;

    // Registers a clone of the prototype under the format name unless one is there.
    static void register_if_absent(const std::string& format, const grid_loader& prototype);

    bool prepare();
    // Ignores its argument and gives the same result as prepare().
    bool prepare(uint32_t) { return prepare(); }
    bool open_file();
    bool ensure_open(const std::string& name);
    void close_file();
    // Signed like the block bounds, so a position before the first node can be told by a negative
    // index; check the range before narrowing it to uint32_t.
    int64_t column_of(double x) const;
    int64_t row_of(double y) const;
    std::array<int64_t, 4> whole_grid_ranges() const;
    bool load_window(int64_t column, int64_t row, uint32_t record_size, uint32_t& side);

    // The limits are references into the loader: they follow later changes of its geometry and
    // dangle once it is destroyed, so copy them to keep them.
    const grid_limits& x_limits() const { return x_range; }
    const grid_limits& y_limits() const { return y_range; }
    const grid_limits& z_limits() const { return z_range; }
    const grid_limits& x_limits_loaded() const { return x_loaded; }
    const grid_limits& y_limits_loaded() const { return y_loaded; }
    uint32_t columns() const { return column_count; }
    uint32_t rows() const { return row_count; }
    bool is_dynamic() const { return dynamic; }
    bool is_header_loaded() const { return header_loaded; }
    int32_t subgrid_count() const { return subgrids; }
    const std::string& subgrid_name() const { return subgrid; }
    const std::string& parent_name() const { return parent; }
    uint16_t units() const { return unit_flags; }
    double mask() const { return mask_value; }
    const scale_point& factors() const { return value_factor; }
    uint32_t window_side() const { return window_columns; }
    uint32_t dynamic_cell_edge() const { return window_edge; }
    int32_t offset() const { return data_offset; }
    const datum_ellipsoid& source() const { return source_ellipsoid; }
    const datum_ellipsoid& target() const { return target_ellipsoid; }

protected:
    void compute_dimensions();
    // Checks the geometry a header gave against the file: positive finite steps, node counts that
    // fit, and every stored row inside the file. A header that fails is not loaded.
    bool geometry_fits(uint64_t file_size, uint32_t record_size) const;
    // Const, so the result reaches the loader only when the axis passed in is one of its own
    // ranges.
    void set_axis(grid_limits& axis, double minimum, uint32_t nodes, double step) const;

    datum_ellipsoid source_ellipsoid;
    datum_ellipsoid target_ellipsoid;
    std::ifstream stream;
    std::vector<uint8_t> buffer;
    bool header_loaded = false;
    std::string subgrid;
    std::string parent;
    uint16_t unit_flags = 0;
    scale_point scale;
    double mask_value = 0.0;
    bool mask_active = false;
    scale_point value_factor;
    grid_limits z_range;
    grid_limits x_range;
    grid_limits y_range;
    uint32_t column_count = 0;
    uint32_t row_count = 0;
    // Byte totals need 64 bits: 40000 by 40000 nodes of 4 bytes take 6.4 billion bytes, past the
    // 4294967295 a uint32_t holds.
    uint64_t max_bytes = 0;
    int32_t subgrids = 0;
    int32_t data_offset = 0;
    int32_t row_prefix = 0;
    bool dynamic = false;
    grid_limits x_loaded;
    grid_limits y_loaded;
    uint32_t window_edge = 0;
    uint64_t window_bytes = 0;
    uint32_t window_column = 0;
    uint32_t window_row = 0;
    uint32_t window_columns = 0;
    uint32_t window_rows = 0;
    int32_t load_margin = 0;
};

// The loader prototype of a grid file format name, or null.
grid_loader* find_grid_loader(const std::string& format);
// Stores a clone and replaces a loader already held under the name. The old one is destroyed, so
// pointers to it from earlier lookups dangle; register_if_absent keeps it instead.
void register_grid_loader(const std::string& format, const grid_loader& prototype);
// Builds the registry on first use, as a lookup does, so no set-up call is needed before asking.
bool is_registered(const std::string& format);
// Destroys the prototypes, so pointers obtained from find_grid_loader must not be used afterwards.
// The next lookup builds a new registry from the built-in loaders; formats added by callers have
// to be registered again.
void release_grid_loader_registry();
} // namespace Vek::geo2
