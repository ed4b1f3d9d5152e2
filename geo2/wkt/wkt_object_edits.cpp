// Edits of names and removals of nodes over a whole subtree of the mutable tree.
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

#include <algorithm>

namespace Vek::geo2::wkt
{

// Visits the node before its children, this node included, so an edit sees its children still
// unedited.
template <typename Edit> void wkt_object::edit_subtree(const Edit& edit)
{
    edit(*this);
    for (wkt_object& node : children_)
        node.edit_subtree(edit);
}

// Tests the children, then descends into those that stay; a removed child takes its subtree along
// untested. This node itself is not tested.
template <typename Predicate> bool wkt_object::remove_where(const Predicate& predicate)
{
    const auto kept = std::remove_if(children_.begin(), children_.end(), predicate);
    // Read before the erase, which invalidates the iterator.
    bool removed = kept != children_.end();
    children_.erase(kept, children_.end());
    // The recursive call stands left of the ||, since otherwise the first removal would stop the
    // search in the remaining subtrees.
    for (wkt_object& node : children_)
        removed = node.remove_where(predicate) || removed;
    return removed;
}

bool wkt_object::rename(std::string_view keyword_text, std::string_view old_name, const std::string& new_name)
{
    bool renamed = false;
    edit_subtree(
        [&](wkt_object& node)
        {
            // The setter comes last because it changes the node, and it refuses an unquoted or
            // absent first value. old_name must not view a name in this tree, as renaming would
            // alter it midway.
            if (node.keyword == keyword_text && node.name_ref() == old_name &&
                node.set_quoted_value(0, new_name))
                renamed = true;
        });
    return renamed;
}

void wkt_object::clear_names()
{
    edit_subtree(
        [](wkt_object& node)
        {
            const std::string_view key = node.keyword;
            // The name is emptied, not erased, so the values after it keep their indexes.
            if (node.child(kw_authority) || key.ends_with(cs_suffix) || key.ends_with(kw_transform))
                node.set_quoted_value(0, std::string());
        });
}

void wkt_object::underscores_to_spaces()
{
    edit_subtree(
        [](wkt_object& node)
        {
            // Nodes with these keywords keep their underscores, but their children are still
            // visited.
            if (node.keyword == kw_parameter || node.keyword == kw_param_mt || node.keyword == kw_transform ||
                node.name_ref().empty())
                return;
            std::string name = node.name_ref();
            std::replace(name.begin(), name.end(), '_', ' ');
            node.set_quoted_value(0, name);
        });
}

void wkt_object::spaces_to_underscores()
{
    edit_subtree(
        [](wkt_object& node)
        {
            // No keyword is exempt here, so this does not undo underscores_to_spaces(): "a_b c"
            // becomes "a_b_c", and going back gives "a b c".
            if (node.name_ref().empty())
                return;
            std::string name = node.name_ref();
            std::replace(name.begin(), name.end(), ' ', '_');
            node.set_quoted_value(0, name);
        });
}

bool wkt_object::remove_all(std::string_view keyword_text)
{
    return remove_where([&](const wkt_object& node) { return node.keyword == keyword_text; });
}

bool wkt_object::remove_quoted_leaves(std::string_view keyword_text)
{
    // A node is tested before its children are removed, so one that becomes a leaf during this
    // call stays until another call.
    return remove_where(
        [&](const wkt_object& node)
        {
            return node.keyword == keyword_text && node.children_.empty() && node.values_.size() == 1 &&
                   node.values_.front().kind == wkt_value::quoted;
        });
}

bool wkt_object::remove_with_value(std::string_view keyword_text, std::string_view text)
{
    // Any value may match, not just the name, and its text must be identical: "1.0" does not match
    // "1".
    return remove_where([&](const wkt_object& node)
                        { return node.keyword == keyword_text && node.has_value(text); });
}

} // namespace Vek::geo2::wkt
