// Keyword-class tests over WKT nodes and texts: coordinate systems, transformations and the models
// a definition names.
#pragma once

#include "geo2/wkt/wkt_object.h"

#include <string>

namespace Vek::geo2::wkt
{

// A COMPD_CS, FITTED_CS, GEOCCS, GEOGCS or PROJCS node.
bool is_crs_object(const wkt_object& node);
bool is_crs_or_vertical_object(const wkt_object& node);
bool is_vertical_cs_object(const wkt_object& node);
// Any coordinate system, vertical and local ones included.
bool is_any_crs_object(const wkt_object& node);
bool is_transform_object(const wkt_object& node);

// Whether the subtree holds a PARAM_MT of that kind, by its exact name.
bool has_time_dependent_helmert(const wkt_object& node);
bool has_height_model(const wkt_object& node);
bool has_grid_shift_model(const wkt_object& node);

// Whether the text names such a model anywhere, in any letter case.
bool mentions_time_dependent_helmert(const std::string& text);
bool mentions_height_model(const std::string& text);
bool mentions_grid_shift_model(const std::string& text);

} // namespace Vek::geo2::wkt
