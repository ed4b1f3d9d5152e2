#include "engine/dxf/dxf.h"

#include <charconv>
#include <optional>

namespace Vek::engine::dxf
{
namespace
{
struct group
{
    int code = 0;
    std::string_view value;
    std::size_t line = 0; // of the code, from 1
};

std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

template <typename T>
std::optional<T> parse(std::string_view s)
{
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::string at_line(std::size_t line, const std::string& what)
{
    return "DXF line " + std::to_string(line) + ": " + what;
}

bool split(std::string_view text, std::vector<group>& groups, std::string& error)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();)
    {
        const auto end = text.find('\n', start);
        const auto stop = end == std::string_view::npos ? text.size() : end;
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    for (std::size_t i = 0; i < lines.size(); i += 2)
    {
        const std::string_view code = trimmed(lines[i]);
        if (code.empty() && i + 1 == lines.size())
            break;
        const auto number = parse<int>(code);
        if (!number)
        {
            error = at_line(i + 1, "group code \"" + std::string(code) + "\" is not a number");
            return false;
        }
        if (i + 1 == lines.size())
        {
            error = at_line(i + 1, "group code " + std::to_string(*number) + " has no value");
            return false;
        }
        groups.push_back({*number, trimmed(lines[i + 1]), i + 1});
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
                e.layer = std::string(g.value);
            else if (g.code == 70)
            {
                const auto value = parse<int>(g.value);
                if (!value)
                    return fail(g, error);
                flags = *value;
            }
            else if (g.code == 10 && e.kind == entity_kind::polyline)
                e.vertices.emplace_back();
            if (is_coordinate(g.code))
            {
                const auto value = parse<double>(g.value);
                if (!value)
                    return fail(g, error);
                if (g.code == 38)
                    elevation = value;
                else
                    store(e, g.code, *value);
            }
        }
        if (elevation)
            for (vertex& v : e.vertices)
                v.z = *elevation;
        return true;
    }

private:
    static bool is_coordinate(int code) { return (code >= 10 && code <= 31) || code == 38; }

    static bool fail(const group& g, std::string& error)
    {
        error = at_line(g.line + 1, "\"" + std::string(g.value) + "\" is not a number for group code " +
                                        std::to_string(g.code));
        return false;
    }

    // Lightweight polylines repeat 10 and 20 per vertex and give their height once in 38.
    static void store(entity& e, int code, double value)
    {
        const std::size_t index = code % 10 == 1 && e.kind == entity_kind::line ? 1 : 0;
        const std::size_t needed = index + 1;
        if (e.kind == entity_kind::polyline)
        {
            if (e.vertices.empty())
                e.vertices.emplace_back();
        }
        else if (e.vertices.size() < needed)
            e.vertices.resize(needed);
        if (code % 10 > 1)
            return;
        vertex& v = e.kind == entity_kind::polyline ? e.vertices.back() : e.vertices[index];
        (code / 10 == 1 ? v.x : code / 10 == 2 ? v.y : v.z) = value;
    }

    const std::vector<group>& m_groups;
    std::size_t m_first;
    std::size_t m_last;
};

constexpr int kClosed = 1;
constexpr int kMeshOrFaces = 16 | 64;
constexpr int kFaceRecord = 128;
} // namespace

bool read(std::string_view text, drawing& d, std::string& error)
{
    std::vector<group> groups;
    if (!split(text, groups, error))
        return false;

    std::string_view section;
    std::optional<entity> polyline; // a POLYLINE whose vertices are being read
    bool polylineSkipped = false;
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
                    d.layers.emplace_back(groups[g].value);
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
                    polyline->vertices.push_back(e.vertices.empty() ? vertex{} : e.vertices[0]);
            }
            else
            {
                if (polyline)
                    d.entities.push_back(std::move(*polyline));
                polyline.reset();
                polylineSkipped = false;
                const bool lightweight = type == "LWPOLYLINE";
                if (type == "POINT" || type == "LINE" || type == "POLYLINE" || lightweight)
                {
                    e.kind = type == "POINT" ? entity_kind::point
                             : type == "LINE" ? entity_kind::line
                                              : entity_kind::polyline;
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
        }
        i = next;
    }
    error = "DXF file ends before its EOF";
    return false;
}
} // namespace Vek::engine::dxf
