// In-memory tree of an XML document, built in one pass from a reader and held as a Boost graph.
#pragma once

#include "core/xml/reader.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/variant.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Vek::xml
{

namespace dom_nodes
{

struct element
{
    std::string name;
    std::string namespace_uri;
    // Keyed by the name as the parser reports it: namespace name, '|', local name when namespaced.
    std::map<std::string, std::string> attributes;
};

struct processing_instruction
{
    std::string data;
};

struct comment
{
    std::string text;
};

struct text
{
    std::string text;
};

using node = boost::variant<element, processing_instruction, comment, text>;

using graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, node>;

} // namespace dom_nodes

// Nodes are numbered in document order from 0; an edge leads from a parent to each of its
// children, in document order. Whitespace-only text and the XML declaration are not kept.
class dom : public dom_nodes::graph
{
public:
    using element = dom_nodes::element;
    using processing_instruction = dom_nodes::processing_instruction;
    using comment = dom_nodes::comment;
    using text = dom_nodes::text;
    using node = dom_nodes::node;

    // Consumes the reader to the end of its input, from its next node on.
    explicit dom(reader& source);

    vertex_descriptor root() const;
    // The first child element of parent with that name.
    std::optional<vertex_descriptor> find_child(vertex_descriptor parent, std::string_view name) const;
};

} // namespace Vek::xml
