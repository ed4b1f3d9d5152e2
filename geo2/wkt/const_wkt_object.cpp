// Building, copying and moving the read-only WKT document.
#include "geo2/wkt/const_wkt_object.h"

#include <utility>

namespace Vek::geo2::wkt
{

const_wkt_object::const_wkt_object() : lexer_(read_only_tree_lexer()) {}

// The tokens point to the text, so it lives in its own heap string, whose address stays the same
// when the document is moved or swapped.
const_wkt_object::const_wkt_object(const std::string& text)
    : lexer_(read_only_tree_lexer()), text_(std::make_unique<std::string>(text))
{
    tokens_ = lexer_.tokenize(*text_);
    build();
}

const_wkt_object::const_wkt_object(const const_wkt_object& other)
    : const_wkt_object_node(), lexer_(other.lexer_), tokens_(other.tokens_)
{
    if (other.text_)
        text_ = std::make_unique<std::string>(*other.text_);
    // The copied tokens still point to the other document's text. They have to be redirected
    // before build, which copies keyword tokens into the nodes and points the nodes into tokens_.
    for (wkt_token& token : tokens_)
        token.text = text_.get();
    build();
}

const_wkt_object::const_wkt_object(const_wkt_object&& other) noexcept : const_wkt_object()
{
    swap(other);
}

const_wkt_object& const_wkt_object::operator=(const_wkt_object other) noexcept
{
    swap(other);
    return *this;
}

void const_wkt_object::swap(const_wkt_object& other) noexcept
{
    // Swapping the vector and the owning pointers leaves their heap blocks in place, so the nodes'
    // pointers into the tokens stay valid.
    swap_node(other);
    std::swap(lexer_, other.lexer_);
    std::swap(text_, other.text_);
    std::swap(tokens_, other.tokens_);
    std::swap(nodes_, other.nodes_);
    std::swap(node_count_, other.node_count_);
    std::swap(node_capacity_, other.node_capacity_);
}

void const_wkt_object::build()
{
    if (lexer_.failed())
        return;
    // One slot for each keyword is allocated up front, because build_node holds references into
    // the array while it recurses and growth would break them.
    node_capacity_ = static_cast<size_t>(lexer_.keyword_count());
    nodes_ = std::make_unique<const_wkt_object_node[]>(node_capacity_);
    build_node(*this, 0);
}

// Only the tokens between a keyword and its first child or closing bracket are values; a closing
// bracket ends the node and stays for the parent to step over.
size_t const_wkt_object::build_node(const_wkt_object_node& node, size_t position)
{
    const size_t first = position;
    while (position < tokens_.size() && tokens_[position].kind != keyword &&
           tokens_[position].kind != close_bracket)
        ++position;
    node.values_begin_ = tokens_.data() + first;
    node.values_end_ = tokens_.data() + position;
    while (position < tokens_.size())
    {
        const wkt_token& token = tokens_[position];
        if (token.kind == close_bracket)
            return position;
        if (token.kind == keyword && node_count_ < node_capacity_)
        {
            const_wkt_object_node& child = nodes_[node_count_++];
            child.keyword_ = token;
            // For the kinds keyword, value, keyword, value, close, close, the outer child starts
            // at 1 and the inner at 3. The inner returns 4, its bracket; the parent steps to 5 and
            // returns that.
            position = build_node(child, position + 1);
            node.children_.push_back(child);
            if (position < tokens_.size())
                ++position;
            continue;
        }
        ++position;
    }
    return position;
}

} // namespace Vek::geo2::wkt
