#include "geo2/items/models/geoid_model_list.h"

#include "core/text/NumberConversions.h"
#include "core/xml/reader.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace Vek::geo2
{
namespace
{
using node_kind = xml::reader::node_kind;

constexpr std::array<std::pair<const char*, int32_t>, 12> field_keys{{
    {"GeoidName", 1},
    {"epsg", 4},
    {"method", 6},
    {"DatumName", 11},
    {"CalcOption", 18},
    {"GeoidFile", 14},
    {"FileOption", 15},
    {"FileUnit", 16},
    {"FileDatum", 7},
    {"Mask", 20},
    {"StDev", 26},
    {"status", 2},
}};

// Geoid models take 2 to 998 and level models 1001 to 1998; 0, 1, 999, 1000 and 1999 are reserved.
const char* kind_of_number(int32_t number)
{
    if (number >= 2 && number <= 998)
        return geoid_model_kind_text;
    if (number >= 1001 && number <= 1998)
        return level_model_kind_text;
    return nullptr;
}

// Walks the list's elements. Reading the text of an element can stop on its first nested element;
// that element is then handed out by the next step instead of being stepped over.
class list_walker
{
public:
    explicit list_walker(xml::reader& source) : reader(source) {}

    bool skip_to_root()
    {
        while (reader.next())
            if (reader.kind() == node_kind::element && reader.name() == geoid_model_list_root)
                return true;
        return false;
    }

    // The next start element at min_depth or deeper; false at the end of the input or once the reader
    // leaves that depth (an element's end stands one level above its start).
    bool next_element(int32_t min_depth)
    {
        if (standing_on_element)
        {
            standing_on_element = false;
            return reader.depth() >= min_depth;
        }
        while (reader.next())
        {
            if (reader.depth() < min_depth)
                return false;
            if (reader.kind() == node_kind::element)
                return true;
        }
        return false;
    }

    // The character data directly inside the current element, up to its end or its first nested element.
    std::string element_text()
    {
        std::string text;
        while (reader.next())
        {
            if (reader.kind() == node_kind::end_element)
                break;
            if (reader.kind() == node_kind::element)
            {
                standing_on_element = true;
                break;
            }
            if (reader.kind() == node_kind::text)
                text += reader.value();
        }
        return text;
    }

    // Reads the next entry into work; false when no further entry is found.
    bool read_entry(geoid_model_list_entry& work)
    {
        work.clear();
        std::string id;
        const char* kind = nullptr;
        do
        {
            if (!next_element(1))
                return false;
            id.clear();
            if (reader.attribute_text(geoid_model_id_key, id))
                kind = kind_of_number(StringToInt(id, 0));
        } while (kind == nullptr);

        work.set_text(geoid_model_kind_field, kind);
        work.set_text(geoid_model_id_field, id);
        for (const char* key : {"epsg", "method", "status"})
        {
            std::string value;
            if (reader.attribute_text(key, value))
                work.set_text(geoid_model_field_id(key), value);
        }

        const int32_t depth = reader.depth();
        while (next_element(depth))
        {
            const std::string name = reader.name();
            if (name.empty())
                continue;
            const std::string text = element_text();
            const int32_t field = geoid_model_field_id(name);
            if (!text.empty() && field != -1)
                work.set_text(field, text);
        }
        return true;
    }

private:
    xml::reader& reader;
    bool standing_on_element = false;
};
} // namespace

int32_t geoid_model_field_id(const std::string& key)
{
    const auto found = std::find_if(field_keys.begin(), field_keys.end(),
                                    [&key](const auto& row) { return key == row.first; });
    return found == field_keys.end() ? -1 : found->second;
}

std::string geoid_model_list_entry::text(int32_t id) const
{
    const auto found =
        std::find_if(fields.begin(), fields.end(), [id](const auto& pair) { return pair.first == id; });
    return found == fields.end() ? std::string() : found->second;
}

int32_t geoid_model_list_entry::number() const
{
    return StringToInt(text(geoid_model_id_field), 0);
}

void geoid_model_list_entry::set_text(int32_t id, const std::string& value)
{
    const auto found =
        std::find_if(fields.begin(), fields.end(), [id](const auto& pair) { return pair.first == id; });
    if (found == fields.end())
        fields.emplace_back(id, value);
    else
        found->second = value;
}

geoid_model_list::geoid_model_list(const std::string& path)
{
    if (path.empty())
        return;
    std::ifstream stream(path, std::ios::binary);
    if (stream)
        read(stream);
}

geoid_model_list::geoid_model_list(std::istream& input)
{
    read(input);
}

void geoid_model_list::read(std::istream& input)
{
    xml::reader reader(input);
    list_walker walker(reader);
    geoid_model_list_entry work;
    try
    {
        if (!walker.skip_to_root())
            return;
        while (walker.read_entry(work))
            push_back(work);
    }
    catch (const xml::reader::parse_error& e)
    {
        if (!work.pairs().empty())
            push_back(work);
        fault = "XML error at line " + std::to_string(e.line) + ", column " + std::to_string(e.column);
    }
}
} // namespace Vek::geo2
