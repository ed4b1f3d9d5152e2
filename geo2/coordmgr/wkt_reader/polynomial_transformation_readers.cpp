/*
 * Builds a polynomial transformation from a parameter element. The owner's authority and the area
 * of use choose the variant, read_poly_value collects the coefficients, and
 * create_parameterized_transformation works on the same list to supply a fallback.
 */
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"

namespace Vek::geo2::wkt
{
namespace
{
const std::string ireland_area_name = "Ireland";
} // namespace

bool wkt_reader::read_time_specific_transformation(const wkt_object& given,
                                                   std::unique_ptr<transformation>& out, const std::string&)
{
    out.reset();
    const wkt_object& node = container_element(given);
    if (node.is_keyword(kw_param_mt))
    {
        read_parameter_list(node);
        create_time_specific_transformation();
    }
    return append_error("Failed to create time-specific transformation. ");
}

bool wkt_reader::create_time_specific_transformation()
{
    return append_error("Time specific transformations not yet implemented. ");
}

bool wkt_reader::read_polynomial_transformation(const wkt_object& given,
                                                std::unique_ptr<transformation_polynomial>& out,
                                                const authority& owner)
{
    out.reset();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_param_mt) || node.value_count() == 0 ||
        node.value(0) != method_polynomial_transformation)
        return append_error("Failed to create polynomial transformation. ");

    // Either sign of Ireland is enough: the authority, or an area with that name, which can turn
    // general into osi_osni but never the reverse.
    int32_t kind =
        is_ireland_polynomial_authority(owner) ? polynomial_variant::osi_osni : polynomial_variant::general;
    using Vek::unit::degrees;
    // Without an AREA element the transformation covers the whole earth.
    area_of_use_degrees area(std::string(), degrees(-180.0), degrees(180.0), degrees(-90.0), degrees(90.0));
    if (const wkt_object* found = node.child(kw_area))
    {
        read_area(*found, area);
        if (StringEquals(area.name, ireland_area_name, true))
            kind = polynomial_variant::osi_osni;
    }
    const wkt_parameter_list list = read_parameter_list(node);
    polynomial_values values;
    for (const wkt_parameter& record : list)
        read_poly_value(record, values);
    std::unique_ptr<transformation_matrix> fallback;
    // The returned flag can be ignored: a list without matrix values fails but still leaves a
    // translation in fallback, and an empty list leaves it null.
    create_parameterized_transformation(list, fallback, method_position_vector, owner);
    // fallback keeps ownership of the matrix and frees it on return, so its pointer is good only
    // during the construction.
    out = std::make_unique<transformation_polynomial>(
        kind, values.a, values.b, point3{values.offsets[0], values.offsets[1], values.offsets[2]},
        values.source_factor, values.target_factor, area.scaled(1.0), fallback.get());
    return true;
}
} // namespace Vek::geo2::wkt
