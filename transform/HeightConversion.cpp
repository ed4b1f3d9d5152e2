#include "transform/HeightConversion.h"

#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/wkt_units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace Vek::transform
{
namespace
{
using Vek::geo2::wkt::wkt_object;

// Whether the subtree holds a TRANSFORM that leads to or from a vertical system.
bool HoldsVerticalTransformation(const wkt_object& node)
{
    if (node.is_keyword("TRANSFORM") && node.find("VERT_CS"))
        return true;
    for (size_t i = 0; i < node.child_count(); ++i)
        if (HoldsVerticalTransformation(*node.child_at(i)))
            return true;
    return false;
}
// The EPSG code of a system node's own AUTHORITY; 0 without one.
int64_t EpsgCodeOf(const wkt_object& node)
{
    const wkt_object* authority = node.child("AUTHORITY");
    if (!authority || authority->value(0) != "EPSG")
        return 0;
    const std::string digits = authority->value(1);
    int64_t code = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    return read.ec == std::errc() && read.ptr == digits.data() + digits.size() ? code : 0;
}
} // namespace

SystemParts SplitSystem(const std::string& text)
{
    SystemParts parts;
    parts.horizontal = text;
    const wkt_object tree(text);
    if (HoldsVerticalTransformation(tree))
    {
        parts.ownVerticalTransformation = true;
        return parts;
    }
    const wkt_object* root = tree.child_count() == 1 ? tree.child_at(0) : nullptr;
    if (root && root->is_keyword("VERT_CS"))
    {
        parts.vertical = *root;
        parts.verticalAlone = true;
        parts.horizontal.clear();
        return parts;
    }
    if (!root || !root->is_keyword("COMPD_CS"))
        return parts;
    const wkt_object* horizontal = nullptr;
    for (size_t i = 0; i < root->child_count(); ++i)
    {
        const wkt_object* child = root->child_at(i);
        if (!horizontal && (child->is_keyword("PROJCS") || child->is_keyword("GEOGCS")))
            horizontal = child;
        else if (!parts.vertical && child->is_keyword("VERT_CS"))
            parts.vertical = *child;
    }
    // A compound system of other parts (an engineering one) is left to the transformer whole.
    if (!horizontal || !parts.vertical)
    {
        parts.vertical.reset();
        return parts;
    }
    parts.horizontal = horizontal->to_string(false);
    return parts;
}

bool HeightConversion::EndOf(const wkt_object& vertical, End& end, std::string& reason)
{
    end = End{};
    end.name = vertical.name();
    Vek::geo2::unit_of_measure unit(1.0, 0);
    const wkt_object* node = vertical.child("UNIT");
    if ((node && !Vek::geo2::wkt::read_wkt_unit(*node, unit)) || !(unit.factor > 0.0) ||
        !std::isfinite(unit.factor))
    {
        reason = "the unit of the vertical system " + end.name + " is no length";
        return false;
    }
    end.factor = unit.factor;
    if (const wkt_object* axis = vertical.child("AXIS"))
    {
        std::string direction = axis->value(1);
        for (char& c : direction)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        end.depth = direction == "DOWN";
    }
    return true;
}

HeightConversion::End HeightConversion::EndOf(const WktCrs& system)
{
    End end;
    end.factor = system.VerticalFactor();
    return end;
}

void HeightConversion::SetUp(const End& from, const End& to)
{
    source = from;
    target = to;
    offset = 0.0;
    joined = false;
}

bool HeightConversion::TakeOffset(Vek::geo2::EpsgDatabase& dataset, const wkt_object& from,
                                  const wkt_object& to)
{
    const int64_t codes[2] = {EpsgCodeOf(from), EpsgCodeOf(to)};
    int64_t operation = 0;
    double metres = 0.0;
    if (codes[0] == 0 || codes[1] == 0 || codes[0] == codes[1] ||
        !dataset.FindVerticalOffset(codes[0], codes[1], operation, metres) || !std::isfinite(metres))
        return false;
    offset = metres;
    joined = true;
    return true;
}

double HeightConversion::Convert(double height) const
{
    const double metres = height * source.factor * (source.depth ? -1.0 : 1.0) + offset;
    return metres / target.factor * (target.depth ? -1.0 : 1.0);
}

std::string HeightConversion::Note() const
{
    const std::string& from = source.name;
    const std::string& to = target.name;
    if (from == to || joined)
        return {};
    if (to.empty())
        return "the target has no height system: heights in " + from +
               " are written as given, its geoid model is not applied";
    if (from.empty())
        return "the source has no height system: heights are written as given, not in " + to;
    return "heights in " + from + " are written as given, not converted to " + to;
}
} // namespace Vek::transform
