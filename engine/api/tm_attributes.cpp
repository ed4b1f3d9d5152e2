#include "engine/api/tm_attributes.h"

#include "engine/api/context.h"
#include "engine/file/project_file.h"
#include "engine/store/failure.h"

#include <algorithm>
#include <cstring>

using namespace Vek::engine;

namespace
{
template <class Record>
auto find_row(Record& r, int definition, int element) -> decltype(&r.attributes.front())
{
    for (auto& row : r.attributes)
        if (row.definition == definition && row.element == element)
            return &row;
    return nullptr;
}

// The field of a named value.
const attribute_field& field_of(const context& c, int definition, const char* name, int element,
                                attribute_kind kind)
{
    const attribute_definition& d = c.data.definition(definition);
    const attribute_field* field = d.find(text_in(name, attribute_name_length + 1));
    require(field != nullptr, TM_ERR_NOT_FOUND);
    require(field->kind == kind, TM_ERR_TYPE);
    require(element >= 1, TM_ERR_ARGUMENT);
    return *field;
}

// The row of a value to read.
const attribute_row& row_to_read(const context& c, int definition, int record, int element)
{
    const attribute_row* row = find_row(c.data.live(record), definition, element);
    require(row != nullptr, TM_ERR_NOT_FOUND);
    return *row;
}

// The row of a value to write, added with zero values when missing.
attribute_row& row_to_write(context& c, int definition, int record, int element)
{
    Vek::engine::record& r = c.data.writable(record);
    if (attribute_row* row = find_row(r, definition, element))
        return *row;
    r.attributes.push_back(
        attribute_row{definition, element, std::vector<uint8_t>(c.data.definition(definition).size)});
    return r.attributes.back();
}

template <class T>
T get_value(const context& c, int definition, const char* name, int record, int element, attribute_kind kind)
{
    const attribute_field& field = field_of(c, definition, name, element, kind);
    const attribute_row& row = row_to_read(c, definition, record, element);
    T value;
    std::memcpy(&value, row.bytes.data() + field.offset, sizeof value);
    return value;
}

template <class T>
void put_value(context& c, int definition, const char* name, int record, int element, attribute_kind kind,
               T value)
{
    const attribute_field& field = field_of(c, definition, name, element, kind);
    std::memcpy(row_to_write(c, definition, record, element).bytes.data() + field.offset, &value,
                sizeof value);
}

// A row moved to a new layout keeps the values of the fields that keep their name and kind.
std::vector<uint8_t> relayout(const std::vector<uint8_t>& bytes, const attribute_definition& from,
                              const attribute_definition& to)
{
    std::vector<uint8_t> moved(to.size);
    for (const attribute_field& f : to.fields)
        if (const attribute_field* old = from.find(f.name); old && old->kind == f.kind)
            std::memcpy(moved.data() + f.offset, bytes.data() + old->offset, std::min(f.size, old->size));
    if (!moved.empty())
        for (const attribute_field& f : to.fields)
            if (f.kind == attribute_kind::text)
                moved[f.offset + f.size - 1] = 0;
    return moved;
}
} // namespace

int TM_LoadAttribDefFile(int context, const char* path)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            const std::vector<uint8_t> bytes = load_file(text_in(path, 4096));
            const auto loaded = parse_attribute_definitions(std::string(bytes.begin(), bytes.end()));
            require(loaded.has_value(), TM_ERR_FORMAT);
            project& p = c.data.writable_content();
            for (const attribute_definition& d : *loaded)
            {
                auto same = std::find_if(p.definitions.begin(), p.definitions.end(),
                                         [&](const attribute_definition& e) { return e.name == d.name; });
                if (same == p.definitions.end())
                {
                    p.definitions.push_back(d);
                    continue;
                }
                if (*same == d)
                    continue;
                const auto index = static_cast<int32_t>(same - p.definitions.begin());
                for (record& r : p.records)
                    for (attribute_row& row : r.attributes)
                        if (row.definition == index)
                            row.bytes = relayout(row.bytes, *same, d);
                *same = d;
            }
        });
}

