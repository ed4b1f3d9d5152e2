/*
 * Writes a CAD model as a list of text lines that tests can compare one by one. The walk starts at
 * the root without indent and puts out an element's heading, then its attributes, then its own
 * content; groups recurse into their children in order, two spaces deeper per level. Geometry
 * pieces become one line apiece, with their columns at the end where the piece type prints them.
 * Number formats and column order are fixed, so equal models give equal text, and any change of
 * format must also be made where the expected lines are written.
 */
#include "ModelDump.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace model_dump
{
namespace
{
using namespace Vek::cad;

// Seventeen significant digits tell any two different finite doubles apart, so a change in the
// last bit shows in the dump. The price is text such as 0.10000000000000001 for 0.1. The longest
// result, with sign and exponent, has 24 characters and fits the buffer.
std::string g(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Pads to eight digits, so keys have one width and their text sorts as the numbers do: the key for
// name prints as 6e616d65.
std::string hex(uint32_t key)
{
    char text[12];
    std::snprintf(text, sizeof text, "%08x", key);
    return text;
}

// Maps a channel from 0..1 to 0..255. Rounding matters: 128/255 held as a float may come back a
// hair under 128, which plain truncation would turn into 127.
int byte(float channel)
{
    return static_cast<int>(std::lround(channel * 255.0f));
}

// Copies the table into a std::map first, because the iteration order of the source must not reach
// the text. Every entry starts with its own space, so the result can be appended directly and an
// empty table adds nothing. A column idnr holding 7 and 8 gives " icol 69646e72=7,8".
template <class Map> std::string columns(const char* kind, const Map& unordered)
{
    const std::map<uint32_t, typename Map::mapped_type> sorted(unordered.begin(), unordered.end());
    std::string out;
    for (const auto& [key, values] : sorted)
    {
        out += std::string(" ") + kind + " " + hex(key) + "=";
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "") + g(static_cast<double>(values[i]));
    }
    return out;
}

std::string columns_of(const geom::vertex_attributes& piece)
{
    return columns("icol", piece.int_columns) + columns("rcol", piece.real_columns);
}

// Tries the piece types in turn and starts the line with a word of its own for each, so two pieces
// of different type cannot give the same text.
std::string piece_line(const geom::primitive& piece)
{
    if (const auto* p = dynamic_cast<const geom::line*>(&piece))
    {
        std::string out = "glin";
        for (const auto& v : p->points)
            out += " " + g(v.x) + "," + g(v.y);
        return out + columns_of(*p);
    }
    if (const auto* p = dynamic_cast<const geom::line_3d*>(&piece))
    {
        std::string out = "gl3d";
        for (const auto& v : p->points)
            out += " " + g(v.x) + "," + g(v.y) + "," + g(v.z);
        return out + columns_of(*p);
    }
    if (const auto* a = dynamic_cast<const geom::arc*>(&piece))
        return "arc " + g(a->start_angle) + " " + g(a->end_angle) + " " + g(a->radius) + " " +
               g(a->centre.x) + "," + g(a->centre.y) + " " + std::to_string(a->counter_clockwise) + " " +
               g(a->start.x) + "," + g(a->start.y) + " " + g(a->end.x) + "," + g(a->end.y) + columns_of(*a);
    if (const auto* a = dynamic_cast<const geom::arc_3d*>(&piece))
        return "arc3d " + g(a->start_angle) + " " + g(a->end_angle) + " " + g(a->radius) + " " +
               g(a->centre.x) + "," + g(a->centre.y) + "," + g(a->centre.z) + " " +
               std::to_string(a->counter_clockwise) + " " + g(a->start.x) + "," + g(a->start.y) + "," +
               g(a->start.z) + " " + g(a->end.x) + "," + g(a->end.y) + "," + g(a->end.z) + columns_of(*a);
    if (const auto* e = dynamic_cast<const geom::elliptical_arc*>(&piece))
    {
        std::string out = "ellipse";
        for (double v : e->values)
            out += " " + g(v);
        return out + " " + std::to_string(e->flag) + columns_of(*e);
    }
    // The last case casts to a reference, which throws for a type not handled above instead of
    // leaving the piece out. A spline is summed up by its degree and counts, without coordinates
    // or columns.
    const auto& s = dynamic_cast<const geom::spline&>(piece);
    return "spline degree=" + std::to_string(s.degree) +
           " points=" + std::to_string(s.control_points.size()) + " knots=" + std::to_string(s.knots.size());
}

void dump_into(const primitive& e, int depth, std::vector<std::string>& out)
{
    const std::string pad(2 * static_cast<std::size_t>(depth), ' ');
    static const std::map<int, std::string> kinds{{1, "group"}, {2, "point"}, {3, "line"},
                                                  {4, "area"},  {5, "cloud"}, {6, "mesh"}};
    // The lookup with at() throws for a type number that is not in the table, so a new element
    // type must be added there before it can be dumped.
    out.push_back(pad + kinds.at(e.type()) + " id=" + std::to_string(e.id));
    // The attribute tables are printed in the order they iterate, without the sorting that
    // columns() does.
    for (const auto& [key, value] : e.int_attributes)
        out.push_back(pad + " int " + hex(key) + "=" + std::to_string(value));
    for (const auto& [key, value] : e.real_attributes)
        out.push_back(pad + " real " + hex(key) + "=" + g(value));
    for (const auto& [key, c] : e.colour_attributes)
        out.push_back(pad + " colour " + hex(key) + "=" + std::to_string(byte(c.r)) + "," +
                      std::to_string(byte(c.g)) + "," + std::to_string(byte(c.b)) + "," +
                      std::to_string(byte(c.a)));
    for (const auto& [key, value] : e.text_attributes)
        out.push_back(pad + " text " + hex(key) + "=" + value);
    for (const auto& [key, value] : e.custom_attributes)
        out.push_back(pad + " custom " + key + "=" + value);

    if (const auto* l = dynamic_cast<const line*>(&e))
    {
        // The flag is worked out from the pieces by is_closed() and printed as 0 or 1, so the dump
        // also covers that calculation.
        out.push_back(pad + " closed=" + std::to_string(l->is_closed()));
        for (const auto& piece : l->pieces)
            out.push_back(pad + " " + piece_line(piece));
    }
    else if (const auto* a = dynamic_cast<const area*>(&e))
        for (const area_edge& edge : a->edges)
        {
            out.push_back(pad + " edge hole=" + std::to_string(edge.hole));
            // Three spaces set these pieces below their edge line, which has one; the order of
            // edges and pieces is kept.
            for (const auto& piece : edge.pieces)
                out.push_back(pad + "   " + piece_line(piece));
        }
    else if (const auto* p = dynamic_cast<const point_3d*>(&e))
        out.push_back(pad + " at " + g(p->x) + " " + g(p->y) + " " + g(p->z));
    else if (const auto* c = dynamic_cast<const point_cloud*>(&e))
        for (const auto& v : c->points)
            out.push_back(pad + " point " + g(v.x) + " " + g(v.y) + " " + g(v.z));
    else if (const auto* m = dynamic_cast<const triangle_mesh*>(&e))
    {
        for (const auto& v : m->vertices)
            out.push_back(pad + " vertex " + g(v.x) + " " + g(v.y) + " " + g(v.z));
        for (const auto& t : m->triangles)
            out.push_back(pad + " triangle " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " +
                          std::to_string(t[2]));
    }
    else if (const auto* grp = dynamic_cast<const group*>(&e))
        for (const primitive& child : grp->children)
            dump_into(child, depth + 1, out);
}
} // namespace

std::vector<std::string> dump(const primitive& root)
{
    std::vector<std::string> out;
    dump_into(root, 0, out);
    return out;
}
} // namespace model_dump
