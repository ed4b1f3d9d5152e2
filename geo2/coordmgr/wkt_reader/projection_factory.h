// Turns a projection method name as WKT producers write it, with the method's parameter list, into one
// of the geo2 map projections: a name known as a method's is recognised by the words it contains.
#pragma once

#include "geo2/coordmgr/wkt_reader/wkt_parameter_list.h"
#include "geo2/projections/base/map_projection.h"

#include <memory>
#include <string>

namespace Vek::geo2::wkt
{
// Null when the name is not one a producer writes for a method of the library (Laborde's oblique Mercator
// among them, never replaced by Hotine's, and a misspelt name), when a parameter the method reads is not a
// finite number, a latitude lies beyond a pole or the scale factor is not positive, when the text gives a
// parameter the method does not take, or lacks one that places the projection (its longitude, the latitude
// of a cone's parallel or a plane's point of contact, standard parallels, an azimuth); the refusal then says
// why, naming the method or the parameter. EPSG's parameter names are read as well as GDAL's. Offsets that
// are missing read as 0, a missing scale factor as 1. The units stand in for parameters that carry no valid
// unit of their own. A Mercator_1SP on the equator with no offsets is the web form only when the text
// around the method says so (web_named) or the ellipsoid is a sphere; the same parameters also describe the
// ordinary Mercator on WGS 84.
std::unique_ptr<map_projection>
create_map_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                      const wkt_parameter_list& parameters, const unit_of_measure& angle_unit,
                      const unit_of_measure& length_unit, const unit_of_measure& scale_unit,
                      bool web_named = false, std::string* refusal = nullptr);
} // namespace Vek::geo2::wkt
