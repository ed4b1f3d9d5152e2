/*
 * Lays named fields out in a byte image by their alignment and builds such layouts from text, one
 * statement to a line. The parser keeps the definition opened last at the back of its list and
 * appends each field there through add_field, which works out the offset and the new image size.
 * The first bad line ends the parse with nothing, whatever was read before it.
 */
#include "engine/store/attribute_definition.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Vek::engine
{
namespace
{
// Rounds up by integer division, for values from 0: align(9, 8) is 16 / 8 * 8 = 16.
int32_t align(int32_t value, int32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

bool valid_name(const std::string& name)
{
    return !name.empty() && name.size() <= attribute_name_length;
}
} // namespace

void attribute_definition::add_field(std::string field_name, attribute_kind kind, int32_t text_size)
{
    attribute_field field{std::move(field_name), kind, 0, 0};
    int32_t alignment = 1;
    switch (kind)
    {
    case attribute_kind::integer:
        field.size = alignment = 4;
        break;
    case attribute_kind::real:
        field.size = alignment = 8;
        break;
    case attribute_kind::text:
        field.size = text_size;
        break;
    }
    // The end comes from the fields and not from size, whose padding to 8 would waste room: after
    // an int, a text of 5 goes to offset 4, and a double after that to align(9, 8) = 16, which
    // makes the image 24 bytes.
    int32_t end = 0;
    for (const attribute_field& f : fields)
        end = std::max(end, f.offset + f.size);
    field.offset = align(end, alignment);
    size = align(field.offset + field.size, 8);
    fields.push_back(std::move(field));
}

const attribute_field* attribute_definition::find(std::string_view field_name) const
{
    for (const attribute_field& f : fields)
        if (f.name == field_name)
            return &f;
    return nullptr;
}

std::optional<std::vector<attribute_definition>> parse_attribute_definitions(std::string_view text)
{
    std::vector<attribute_definition> definitions;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line))
    {
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string keyword, name, extra;
        if (!(words >> keyword))
            continue;
        if (!(words >> name) || !valid_name(name))
            return std::nullopt;
        int32_t size = 0;
        if (keyword == "text")
        {
            if (!(words >> extra))
                return std::nullopt;
            // The whole word must be the number, so "12x" is refused.
            const auto [end, error] = std::from_chars(extra.data(), extra.data() + extra.size(), size);
            if (error != std::errc() || end != extra.data() + extra.size() || size < 1 ||
                size > attribute_text_limit)
                return std::nullopt;
        }
        if (words >> extra)
            return std::nullopt;
        if (keyword == "definition")
        {
            for (const attribute_definition& d : definitions)
                if (d.name == name)
                    return std::nullopt;
            definitions.push_back(attribute_definition{name, {}, 0});
            continue;
        }
        // The emptiness test comes first because back() needs an element. A field name must be
        // unique only within its own definition.
        if (definitions.empty() || definitions.back().find(name))
            return std::nullopt;
        if (keyword == "int")
            definitions.back().add_field(name, attribute_kind::integer);
        else if (keyword == "double")
            definitions.back().add_field(name, attribute_kind::real);
        else if (keyword == "text")
            definitions.back().add_field(name, attribute_kind::text, size);
        else
            return std::nullopt;
        // Tested after each field, so size passes the limit by one field at most and the sum can't
        // overflow.
        if (definitions.back().size > attribute_definition_limit)
            return std::nullopt;
    }
    return definitions;
}
} // namespace Vek::engine
