/*
 * Splits a line into the fields of a predefined system and assembles the complete WKT from them.
 * The build collects parts in a fixed order: the system, the other geographic system with its
 * transformation, then the geoid model. The parts are joined with commas, parsed as one tree to
 * replace underscores, and followed by the metadata. Models that the catalogues do not find are
 * left out without an error.
 */
#include "geo2/coordmgr/catalogues/predefined_info.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

#include <cctype>
#include <vector>

namespace Vek::geo2::wkt
{
namespace
{
constexpr size_t field_count = 8;
constexpr int32_t transform_form = 0;

bool is_separator(char c)
{
    return c == '|' || c == '\t';
}

// A run of separators splits once, so empty fields stand only at the two ends.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (!is_separator(line[i]))
        {
            fields.back() += line[i];
            continue;
        }
        // Skips the rest of the run, so "1||3" gives two fields, "1" and "3". A field without a
        // value therefore needs a placeholder such as 0, or the later fields move forward.
        while (i + 1 < line.size() && is_separator(line[i + 1]))
            ++i;
        fields.emplace_back();
    }
    return fields;
}

std::string trimmed(std::string text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    return text.substr(first);
}

int32_t epsg_authority_code(const wkt_object& node)
{
    // Value 0 of the AUTHORITY node is the authority's name and value 1 the code. The result is 0
    // when the node has no EPSG authority.
    const wkt_object* authority = node.child_with_value(kw_authority, authority_epsg);
    return authority == nullptr ? 0 : authority->int_value(1);
}

// Appends the geographic system of the transformation that is not the system's own, and the
// transformation with its two geographic systems first; nothing unless the transformation has two.
void add_transformation(std::vector<std::string>& parts, const std::string& transformation,
                        int32_t own_geographic_code)
{
    const wkt_object tree(transformation);
    const wkt_object* node = tree.first_child();
    if (node == nullptr)
        return;
    const wkt_object* source = nullptr;
    const wkt_object* target = nullptr;
    for (const wkt_object& child : node->children())
        if (child.keyword == kw_geogcs)
        {
            // The first GEOGCS is taken as source and a later one as target; with more than two,
            // the last is the target.
            if (source == nullptr)
                source = &child;
            else
                target = &child;
        }
    if (target == nullptr)
        return;
    wkt_object rebuilt;
    rebuilt.keyword = node->keyword;
    if (node->value_count() > 0)
        rebuilt.add_quoted_value(node->value(0));
    // The remaining children follow in their old order. Of the node's own values only the first is
    // carried over.
    rebuilt.add_child(*source);
    rebuilt.add_child(*target);
    for (const wkt_object& child : node->children())
        if (child.keyword != kw_geogcs)
            rebuilt.add_child(child);
    // With own code 4326, source 4258 and target 4326, the source is appended. If the target's
    // code differs from the own code, the target is appended, even when the source does not match
    // either.
    const wkt_object* other = epsg_authority_code(*target) == own_geographic_code ? source : target;
    parts.push_back(other->to_string(false));
    parts.push_back(rebuilt.to_string(false));
}

// The non-empty parts separated by commas.
std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    // Skipping empty parts avoids stray commas: "A", "" and "B" give "A,B".
    for (const std::string& part : parts)
        if (!part.empty())
            text += (text.empty() ? "" : ",") + part;
    return text;
}
} // namespace

bool predefined_info::parse_line(const std::string& line)
{
    const std::vector<std::string> fields = fields_of(line);
    // The count is checked before anything is assigned, which keeps the record unchanged on
    // failure. Fields after the eighth are ignored.
    if (fields.size() < field_count)
        return false;
    code = to_int_or_zero(fields[0]);
    crs_code = to_int_or_zero(fields[1]);
    secondary_code = to_int_or_zero(fields[2]);
    transformation_code = to_int_or_zero(fields[3]);
    name = trimmed(fields[4]);
    wkt_text = fields[5];
    shift_model_id = to_int_or_zero(fields[6]);
    geoid_model_id = to_int_or_zero(fields[7]);
    return true;
}

void predefined_info::clear()
{
    *this = predefined_info();
}

std::string predefined_info::wkt(EpsgDatabase& db, const geoid_model_catalogue& geoids,
                                 const shift_model_catalogue& shifts) const
{
    if (code == 0)
        return {};
    // Names without prefixes, on this thread only: the dataset's mode is shared with its other users.
    const EpsgDatabase::PlainNames plain(db);
    std::string errors;
    std::string transformation;
    // A transformation code takes precedence; shift_model_id counts only when that code is 0. If
    // neither yields a text, the system is written without a transformation.
    if (transformation_code != 0)
        transformation = db.GetTransformationWkt(transformation_code, transform_form, errors);
    else if (shift_model_id != 0)
        if (const auto shift = shifts.find_by_id(model_id::from_code(shift_model_id)))
            transformation = shift->wkt();

    // The system has to be the first part, since its GEOGCS is read from parts.front() to decide
    // which system of the transformation is the other one.
    std::vector<std::string> parts{crs_code != 0 ? db.GetCrsWkt(crs_code, false, 1, errors) : wkt_text};
    const wkt_object crs(parts.front());
    const wkt_object* geographic = crs.find(kw_geogcs);
    add_transformation(parts, transformation, geographic == nullptr ? 0 : epsg_authority_code(*geographic));
    if (geoid_model_id != 0)
        if (const auto geoid = geoids.find_by_id(model_id::from_code(geoid_model_id)))
            parts.push_back(geoid->wkt());

    // Underscores are replaced in this tree only. The metadata is joined afterwards, so the
    // replacement does not reach it.
    wkt_object tree(joined(parts));
    tree.underscores_to_spaces();
    item_metadata record;
    record.name = name;
    record.source = authority_vek;
    record.code = code;
    record.version = 2.0;
    record.epoch = 0.0;
    wkt_writer writer(1);
    return joined({tree.to_string(false), writer.metadata_wkt(record)});
}
} // namespace Vek::geo2::wkt
