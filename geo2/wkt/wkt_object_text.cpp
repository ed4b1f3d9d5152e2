// Parsing a text into the mutable tree and writing the tree as tokens and text.
#include "geo2/wkt/tree_tokens.h"
#include "geo2/wkt/wkt_formatter.h"
#include "geo2/wkt/wkt_lexer.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_quoting.h"

namespace Vek::geo2::wkt
{
namespace
{
// Builds the node that the keyword token at position starts, as the last child of parent, and leaves
// position after its closing bracket; false when the tokens end first. Values and children may
// interleave in the text; each keeps its own order.
bool build_node(wkt_object& parent, const wkt_token_list& tokens, size_t& position)
{
    wkt_object& node = *parent.add_child(wkt_object());
    node.keyword = std::string(tokens[position].chars());
    ++position;
    while (position < tokens.size())
    {
        const wkt_token& token = tokens[position];
        switch (token.kind)
        {
        case token_kind::keyword:
            if (!build_node(node, tokens, position))
                return false;
            continue;
        case close_bracket:
            ++position;
            return true;
        case quoted_text:
            node.add_quoted_value(unescape_quotes(token.chars()));
            break;
        case integer:
        case decimal:
        case exponent:
        case word:
            node.add_unquoted_value(std::string(token.chars()));
            break;
        default:
            break;
        }
        ++position;
    }
    return false;
}
} // namespace

bool wkt_object::parse(const std::string& text)
{
    wkt_lexer lexer = tree_lexer();
    const wkt_token_list tokens = lexer.tokenize(text);
    if (lexer.failed())
        return false;
    size_t position = 0;
    while (position < tokens.size())
    {
        if (tokens[position].kind != token_kind::keyword)
            ++position;
        else if (!build_node(*this, tokens, position))
            return false;
    }
    return true;
}

void wkt_object::to_tokens(wkt_token_list& tokens) const
{
    if (keyword.empty())
    {
        if (!values_.empty() || children_.empty())
            return;
        append_child_tokens(children_, tokens);
        drop_last_comma(tokens);
        return;
    }
    tokens.push_back({&keyword, 0, static_cast<uint32_t>(keyword.size()), token_kind::keyword});
    tokens.push_back(open_square_token());
    for (const wkt_value& value : values_)
    {
        if (value.kind == wkt_value::unquoted)
            tokens.push_back({&value.text, 0, static_cast<uint32_t>(value.text.size()), integer});
        else
            append_quoted_tokens(value.text, tokens);
        tokens.push_back(comma_token());
    }
    append_child_tokens(children_, tokens);
    drop_last_comma(tokens);
    tokens.push_back(close_square_token());
}

std::string wkt_object::to_string(bool pretty) const
{
    wkt_token_list tokens;
    to_tokens(tokens);
    return pretty ? wkt_formatter().format(tokens) : join_tokens(tokens);
}

} // namespace Vek::geo2::wkt
