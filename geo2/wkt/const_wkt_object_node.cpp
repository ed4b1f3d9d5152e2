// Queries and conversions of a node of the read-only WKT document.
#include "geo2/wkt/const_wkt_object.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/tree_tokens.h"
#include "geo2/wkt/wkt_formatter.h"
#include "geo2/wkt/wkt_quoting.h"

#include <algorithm>

namespace Vek::geo2::wkt
{
namespace
{
// A quoted token keeps its inner quotes doubled as in the document, so say ""hi"" becomes say "hi"
// here. Other kinds are copied as they stand.
std::string token_value(const wkt_token& token)
{
    return token.kind == quoted_text ? unescape_quotes(token.chars()) : std::string(token.chars());
}

bool token_value_equals(const wkt_token& token, std::string_view text)
{
    // A token without text matches nothing, not even an empty string. An empty quoted value does
    // have text and so matches "".
    if (!token.text)
        return false;
    return token.kind == quoted_text ? quoted_text_equals(token.chars(), text) : token.chars() == text;
}
} // namespace

const wkt_token* const_wkt_object_node::value_token(size_t index) const
{
    // The values are one contiguous run of tokens, so an index is a plain offset; null tells the
    // callers that it is past the end.
    return index < value_count() ? values_begin_ + index : nullptr;
}

std::string const_wkt_object_node::name() const
{
    return value(0);
}

bool const_wkt_object_node::is_keyword(std::string_view text) const
{
    return keyword_.equals(text);
}

bool const_wkt_object_node::has_value(std::string_view text) const
{
    return std::any_of(values_begin_, values_end_,
                       [&](const wkt_token& t) { return token_value_equals(t, text); });
}

int32_t const_wkt_object_node::int_value(size_t index) const
{
    // An index past the end arrives here as an empty string and ends in the fallback 0, so callers
    // cannot tell a missing value from a real 0.
    return StringToInt(value(index), 0);
}

double const_wkt_object_node::double_value(size_t index) const
{
    return StringToDouble(value(index), 0.0);
}

std::string const_wkt_object_node::value(size_t index) const
{
    const wkt_token* token = value_token(index);
    return token ? token_value(*token) : std::string();
}

const const_wkt_object_node* const_wkt_object_node::first_child() const
{
    // Calling front() on an empty list is undefined, hence the test.
    return children_.empty() ? nullptr : &children_.front();
}

const const_wkt_object_node* const_wkt_object_node::find(std::string_view keyword) const
{
    if (is_keyword(keyword))
        return this;
    // Each child's whole subtree is searched before its next sibling, so a deep match under the
    // first child wins over a shallow one under the second.
    for (const const_wkt_object_node& node : children_)
        if (const const_wkt_object_node* found = node.find(keyword))
            return found;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::find_named(std::string_view keyword,
                                                               std::string_view name_text) const
{
    if (is_keyword(keyword))
    {
        const wkt_token* first = value_token(0);
        // A node without values counts as having an empty name. On a mismatch the search goes on
        // below this node, since a nested node may have the same keyword and the wanted name.
        if (first ? token_value_equals(*first, name_text) : name_text.empty())
            return this;
    }
    for (const const_wkt_object_node& node : children_)
        if (const const_wkt_object_node* found = node.find_named(keyword, name_text))
            return found;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::child(std::string_view keyword) const
{
    for (const const_wkt_object_node& node : children_)
        if (node.is_keyword(keyword))
            return &node;
    return nullptr;
}

const const_wkt_object_node* const_wkt_object_node::child_with_value(std::string_view keyword,
                                                                     std::string_view text) const
{
    for (const const_wkt_object_node& node : children_)
        if (node.is_keyword(keyword) && node.has_value(text))
            return &node;
    return nullptr;
}

void const_wkt_object_node::to_tokens(wkt_token_list& tokens) const
{
    // A node without a keyword, such as the document itself, writes its children side by side with
    // no brackets around them.
    if (keyword_.length == 0)
    {
        append_child_tokens(children_, tokens);
        // Without children nothing was appended, so a comma at the end of the list would belong to
        // the caller and must stay.
        if (!children_.empty())
            drop_last_comma(tokens);
        return;
    }
    tokens.push_back(keyword_);
    tokens.push_back(open_square_token());
    for (const wkt_token* token = values_begin_; token != values_end_; ++token)
    {
        // The token holds only the characters between the quotes, so the quotes are put back
        // around it. Its inner quotes are still doubled and need no escaping.
        if (token->kind == quoted_text)
        {
            tokens.push_back(open_quote_token());
            tokens.push_back(*token);
            tokens.push_back(close_quote_token());
        }
        else
            tokens.push_back(*token);
        tokens.push_back(comma_token());
    }
    append_child_tokens(children_, tokens);
    // Every value was followed by a comma, so A["a",1] stands as A["a",1, at this point and the
    // last comma has to go before the bracket closes.
    drop_last_comma(tokens);
    tokens.push_back(close_square_token());
}

std::string const_wkt_object_node::to_string(bool pretty) const
{
    wkt_token_list tokens;
    to_tokens(tokens);
    return pretty ? wkt_formatter().format(tokens) : join_tokens(tokens);
}

wkt_object const_wkt_object_node::to_wkt_object() const
{
    wkt_object result;
    result.keyword = std::string(keyword_.chars());
    for (const wkt_token* token = values_begin_; token != values_end_; ++token)
    {
        // The kind decides how the value is added, so that an empty quoted value stays a quoted
        // value. Quoted text is passed on with its inner quotes single.
        if (token->kind == quoted_text)
            result.add_quoted_value(token_value(*token));
        else
            result.add_unquoted_value(std::string(token->chars()));
    }
    for (const const_wkt_object_node& node : children_)
        result.add_child(node.to_wkt_object());
    return result;
}

// Only the contents change places; a node's own link in its parent's list is untouched. The value
// pointers still lead into the token lists they came from, so those lists must be swapped along
// with the nodes.
void const_wkt_object_node::swap_node(const_wkt_object_node& other) noexcept
{
    std::swap(keyword_, other.keyword_);
    std::swap(values_begin_, other.values_begin_);
    std::swap(values_end_, other.values_end_);
    children_.swap(other.children_);
}

} // namespace Vek::geo2::wkt
