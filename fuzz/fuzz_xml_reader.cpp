// Fuzz target of the XML pull reader and the element tree built from it.
#include "core/xml/dom.h"
#include "core/xml/reader.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

using Vek::xml::reader;

// Expects the reader on an element. Reading by index must give the same value as moving there.
void walk_attributes(reader& r)
{
    const int32_t count = r.attribute_count();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!r.move_to_attribute(i) || r.get_attribute(i) != r.value())
            __builtin_trap();
        r.move_to_attribute(r.name());
    }
    // Stepping starts again from the first attribute, wherever the loop above stopped. Without
    // attributes the reader has not left the element, so there is nothing to move back from.
    if (r.move_to_first_attribute())
    {
        while (r.move_to_next_attribute())
            (void)r.qualified_name();
        r.move_to_element();
    }
}

void step_through(const std::string& document)
{
    std::istringstream input(document);
    reader r(input);
    // A parse_error is the expected end of malformed text; other exceptions escape and fail the
    // target.
    try
    {
        while (r.next())
        {
            if (r.depth() < 0)
                __builtin_trap();
            (void)r.qualified_name();
            (void)r.namespace_uri();
            (void)r.has_value();
            if (r.kind() == reader::node_kind::element)
                walk_attributes(r);
        }
    }
    catch (const reader::parse_error&)
    {
    }
}

void build_tree(const std::string& document)
{
    std::istringstream input(document);
    reader r(input);
    try
    {
        Vek::xml::dom tree(r);
        // The root is asked for only when the tree has a vertex.
        if (boost::num_vertices(tree) > 0)
            (void)tree.find_child(tree.root(), "a");
    }
    catch (const reader::parse_error&)
    {
    }
}

// Nothing is caught here, so malformed text has to end the loop through a false return.
void read_texts(const std::string& document)
{
    std::istringstream input(document);
    reader r(input);
    std::string name;
    std::string text;
    while (r.next_element_with_text(name, text))
        r.attribute_text("a", text);
}

} // namespace

// Each pass opens its own stream and reader, because a pass uses up its input.
VEK_FUZZ_ENTRY(xml_reader)(const uint8_t* data, size_t size)
{
    const std::string document(reinterpret_cast<const char*>(data), size);
    step_through(document);
    build_tree(document);
    read_texts(document);
    return 0;
}