int TM_GetNumAttribDefs(int context, int* count)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { out(count, static_cast<int>(c.data.content().definitions.size())); });
}

int TM_AttribIndexName(int context, int index, char* name32)
{
    return with_project(context, [&](Vek::engine::context& c)
                        { copy_out(c.data.definition(index).name, name32, TM_ATTRIB_NAME_SIZE); });
}

int TM_RecHasAttribute(int context, int definition, int record, int* has)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            c.data.definition(definition);
                            const Vek::engine::record& r = c.data.live(record);
                            const bool found = std::any_of(r.attributes.begin(), r.attributes.end(),
                                                           [&](const attribute_row& row)
                                                           { return row.definition == definition; });
                            out(has, found ? 1 : 0);
                        });
}

int TM_GetAttribBuffer(int context, int definition, int record, int element, int size, void* buffer)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            c.data.definition(definition);
                            require(buffer != nullptr && size >= 0, TM_ERR_ARGUMENT);
                            const attribute_row* row = find_row(c.data.live(record), definition, element);
                            require(row != nullptr, TM_ERR_NOT_FOUND);
                            std::memcpy(
                                buffer, row->bytes.data(),
                                std::min<std::size_t>(row->bytes.size(), static_cast<std::size_t>(size)));
                        });
}

int TM_GetDblAttrib(int context, int definition, const char* name, int record, int element, double* value)
{
    return with_project(
        context, [&](Vek::engine::context& c)
        { out(value, get_value<double>(c, definition, name, record, element, attribute_kind::real)); });
}

int TM_PutDblAttrib(int context, int definition, const char* name, int record, int element, double value)
{
    return changing_project(context,
                            [&](Vek::engine::context& c) {
                                put_value(c, definition, name, record, element, attribute_kind::real, value);
                            });
}

int TM_GetIntAttrib(int context, int definition, const char* name, int record, int element, int* value)
{
    return with_project(context,
                        [&](Vek::engine::context& c)
                        {
                            out(value, static_cast<int>(get_value<int32_t>(
                                           c, definition, name, record, element, attribute_kind::integer)));
                        });
}

int TM_PutIntAttrib(int context, int definition, const char* name, int record, int element, int value)
{
    return changing_project(context,
                            [&](Vek::engine::context& c) {
                                put_value(c, definition, name, record, element, attribute_kind::integer,
                                          static_cast<int32_t>(value));
                            });
}

int TM_GetStringAttrib(int context, int definition, const char* name, int record, int element, int size,
                       char* value)
{
    return with_project(
        context,
        [&](Vek::engine::context& c)
        {
            require(size > 0, TM_ERR_ARGUMENT);
            const attribute_field& field = field_of(c, definition, name, element, attribute_kind::text);
            const attribute_row& row = row_to_read(c, definition, record, element);
            const char* stored = reinterpret_cast<const char*>(row.bytes.data() + field.offset);
            copy_out(std::string(stored, ::strnlen(stored, static_cast<std::size_t>(field.size))), value,
                     static_cast<std::size_t>(size));
        });
}

int TM_PutStringAttrib(int context, int definition, const char* name, int record, int element, int size,
                       const char* value)
{
    return changing_project(
        context,
        [&](Vek::engine::context& c)
        {
            require(size > 0, TM_ERR_ARGUMENT);
            const std::string text = text_in(value, static_cast<std::size_t>(size));
            const attribute_field& field = field_of(c, definition, name, element, attribute_kind::text);
            uint8_t* stored = row_to_write(c, definition, record, element).bytes.data() + field.offset;
            std::memset(stored, 0, static_cast<std::size_t>(field.size));
            std::memcpy(stored, text.data(), std::min(text.size(), static_cast<std::size_t>(field.size) - 1));
        });
}
