// ASCII DXF drawings of points, lines, polylines, texts, circles and block inserts with their layers:
// written as R12, read from R12 on.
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
    text,
    circle,
    insert,
};

// Angles are in degrees, anticlockwise from the x axis.
struct entity
{
    entity_kind kind = entity_kind::point;
    std::string layer = "0";
    std::vector<vertex> vertices; // two for a line, one for every other kind but a polyline
    bool closed = false;
    std::string text;            // a text's characters, an insert's block name
    double size = 0.0;           // a text's height, a circle's radius
    double rotation = 0.0;       // of a text or an insert
    double width = 1.0;          // a text's width factor
    double slant = 0.0;          // a text's oblique angle
    vertex scale{1.0, 1.0, 1.0}; // an insert's
};

struct drawing
{
    std::vector<std::string> layers;
    std::vector<entity> entities;
};

// The text of an R12 ASCII DXF file; every layer an entity names is in its layer table and every block an
// insert names is defined, empty, in its blocks. Line breaks in texts and names become spaces.
std::string write(const drawing& d);

// Other entities, and those inside block definitions, are passed over. A point an entity leaves out is the
// origin; a POLYLINE whose SEQEND is missing ends at what comes next; a carriage return inside a name or a
// text reads as a space, as it is written. False, with a message that names the
// line, for a file that is not well-formed ASCII DXF: a binary DXF file, a line that holds a NUL byte or is
// longer than any DXF value, a group code that is no number, a value missing, a number that does not parse
// or is not finite, a vertex outside a polyline, or a file that ends before its EOF.
bool read(std::string_view text, drawing& d, std::string& error);
} // namespace Vek::engine::dxf
