// Fuzz target of the WKT reader: any text reads into a coordinate manager, which then builds its
// operations, without a crash; a failed read always says why; and every element and parameter list of
// the text goes through the element and value-list readers.
#include "FuzzWays.h"
#include "fuzz/FuzzEntry.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Vek::geo2;
using namespace Vek::geo2::wkt;

namespace
{
void read_elements(wkt_reader& reader, const wkt_object& node, int depth)
{
    if (depth > 8)
        return;
    datum_ellipsoid shape;
    reader.read_spheroid(node, shape);
    datum_meridian meridian;
    reader.read_prime_meridian(node, meridian, unit_of_measure_degree());
    engineering_grid grid;
    reader.read_engineering_grid(node, grid);
    const wkt_parameter_list list = read_parameter_list(node);
    matrix_values values;
    matrix_rates rates;
    polynomial_values terms;
    for (const wkt_parameter& record : list)
    {
        reader.read_matrix_value(record, values);
        reader.read_matrix_rate(record, rates);
        reader.read_poly_value(record, terms);
    }
    reader.read_projection(shape, unit_of_measure_degree(), node);
    area_of_use_degrees area;
    read_area(node, area);
    for (const wkt_object& child : node.children())
        read_elements(reader, child, depth + 1);
}
} // namespace

VEK_FUZZ_ENTRY(wkt_reader)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    wkt_reader reader;
    // One reading per input (both in the seed replay): each parses the whole text again.
    if (Vek::fuzz::RunsWay(size, 0, 2))
    {
        coordinate_manager manager;
        if (!reader.read_crs_text(text, manager, true) && reader.error.empty())
            __builtin_trap();
    }
    if (Vek::fuzz::RunsWay(size, 1, 2))
        read_elements(reader, wkt_object(text), 0);
    return 0;
}
