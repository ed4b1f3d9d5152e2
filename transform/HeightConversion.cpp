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
    // The transformer would take the whole system, and does not run its geoid model: the heights came out
    // unchanged and the positions of some pairs far off, with nothing said.
    if (HoldsVerticalTransformation(tree))
    {
        parts.refusal =
            "carries a vertical transformation of its own (a TRANSFORM with a VERT_CS), which is not "
            "run here: give the system without it (heights between vertical systems are moved by "
            "the EPSG dataset's vertical offsets alone)";
        return parts;
    }
    const wkt_object* root = tree.child_count() == 1 ? tree.child_at(0) : nullptr;
    for (size_t i = 0; !root && i < tree.child_count(); ++i)
        if (tree.child_at(i)->is_keyword("COMPD_CS") || tree.child_at(i)->is_keyword("VERT_CS"))
        {
            parts.refusal =
                "holds other objects beside its " + tree.child_at(i)->keyword +
                ", which are not read with it: give the system alone (a horizontal datum shift as "
                "the TOWGS84 of its GEOGCS)";
            return parts;
        }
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
    std::string others;
    for (size_t i = 0; i < root->child_count(); ++i)
    {
        const wkt_object* child = root->child_at(i);
        if (!horizontal && (child->is_keyword("PROJCS") || child->is_keyword("GEOGCS")))
            horizontal = child;
        else if (!parts.vertical && child->is_keyword("VERT_CS"))
            parts.vertical = *child;
        else if (!child->is_keyword("AUTHORITY"))
            others += (others.empty() ? "" : ", ") + child->keyword;
    }
    // Taken whole, a compound system of other parts (an engineering one, a second vertical system) would
    // convert unchecked, its heights as if they had no system.
    if (!horizontal || !parts.vertical || !others.empty())
    {
        parts.vertical.reset();
        parts.refusal =
            "is a compound system (COMPD_CS) " +
            (others.empty() ? std::string("without ") + (horizontal ? "a VERT_CS" : "a GEOGCS or PROJCS")
                            : "that holds " + others) +
            ": one converted here is a horizontal system (GEOGCS or PROJCS) and a vertical one "
            "(VERT_CS)";
        return parts;
    }
    parts.horizontal = horizontal->to_string(false);
    return parts;
}

bool HeightConversion::EndOf(const wkt_object& vertical, End& end, std::string& reason)
{
    end = End{};
    end.name = vertical.name();
    if (const wkt_object* datum = vertical.child("VERT_DATUM"))
        end.datum = datum->name();
    Vek::geo2::unit_of_measure unit(1.0, 0);
    const wkt_object* node = vertical.child("UNIT");
    if ((node && !Vek::geo2::wkt::read_wkt_unit(*node, unit)) || !(unit.factor > 0.0) ||
        !std::isfinite(unit.factor))
    {
        reason = "the unit of the vertical system " + end.name + " is no length";
        return false;
    }
    end.factor = unit.factor;
    // The unit as the text names it: the library spells some of its own names otherwise.
    if (node && !node->value(0).empty())
        end.unit = node->value(0);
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
    const wkt_object* projected = system.Find("PROJCS");
    if (const wkt_object* unit = projected ? projected->child("UNIT") : nullptr;
        unit && !unit->value(0).empty())
        end.unit = unit->value(0);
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

double HeightConversion::SourceMetres(double height) const
{
    return height * source.factor * (source.depth ? -1.0 : 1.0);
}

double HeightConversion::Convert(double height) const
{
    return (SourceMetres(height) + offset) / target.factor * (target.depth ? -1.0 : 1.0);
}

std::string HeightConversion::Note() const
{
    const std::string& from = source.name;
    const std::string& to = target.name;
    // Two systems of one datum differ in their unit or direction alone, which the conversion takes whole.
    if (from == to || joined || (!source.datum.empty() && source.datum == target.datum))
        return {};
    // Where the unit or the axis's direction differs the number changes, though the height stays on its
    // datum: "as given" would be untrue of it.
    const std::string change = UnitChange();
    const std::string done = change.empty() ? "written as given" : change + " alone";
    if (to.empty())
        return "the target has no height system: heights in " + from + " are " + done +
               ", its geoid model is not applied";
    if (from.empty())
        return "the source has no height system: heights are " + done +
               (change.empty() ? ", not in " + to : ", not to the datum of " + to);
    return "heights in " + from + " are " + done +
           (change.empty() ? ", not converted to " + to : ", not to the datum of " + to);
}

std::string HeightConversion::UnitChange() const
{
    std::string change;
    if (source.factor != target.factor)
        change = "converted from " + source.unit + " to " + target.unit;
    if (source.depth != target.depth)
        change += std::string(change.empty() ? "" : " and ") +
                  (source.depth ? "turned from depths into heights" : "turned from heights into depths");
    return change;
}
} // namespace Vek::transform
