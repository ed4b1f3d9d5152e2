/*
 * Presents a two-component grid through one object, whether a single loader delivers both
 * components or two loaders deliver one each. create() picks the case by filling x_loader alone or
 * both slots, initialize() passes the units on and has the headers read, and the read functions
 * then branch on y_loader. Grid geometry, window indices and ellipsoids are taken from x_loader
 * even for a pair, so both files have to describe the same node layout. Reads and the limit and
 * ellipsoid getters throw geo_error without a loader, while the yes-or-no queries answer false.
 */
#include "geo2/grids/grid_2d_loader.h"

#include "geo2/operations/errors/geo_errors.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
// A null loader stays null, so a copy keeps the one-file or two-file form of its source.
std::unique_ptr<grid_loader> clone_of(const std::unique_ptr<grid_loader>& loader)
{
    return loader ? loader->clone() : nullptr;
}

// The loader found is not taken over here and serves only as a pattern: both create() overloads
// clone it and set the file on the clone.
grid_loader& prototype(const std::string& format)
{
    grid_loader* found = find_grid_loader(format);
    if (!found)
        throw geo_error("grid_2d_loader::create - Could not create loader for format: '" + format + "'");
    return *found;
}

[[noreturn]] void no_loader(const char* operation)
{
    throw geo_error(std::string("grid_2d_loader::") + operation + " - No loader exists for grid file!");
}

// The comparison is strict: with a tolerance of 0.001, axes 0.0005 apart match, while a tolerance
// of 0 rejects even equal ellipsoids.
bool near(const ellipsoid& a, const ellipsoid& b, double tolerance)
{
    return std::abs(a.semi_major_axis - b.semi_major_axis) < tolerance &&
           std::abs(a.semi_minor_axis - b.semi_minor_axis) < tolerance;
}
} // namespace

grid_2d_loader::grid_2d_loader(const grid_2d_loader& other)
    : x_loader(clone_of(other.x_loader)), y_loader(clone_of(other.y_loader))
{
}

grid_2d_loader& grid_2d_loader::operator=(const grid_2d_loader& other)
{
    if (this != &other)
    {
        x_loader = clone_of(other.x_loader);
        y_loader = clone_of(other.y_loader);
    }
    return *this;
}

void grid_2d_loader::create(const std::string& format, const std::string& file)
{
    // Dropped before the lookup, so an empty name or an unknown format leaves the object without a
    // loader rather than with the old one.
    x_loader.reset();
    y_loader.reset();
    if (file.empty())
        return;
    x_loader = prototype(format).clone();
    x_loader->set_file(file);
}

void grid_2d_loader::create(const std::string& format, const std::string& first_file,
                            const std::string& second_file)
{
    // A pair needs both names. If only the second is given, create() gets an empty name and no
    // loader is made at all.
    if (first_file.empty() || second_file.empty())
    {
        create(format, first_file);
        return;
    }
    x_loader.reset();
    y_loader.reset();
    const grid_loader& found = prototype(format);
    x_loader = found.clone();
    y_loader = found.clone();
    x_loader->set_file(first_file);
    y_loader->set_file(second_file);
}

std::vector<std::string> grid_2d_loader::missing_files() const
{
    std::vector<std::string> names;
    for (const auto* loader : {x_loader.get(), y_loader.get()})
        if (loader && !loader->exists())
            names.push_back(loader->file());
    return names;
}

// The loaders stay in place and only their state is cleared, so has_loader() remains true.
void grid_2d_loader::reset_loaders()
{
    for (auto* loader : {x_loader.get(), y_loader.get()})
        if (loader)
            loader->reset();
}

bool grid_2d_loader::initialize(uint16_t flags, const scale_point& scales, double mask)
{
    if (!x_loader)
        no_loader("initialize");
    if (y_loader)
    {
        // Each file of a pair holds one component, so its loader gets a single scale number. Units
        // go in before prepare() so that they are already set while the header is read.
        x_loader->set_units(flags, scales.x, mask);
        x_loader->prepare();
        y_loader->set_units(flags, scales.y, mask);
        return y_loader->prepare();
    }
    x_loader->set_units(flags, scales, mask);
    return x_loader->prepare();
}

