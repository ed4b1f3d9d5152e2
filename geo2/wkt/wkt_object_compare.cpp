// Exact and tolerant comparison of mutable WKT trees.
#include "geo2/wkt/tree_comparison.h"
#include "geo2/wkt/wkt_object.h"

namespace Vek::geo2::wkt
{

bool wkt_object::equals(const wkt_object& other, bool strict) const
{
    if (this == &other)
        return true;
    // Equal counts are required even when the name is skipped, and they let the loop below index
    // both lists.
    if (keyword != other.keyword || values_.size() != other.values_.size())
        return false;
    // Skipping the name means starting at index 1; the remaining values are still compared. A node
    // without values simply runs no loop.
    const bool skip_name =
        !strict && (std::string_view(keyword).ends_with(cs_suffix) || is_keyword(kw_datum) ||
                    is_keyword(kw_spheroid) || is_keyword(kw_transform) || is_keyword(kw_projection_name));
    for (size_t i = skip_name ? 1 : 0; i < values_.size(); ++i)
        if (!values_[i].equivalent(other.values_[i]))
            return false;
    return children_equivalent(*this, other, strict,
                               [](const wkt_object& node) {
                                   return node.is_keyword(kw_authority) || node.is_keyword(kw_unit) ||
                                          node.is_keyword(kw_projection_name);
                               });
}

bool wkt_object::operator==(const wkt_object& other) const
{
    // Compares children pairwise in stored order, recursing through this operator, so two trees
    // that differ only in child order are unequal here though equals() may accept them.
    return keyword == other.keyword && values_ == other.values_ && children_ == other.children_;
}

} // namespace Vek::geo2::wkt
