/*
 * Turns the reader's flat sequence of nodes into a tree by keeping a stack of the elements still
 * open: a node added becomes a child of the innermost one. Lookup then follows the edges from a
 * parent to its children.
 */
#include "core/xml/dom.h"

#include <boost/range/iterator_range.hpp>

#include <stdexcept>
#include <vector>

namespace Vek::xml
{

dom::dom(reader& source)
{
    std::vector<vertex_descriptor> open_elements;

    const auto add_child = [&](node content)
    {
        const auto added = boost::add_vertex(*this);
        (*this)[added] = std::move(content);
        // A node outside all elements, such as a leading comment, gets a vertex but no edge.
        if (!open_elements.empty())
            boost::add_edge(open_elements.back(), added, *this);
        return added;
    };

    while (source.next())
    {
        switch (source.kind())
        {
        case reader::node_kind::element:
        {
            // The name is read before the move to the attributes, since name() then reports the
            // attribute's.
            element content{source.name(), source.namespace_uri(), {}};
            for (int32_t i = 0; i < source.attribute_count(); ++i)
            {
                source.move_to_attribute(i);
                content.attributes.emplace(source.qualified_name(), source.value());
            }
            open_elements.push_back(add_child(std::move(content)));
            break;
        }
        case reader::node_kind::end_element:
            // Possible when the reader was already past a start tag on arrival.
            if (open_elements.empty())
                throw std::runtime_error("xml::dom: too many tags closed");
            open_elements.pop_back();
            break;
        case reader::node_kind::comment:
            add_child(comment{source.value()});
            break;
        case reader::node_kind::processing_instruction:
            add_child(processing_instruction{source.value()});
            break;
        case reader::node_kind::text:
            if (!open_elements.empty())
                add_child(text{source.value()});
            break;
        default:
            break;
        }
    }
}

dom::vertex_descriptor dom::root() const
{
    return 0;
}

std::optional<dom::vertex_descriptor> dom::find_child(vertex_descriptor parent, std::string_view name) const
{
    // adjacent_vertices does not check its index.
    if (parent >= boost::num_vertices(*this))
        return std::nullopt;
    for (const auto child : boost::make_iterator_range(boost::adjacent_vertices(parent, *this)))
    {
        // The pointer form of get returns null for other node kinds instead of throwing. The
        // namespace is not compared.
        const auto* content = boost::get<element>(&(*this)[child]);
        if (content != nullptr && content->name == name)
            return child;
    }
    return std::nullopt;
}

} // namespace Vek::xml
