// The token layout that both WKT trees share: children separated by commas.
#pragma once

#include "geo2/wkt/wkt_token.h"

namespace Vek::geo2::wkt
{

// Each child's tokens followed by a comma token.
template <typename Children> void append_child_tokens(const Children& children, wkt_token_list& tokens)
{
    for (const auto& child : children)
    {
        child.to_tokens(tokens);
        tokens.push_back(comma_token());
    }
}

inline void drop_last_comma(wkt_token_list& tokens)
{
    if (!tokens.empty() && tokens.back().kind == comma)
        tokens.pop_back();
}

} // namespace Vek::geo2::wkt
