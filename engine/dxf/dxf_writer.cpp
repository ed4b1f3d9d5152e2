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
    void text(int code, std::string_view value)
    {
        m_out += std::to_string(code);
        m_out += '\n';
        m_out += value;
        m_out += '\n';
    }
    void number(int code, double value)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        text(code, buffer);
    }
    void integer(int code, int value) { text(code, std::to_string(value)); }
    void position(const vertex& v)
    {
        number(10, v.x);
        number(20, v.y);
        number(30, v.z);
    }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

// 3-D polylines keep every vertex's height; 32 marks their vertices.
constexpr int kPolyline3d = 8;
constexpr int kClosed = 1;
constexpr int kVertex3d = 32;

std::vector<std::string> all_layers(const drawing& d)
{
    std::vector<std::string> layers = d.layers;
    for (const entity& e : d.entities)
        layers.push_back(e.layer);
    if (layers.empty())
        layers.emplace_back("0");
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    return layers;
}

void write_entity(group_writer& out, const entity& e)
{
    switch (e.kind)
    {
    case entity_kind::point:
        out.text(0, "POINT");
        out.text(8, e.layer);
        out.position(e.vertices.empty() ? vertex{} : e.vertices[0]);
        break;
    case entity_kind::line:
        out.text(0, "LINE");
        out.text(8, e.layer);
        out.position(e.vertices.empty() ? vertex{} : e.vertices[0]);
        {
            const vertex end = e.vertices.size() > 1 ? e.vertices[1] : vertex{};
            out.number(11, end.x);
            out.number(21, end.y);
            out.number(31, end.z);
        }
        break;
    case entity_kind::polyline:
        out.text(0, "POLYLINE");
        out.text(8, e.layer);
        out.integer(66, 1);
        out.position(vertex{});
        out.integer(70, kPolyline3d | (e.closed ? kClosed : 0));
        for (const vertex& v : e.vertices)
        {
            out.text(0, "VERTEX");
            out.text(8, e.layer);
            out.position(v);
            out.integer(70, kVertex3d);
        }
        out.text(0, "SEQEND");
        out.text(8, e.layer);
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
    out.text(2, "ENTITIES");
    for (const entity& e : d.entities)
        write_entity(out, e);
    out.text(0, "ENDSEC");
    out.text(0, "EOF");
    return out.take();
}
} // namespace Vek::engine::dxf
