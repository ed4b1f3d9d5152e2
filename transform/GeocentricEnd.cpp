#include "transform/GeocentricEnd.h"

#include "geo2/wkt/wkt_object.h"

#include <cmath>
#include <numbers>

namespace Vek::transform
{
namespace
{
using Vek::geo2::wkt::wkt_object;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr const char* kDegreeUnit = R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]])";
} // namespace

GeocentricEnd::GeocentricEnd(std::string geographicText, const Vek::geo2::ellipsoid& shape)
    : geographic(std::move(geographicText)), toGeocentric(shape), toGeographic(toGeocentric)
{
}

std::unique_ptr<GeocentricEnd> GeocentricEnd::FromText(const std::string& text)
{
    wkt_object tree(text);
    wkt_object* node = tree.find("GEOCCS");
    if (node == nullptr || tree.find("GEOGCS") != nullptr)
        return nullptr;
    const wkt_object* spheroid = node->find("SPHEROID");
    if (spheroid == nullptr)
        return nullptr;
    const double a = spheroid->double_value(1);
    if (!(a > 0.0) || !std::isfinite(a))
        return nullptr;
    const Vek::geo2::ellipsoid shape(a, spheroid->double_value(2));
    // The geocentric system's own axes, unit and code name none of the geographic system's.
    node->keyword = "GEOGCS";
    for (size_t i = node->child_count(); i-- > 0;)
        if (node->child_at(i)->is_keyword("AXIS") || node->child_at(i)->is_keyword("UNIT") ||
            node->child_at(i)->is_keyword("AUTHORITY"))
            node->remove_child(i);
    const wkt_object unit(kDegreeUnit);
    node->add_child(*unit.child_at(0));
    return std::unique_ptr<GeocentricEnd>(new GeocentricEnd(tree.to_string(false), shape));
}

void GeocentricEnd::ToGeographic(double& x, double& y, double& z) const
{
    const Vek::geo2::point3 g = toGeographic.apply({x, y, z});
    x = g[0] / kDegree;
    y = g[1] / kDegree;
    z = g[2];
}

void GeocentricEnd::FromGeographic(double& longitude, double& latitude, double& height) const
{
    const Vek::geo2::point3 c = toGeocentric.apply({longitude * kDegree, latitude * kDegree, height});
    longitude = c[0];
    latitude = c[1];
    height = c[2];
}
} // namespace Vek::transform