void grid_2d_loader::prepare()
{
    for (auto* loader : {x_loader.get(), y_loader.get()})
        if (loader)
            loader->prepare();
}

void grid_2d_loader::select_subgrid(int32_t index)
{
    for (auto* loader : {x_loader.get(), y_loader.get()})
        if (loader)
            loader->select_subgrid(index);
}

void grid_2d_loader::set_dynamic_cell_edge(uint32_t edge)
{
    for (auto* loader : {x_loader.get(), y_loader.get()})
        if (loader)
            loader->set_dynamic_cell_edge(edge);
}

void grid_2d_loader::to_window_indices(uint32_t& column, uint32_t& row) const
{
    if (x_loader)
        x_loader->to_window_indices(column, row);
}

bool grid_2d_loader::window_covers(uint32_t column, uint32_t row) const
{
    return x_loader && x_loader->window_covers(column, row);
}

bool grid_2d_loader::read_data(std::vector<double>& xs, std::vector<double>& ys)
{
    if (!x_loader)
        no_loader("read_data");
    if (!y_loader)
        return x_loader->read_data(xs, ys);
    // If the first component fails, the second is not read and ys keeps its earlier content.
    return x_loader->read_data(xs) && y_loader->read_data(ys);
}

bool grid_2d_loader::read_data(std::vector<grid_point>& points)
{
    points.clear();
    if (!x_loader)
        no_loader("read_data");
    if (!y_loader)
        return x_loader->read_data(points);
    std::vector<double> xs, ys;
    // Components are merged by index, so unequal lengths fail the read and points stays empty: 6
    // xs against 5 ys give no points at all.
    if (!x_loader->read_data(xs) || !y_loader->read_data(ys) || xs.size() != ys.size())
        return false;
    points.resize(xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k)
        points[k] = {xs[k], ys[k]};
    return true;
}

bool grid_2d_loader::read_data_around(const grid_point& position, std::vector<double>& xs,
                                      std::vector<double>& ys)
{
    if (!x_loader)
        no_loader("read_data_around");
    if (!y_loader)
        return x_loader->read_data_around(position, xs, ys);
    return x_loader->read_data_around(position, xs) && y_loader->read_data_around(position, ys);
}

bool grid_2d_loader::read_data(uint32_t column, uint32_t row, std::vector<double>& xs,
                               std::vector<double>& ys)
{
    if (!x_loader)
        no_loader("read_data");
    if (!y_loader)
        return x_loader->read_data_around(column, row, xs, ys);
    return x_loader->read_data_around(column, row, xs) && y_loader->read_data_around(column, row, ys);
}

bool grid_2d_loader::is_loaded() const
{
    if (!x_loader)
        return false;
    return x_loader->is_loaded() && (!y_loader || y_loader->is_loaded());
}

// The reference points into x_loader and ends with it, so it must not be kept across create() or
// an assignment.
const grid_loader& grid_2d_loader::required(const char* operation) const
{
    if (!x_loader)
        no_loader(operation);
    return *x_loader;
}

const grid_limits& grid_2d_loader::x_limits() const
{
    return required("x_limits").x_limits();
}

const grid_limits& grid_2d_loader::y_limits() const
{
    return required("y_limits").y_limits();
}

const grid_limits& grid_2d_loader::x_limits_loaded() const
{
    return required("x_limits_loaded").x_limits_loaded();
}

const grid_limits& grid_2d_loader::y_limits_loaded() const
{
    return required("y_limits_loaded").y_limits_loaded();
}

const datum_ellipsoid& grid_2d_loader::source_ellipsoid() const
{
    return required("source_ellipsoid").source();
}

const datum_ellipsoid& grid_2d_loader::target_ellipsoid() const
{
    return required("target_ellipsoid").target();
}

// Without a loader the answer is false, where source_ellipsoid() would throw.
bool grid_2d_loader::matches_source_ellipsoid(const ellipsoid& other, double tolerance) const
{
    return x_loader && near(x_loader->source(), other, tolerance);
}

bool grid_2d_loader::matches_target_ellipsoid(const ellipsoid& other, double tolerance) const
{
    return x_loader && near(x_loader->target(), other, tolerance);
}
} // namespace Vek::geo2
