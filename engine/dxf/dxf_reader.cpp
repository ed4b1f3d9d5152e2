#include "engine/dxf/dxf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

namespace Vek::engine::dxf
{
namespace
{
struct group
{
    int code = 0;
    std::string_view value; // without the spaces around it
    std::string_view raw;
    std::size_t line = 0; // of the code, from 1
};

std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Infinities and NaN are refused with the rest: no coordinate or size of a drawing can be one.
template <typename T> std::optional<T> parse(std::string_view s)
{
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

std::string at_line(std::size_t line, const std::string& what)
{
    return "DXF line " + std::to_string(line) + ": " + what;
}

// A text's own characters keep their spaces; only the line end goes.
std::string_view without_line_end(std::string_view s)
{
    return !s.empty() && s.back() == '\r' ? s.substr(0, s.size() - 1) : s;
}

// No DXF line can hold a line break, so the writer turns one inside a name or a text into a space; a carriage
// return inside a value reads the same way, and what reads writes back to the same drawing.
std::string value_text(std::string_view s)
{
    std::string text(s);
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// Longer than any value a drawing needs: the longest text the engine holds is 4000 characters.
constexpr std::size_t kLongestLine = 4096;

// The lines of a file one at a time, each refused when no DXF line could be it.
class line_reader
{
public:
    explicit line_reader(std::string_view text) : m_text(text) {}

    bool at_end() const { return m_start >= m_text.size(); }
    // Of the line read last, from 1.
    std::size_t number() const { return m_number; }

    bool next(std::string_view& line, std::string& error)
    {
        const auto end = m_text.find('\n', m_start);
        const auto stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_start, stop - m_start);
        m_start = stop + 1;
        ++m_number;
        if (without_line_end(line).size() > kLongestLine)
            error = at_line(m_number, "longer than " + std::to_string(kLongestLine) + " characters");
        else if (line.find('\0') != std::string_view::npos)
            error = at_line(m_number, "holds a NUL byte");
        else
            return true;
        return false;
    }

private:
    std::string_view m_text;
    std::size_t m_start = 0;
    std::size_t m_number = 0;
};

bool split(std::string_view text, std::vector<group>& groups, std::string& error)
{
    line_reader lines(text);
    std::string_view codeLine, valueLine;
    while (!lines.at_end())
    {
        if (!lines.next(codeLine, error))
            return false;
        const std::size_t line = lines.number();
        const std::string_view code = trimmed(codeLine);
        if (code.empty() && lines.at_end())
            break;
        const auto number = parse<int>(code);
        if (!number)
        {
            error = at_line(line, "group code \"" + std::string(code) + "\" is not a number");
            return false;
        }
        if (lines.at_end())
        {
            error = at_line(line, "group code " + std::to_string(*number) + " has no value");
            return false;
        }
        if (!lines.next(valueLine, error))
            return false;
        groups.push_back({*number, trimmed(valueLine), valueLine, line});
    }
    return true;
}

// One entity's groups after its type, and the numbers read from them.
class entity_reader
{
public:
    entity_reader(const std::vector<group>& groups, std::size_t first, std::size_t last)
        : m_groups(groups), m_first(first), m_last(last)
    {
    }

    bool read(entity& e, int& flags, std::string& error) const
    {
        std::optional<double> elevation;
        for (std::size_t i = m_first; i < m_last; ++i)
        {
            const group& g = m_groups[i];
            if (g.code == 8)
                e.layer = value_text(g.value);
            else if ((g.code == 1 && e.kind == entity_kind::text) ||
                     (g.code == 2 && e.kind == entity_kind::insert))
                e.text = value_text(g.code == 1 ? without_line_end(g.raw) : g.value);
            else if (g.code == 70)
            {
                const auto value = parse<int>(g.value);
                if (!value)
                    return fail(g, error);
                flags = *value;
            }
            else if (g.code == 10 && e.kind == entity_kind::polyline)
                e.vertices.emplace_back();
            double* const field = property(e, g.code);
            if (field || is_coordinate(g.code))
            {
                const auto value = parse<double>(g.value);
                if (!value)
                    return fail(g, error);
                if (field)
                    *field = *value;
                else if (g.code == 38)
                    elevation = value;
                else
                    store(e, g.code, *value);
            }
        }
        // A point an entity leaves out is the origin, as other readers take it and as it is written.
        if (e.kind != entity_kind::polyline)
            e.vertices.resize(e.kind == entity_kind::line ? 2 : 1);
        if (elevation)
            for (vertex& v : e.vertices)
                v.z = *elevation;
        return true;
    }

private:
    static bool is_coordinate(int code) { return (code >= 10 && code <= 31) || code == 38; }

    // The value a group code gives an entity of this kind besides its points; null for none.
    static double* property(entity& e, int code)
    {
        switch (e.kind)
        {
        case entity_kind::text:
            return code == 40   ? &e.size
                   : code == 41 ? &e.width
                   : code == 50 ? &e.rotation
                   : code == 51 ? &e.slant
                                : nullptr;
        case entity_kind::circle:
            return code == 40 ? &e.size : nullptr;
        case entity_kind::insert:
            return code == 41   ? &e.scale.x
                   : code == 42 ? &e.scale.y
                   : code == 43 ? &e.scale.z
                   : code == 50 ? &e.rotation
                                : nullptr;
        default:
            return nullptr;
        }
    }

    static bool fail(const group& g, std::string& error)
    {
        error = at_line(g.line + 1, "\"" + std::string(g.value) + "\" is not a number for group code " +
                                        std::to_string(g.code));
        return false;
    }

    // Lightweight polylines repeat 10 and 20 per vertex and give their height once in 38. Only a line has a
    // second point of its own: the 11, 21 and 31 of a text place its alignment, which its first point gives.
    static void store(entity& e, int code, double value)
    {
        const int slot = code % 10;
        if (slot > 1 || (slot == 1 && e.kind != entity_kind::line))
            return;
        const std::size_t index = static_cast<std::size_t>(slot);
        if (e.kind == entity_kind::polyline)
        {
            if (e.vertices.empty())
                e.vertices.emplace_back();
        }
        else if (e.vertices.size() < index + 1)
            e.vertices.resize(index + 1);
        vertex& v = e.kind == entity_kind::polyline ? e.vertices.back() : e.vertices[index];
        (code / 10 == 1 ? v.x : code / 10 == 2 ? v.y : v.z) = value;
    }

    const std::vector<group>& m_groups;
    std::size_t m_first;
    std::size_t m_last;
};

// How a binary DXF file begins.
constexpr std::string_view kBinarySignature = "AutoCAD Binary DXF";

constexpr int kClosed = 1;
constexpr int kMeshOrFaces = 16 | 64;
constexpr int kFaceRecord = 128;

std::optional<entity_kind> kind_of(std::string_view type)
{
    if (type == "POINT")
        return entity_kind::point;
    if (type == "LINE")
        return entity_kind::line;
    if (type == "POLYLINE" || type == "LWPOLYLINE")
        return entity_kind::polyline;
    if (type == "TEXT")
        return entity_kind::text;
    if (type == "CIRCLE")
        return entity_kind::circle;
    if (type == "INSERT")
        return entity_kind::insert;
    return std::nullopt;
}
} // namespace

bool read(std::string_view text, drawing& d, std::string& error)
{
    if (text.starts_with(kBinarySignature))
    {
        error = "DXF file is binary: only ASCII DXF files are read";
        return false;
    }
    std::vector<group> groups;
    if (!split(text, groups, error))
        return false;

    std::string_view section;
    std::optional<entity> polyline; // a POLYLINE whose vertices are being read
    bool polylineSkipped = false;
    // A POLYLINE ends at its SEQEND, or at whatever comes next when a writer left the SEQEND out.
    const auto end_polyline = [&]
    {
        if (polyline)
            d.entities.push_back(std::move(*polyline));
        polyline.reset();
        polylineSkipped = false;
    };
    for (std::size_t i = 0; i < groups.size();)
    {
        const group& start = groups[i];
        std::size_t next = i + 1;
        while (next < groups.size() && groups[next].code != 0)
            ++next;
        if (start.code != 0)
        {
            i = next;
            continue;
        }
        const std::string_view type = start.value;
        if (type != "VERTEX")
            end_polyline();
        if (type == "EOF")
            return true;
        if (type == "SECTION")
            section = i + 1 < next && groups[i + 1].code == 2 ? groups[i + 1].value : std::string_view();
        else if (type == "ENDSEC")
            section = {};
        else if (section == "TABLES" && type == "LAYER")
        {
            for (std::size_t g = i + 1; g < next; ++g)
                if (groups[g].code == 2)
                    d.layers.push_back(value_text(groups[g].value));
        }
        else if (section == "ENTITIES")
        {
            entity e;
            int flags = 0;
            const entity_reader fields(groups, i + 1, next);
            if (type == "VERTEX")
            {
                if (!polyline && !polylineSkipped)
                {
                    error = at_line(start.line, "VERTEX outside a POLYLINE");
                    return false;
                }
                e.kind = entity_kind::point;
                if (!fields.read(e, flags, error))
                    return false;
                if (polyline && !(flags & kFaceRecord))
                    polyline->vertices.push_back(e.vertices[0]);
            }
            else if (const auto kind = kind_of(type))
            {
                e.kind = *kind;
                if (!fields.read(e, flags, error))
                    return false;
                e.closed = (flags & kClosed) != 0;
                if (type == "POLYLINE")
                {
                    e.vertices.clear();
                    if (flags & kMeshOrFaces)
                        polylineSkipped = true;
                    else
                        polyline = std::move(e);
                }
                else
                    d.entities.push_back(std::move(e));
            }
        }
        i = next;
    }
    error = "DXF file ends before its EOF";
    return false;
}
} // namespace Vek::engine::dxf
