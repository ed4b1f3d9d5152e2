// ASCII DXF drawings of points, lines and polylines with their layers: written as R12, read from R12 on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vek::engine::dxf
{
struct vertex
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

enum class entity_kind
{
    point,
    line,
    polyline,
};

struct entity
{
    entity_kind kind = entity_kind::point;
    std::string layer = "0";
    std::vector<vertex> vertices; // one for a point, two for a line
    bool closed = false;
};

struct drawing
{
    std::vector<std::string> layers;
    std::vector<entity> entities;
};

// The text of an R12 ASCII DXF file; every layer an entity names is in its layer table.
std::string write(const drawing& d);

// Entities other than points, lines and polylines are passed over. False, with a message that names the
// line, for a file that is not well-formed DXF: a group code that is no number, a value missing, a number
// that does not parse, a vertex outside a polyline, or a file that ends before its EOF.
bool read(std::string_view text, drawing& d, std::string& error);
} // namespace Vek::engine::dxf
