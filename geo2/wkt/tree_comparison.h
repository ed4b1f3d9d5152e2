// The child matching that the tolerant comparison of both WKT trees shares.
#pragma once

#include "geo2/wkt/wkt_keywords.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Vek::geo2::wkt
{

// The authority, unit and projection name children are compared with their counterpart by keyword and
// may be missing on one side; every other child must equal some child of the other node, in any order.
// is_special tells the children the matching leaves out.
template <typename Node, typename IsSpecial>
bool children_equivalent(const Node& a, const Node& b, bool strict, const IsSpecial& is_special)
{
    size_t count_a = a.child_count();
    size_t count_b = b.child_count();
    for (const std::string* role : {&kw_authority, &kw_unit, &kw_projection_name})
    {
        const Node* mine = a.child(*role);
        const Node* theirs = b.child(*role);
        count_a -= mine ? 1 : 0;
        count_b -= theirs ? 1 : 0;
        if (mine && theirs && !mine->equals(*theirs, strict))
            return false;
    }
    if (count_a != count_b)
        return false;
    for (const Node& child : a.children())
    {
        if (is_special(child))
            continue;
        const auto& others = b.children();
        if (std::none_of(others.begin(), others.end(),
                         [&](const Node& other) { return child.equals(other, strict); }))
            return false;
    }
    return true;
}

} // namespace Vek::geo2::wkt
