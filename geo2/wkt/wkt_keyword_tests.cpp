/*
 * Sorts WKT nodes and texts into classes by the keywords and method names they hold. The is_ tests
 * compare the node's own keyword, the has_ tests look for a PARAM_MT with one of the listed names,
 * and the mentions_ tests search raw text. A has_ test and its mentions_ partner share one list,
 * so a name added there changes both.
 */
#include "geo2/wkt/wkt_keyword_tests.h"

#include "core/text/StringFunctions.h"
#include "geo2/wkt/wkt_keywords.h"

#include <algorithm>
#include <initializer_list>

namespace Vek::geo2::wkt
{
namespace
{
using names = std::initializer_list<const std::string*>;

bool is_any_keyword(const wkt_object& node, names keywords)
{
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const std::string* k) { return node.is_keyword(*k); });
}

bool has_method(const wkt_object& node, names methods)
{
    return std::any_of(methods.begin(), methods.end(),
                       [&](const std::string* m) { return node.find_named(kw_param_mt, *m) != nullptr; });
}

// A plain substring search: "ntv2" inside a remark or a longer name counts, so this can be true
// where has_method is false for the parsed tree.
bool mentions(const std::string& text, names methods)
{
    return std::any_of(methods.begin(), methods.end(),
                       [&](const std::string* m) { return StringContains(text, *m, true); });
}

// The lists hold addresses, so they can be built before the strings of the other source file are
// constructed; the strings are read only when a test runs.
const names time_dependent_helmert = {&method_time_dependent_coordinate_frame,
                                      &method_time_dependent_position_vector};
const names height_models = {&model_method_geoid_height_model, &model_method_height_correction_model};
// method_tin_shift is not a member, so that name alone satisfies neither grid-shift test.
const names grid_shift_models = {&method_ntv2, &method_nadcon, &method_grid_shift,
                                 &model_method_horizontal_offset_model};
} // namespace

bool is_crs_object(const wkt_object& node)
{
    return is_any_keyword(node, {&kw_compd_cs, &kw_fitted_cs, &kw_geoccs, &kw_geogcs, &kw_projcs});
}

bool is_crs_or_vertical_object(const wkt_object& node)
{
    return is_crs_object(node) || is_vertical_cs_object(node);
}

bool is_vertical_cs_object(const wkt_object& node)
{
    return node.is_keyword(kw_vert_cs);
}

bool is_any_crs_object(const wkt_object& node)
{
    return is_crs_or_vertical_object(node) || node.is_keyword(kw_local_cs);
}

bool is_transform_object(const wkt_object& node)
{
    return node.is_keyword(kw_transform);
}

bool has_time_dependent_helmert(const wkt_object& node)
{
    return has_method(node, time_dependent_helmert);
}

bool has_height_model(const wkt_object& node)
{
    return has_method(node, height_models);
}

bool has_grid_shift_model(const wkt_object& node)
{
    return has_method(node, grid_shift_models);
}

bool mentions_time_dependent_helmert(const std::string& text)
{
    return mentions(text, time_dependent_helmert);
}

bool mentions_height_model(const std::string& text)
{
    return mentions(text, height_models);
}

bool mentions_grid_shift_model(const std::string& text)
{
    return mentions(text, grid_shift_models);
}

} // namespace Vek::geo2::wkt
