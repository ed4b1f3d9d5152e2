// Attribute definitions: named groups of typed values that records carry, laid out as a byte image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::engine
{
enum class attribute_kind : int32_t
{
    integer = 1,
    real = 2,
    text = 3,
};

struct attribute_field
{
    std::string name;
    attribute_kind kind = attribute_kind::integer;
    int32_t size = 4;   // bytes: 4 for an int, 8 for a double, the buffer width of a text
    int32_t offset = 0; // in the definition's byte image
    bool operator==(const attribute_field&) const = default;
};

struct attribute_definition
{
    std::string name;
    std::vector<attribute_field> fields;
    int32_t size = 0; // of the byte image, a multiple of 8

    bool operator==(const attribute_definition&) const = default;

    // Appends a field at the next offset its alignment allows and grows the image.
    void add_field(std::string field_name, attribute_kind kind, int32_t text_size = 0);
    const attribute_field* find(std::string_view field_name) const;
};

// Longest definition or field name, and widest text value, the engine accepts.
constexpr std::size_t attribute_name_length = 31;
constexpr int32_t attribute_text_limit = 4096;
// Largest byte image of one definition.
constexpr int32_t attribute_definition_limit = 65536;

// Reads the text of a definition file: "definition NAME" opens a definition, "int NAME", "double NAME"
// and "text NAME SIZE" add fields to it, '#' starts a comment. Gives nothing for a malformed file.
std::optional<std::vector<attribute_definition>> parse_attribute_definitions(std::string_view text);
} // namespace Vek::engine
