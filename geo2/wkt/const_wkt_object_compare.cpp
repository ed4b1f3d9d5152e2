// Exact and tolerant comparison of read-only WKT nodes.
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/tree_comparison.h"
#include "geo2/wkt/wkt_value.h"

#include <algorithm>

namespace Vek::geo2::wkt
{
namespace
{
// The kind counts as well as the characters, so a quoted "1" and an integer 1 are different
// tokens.
bool same_token(const wkt_token& a, const wkt_token& b)
{
    return a.kind == b.kind && a.chars() == b.chars();
}

bool equivalent_tokens(const wkt_token& a, const wkt_token& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind)
    {
    case quoted_text:
    case word:
        return a.chars() == b.chars();
    case integer:
    case decimal:
    case exponent:
        // Numbers match by value within the tolerance, so 1.5 and 1.5000005 agree, but the kind
        // test above has already kept 1 apart from 1.0.
        return numbers_match(std::string(a.chars()), std::string(b.chars()), 1e-6, true);
    default:
        return true;
    }
}
} // namespace

bool const_wkt_object_node::equals(const const_wkt_object_node& other, bool strict) const
{
    if (this == &other)
        return true;
    if (!same_token(keyword_, other.keyword_) || value_count() != other.value_count())
        return false;
    // Unless strict, DATUM["a",1] equals DATUM["b",1]. The keyword tests are exact, so VERT_DATUM
    // still compares its name.
    const bool skip_name =
        !strict && (keyword_.chars().ends_with(cs_suffix) || is_keyword(kw_datum) ||
                    is_keyword(kw_spheroid) || is_keyword(kw_transform) || is_keyword(kw_projection_name));
    // The counts are equal by now, so i is in range on both sides; a node without values skips the
    // loop even when it starts at 1.
    for (size_t i = skip_name ? 1 : 0; i < value_count(); ++i)
        if (!equivalent_tokens(values_begin_[i], other.values_begin_[i]))
            return false;
    return children_equivalent(*this, other, strict,
                               [](const const_wkt_object_node& node) {
                                   // One of these may be missing on one side, but two UNIT
                                   // children with factors 1 and 2 still differ.
                                   return node.is_keyword(kw_authority) || node.is_keyword(kw_unit) ||
                                          node.is_keyword(kw_projection_name);
                               });
}

bool const_wkt_object_node::operator==(const const_wkt_object_node& other) const
{
    // Children are compared in order through this same operator, so swapped siblings are unequal
    // here although equals accepts them.
    return same_token(keyword_, other.keyword_) &&
           std::equal(values_begin_, values_end_, other.values_begin_, other.values_end_, same_token) &&
           std::equal(children_.begin(), children_.end(), other.children_.begin(), other.children_.end());
}

} // namespace Vek::geo2::wkt
