#include "engine/dxf/dxf.h"

#include <algorithm>
#include <cstdio>

namespace Vek::engine::dxf
{
namespace
{
class group_writer
{
public:
    // A line break inside a value would end its group early.
    void text(int code, std::string_view value)
    {
        m_out += std::to_string(code);
        m_out += '\n';
        for (const char c : value)
            m_out += c == '\n' || c == '\r' ? ' ' : c;
        m_out += '\n';
    }
    void number(int code, double value)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        text(code, buffer);
    }
    void integer(int code, int value) { text(code, std::to_string(value)); }
    // first is 10 for an entity's own point, 11 for a line's end.
    void position(const vertex& v, int first = 10)
    {
        number(first, v.x);
        number(first + 10, v.y);
        number(first + 20, v.z);
    }
    void start(std::string_view type, std::string_view layer)
    {
        text(0, type);
        text(8, layer);
    }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

// 3-D polylines keep every vertex's height; 32 marks their vertices.
constexpr int kPolyline3d = 8;
constexpr int kClosed = 1;
constexpr int kVertex3d = 32;

void sort_unique(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

std::vector<std::string> all_layers(const drawing& d)
{
    std::vector<std::string> layers = d.layers;
    for (const entity& e : d.entities)
        layers.push_back(e.layer);
    if (layers.empty())
        layers.emplace_back("0");
    sort_unique(layers);
    return layers;
}

std::vector<std::string> all_blocks(const drawing& d)
{
    std::vector<std::string> blocks;
    for (const entity& e : d.entities)
        if (e.kind == entity_kind::insert)
            blocks.push_back(e.text);
    sort_unique(blocks);
    return blocks;
}

const vertex& first_point(const entity& e)
{
    static const vertex origin;
    return e.vertices.empty() ? origin : e.vertices[0];
}

void write_entity(group_writer& out, const entity& e)
{
    switch (e.kind)
    {
    case entity_kind::point:
        out.start("POINT", e.layer);
        out.position(first_point(e));
        break;
    case entity_kind::text:
        out.start("TEXT", e.layer);
        out.position(first_point(e));
        out.number(40, e.size);
        out.text(1, e.text);
        out.number(50, e.rotation);
        out.number(41, e.width);
        out.number(51, e.slant);
        break;
    case entity_kind::circle:
        out.start("CIRCLE", e.layer);
        out.position(first_point(e));
        out.number(40, e.size);
        break;
    case entity_kind::insert:
        out.start("INSERT", e.layer);
        out.text(2, e.text);
        out.position(first_point(e));
        out.number(41, e.scale.x);
        out.number(42, e.scale.y);
        out.number(43, e.scale.z);
        out.number(50, e.rotation);
        break;
    case entity_kind::line:
        out.start("LINE", e.layer);
        out.position(first_point(e));
        out.position(e.vertices.size() > 1 ? e.vertices[1] : vertex{}, 11);
        break;
    case entity_kind::polyline:
        out.start("POLYLINE", e.layer);
        out.integer(66, 1);
        out.position(vertex{});
        out.integer(70, kPolyline3d | (e.closed ? kClosed : 0));
        for (const vertex& v : e.vertices)
        {
            out.start("VERTEX", e.layer);
            out.position(v);
            out.integer(70, kVertex3d);
        }
        out.start("SEQEND", e.layer);
        break;
    }
}
} // namespace

std::string write(const drawing& d)
{
    group_writer out;
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    out.text(9, "$ACADVER");
    out.text(1, "AC1009");
    out.text(0, "ENDSEC");

    const std::vector<std::string> layers = all_layers(d);
    out.text(0, "SECTION");
    out.text(2, "TABLES");
    out.text(0, "TABLE");
    out.text(2, "LAYER");
    out.integer(70, static_cast<int>(layers.size()));
    for (const std::string& layer : layers)
    {
        out.text(0, "LAYER");
        out.text(2, layer);
        out.integer(70, 0);
        out.integer(62, 7);
        out.text(6, "CONTINUOUS");
    }
    out.text(0, "ENDTAB");
    out.text(0, "ENDSEC");

    out.text(0, "SECTION");
    out.text(2, "BLOCKS");
    for (const std::string& block : all_blocks(d))
    {
        out.start("BLOCK", "0");
        out.text(2, block);
        out.integer(70, 0);
        out.position(vertex{});
        out.text(3, block);
        out.start("ENDBLK", "0");
    }
    out.text(0, "ENDSEC");

    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    for (const entity& e : d.entities)
        write_entity(out, e);
    out.text(0, "ENDSEC");
    out.text(0, "EOF");
    return out.take();
}
} // namespace Vek::engine::dxf
