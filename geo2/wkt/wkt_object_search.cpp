// Searches over the mutable tree; each is written once for the const and the mutable form.
#include "geo2/wkt/wkt_object.h"

#include <algorithm>

namespace Vek::geo2::wkt
{

// Depth-first search from self down. Self deduces to const wkt_object or wkt_object, so the
// pointer returned has the constness of the node the caller started from. Keywords are compared
// exactly, case included.
template <typename Self> auto* wkt_object::find_in(Self& self, std::string_view keyword)
{
    using result = decltype(&self);
    // The start node is tested before its children, so a search can return the very node it was
    // called on, and of two nested matches the outer one wins. This return also fixes the deduced
    // return type, so it must stay ahead of the recursive call below.
    if (self.keyword == keyword)
        return &self;
    // One child's whole subtree is searched before the next sibling, so a deep match under the
    // first child beats a direct match on the second.
    for (auto& child : self.children_)
        if (result found = find_in(child, keyword))
            return found;
    // A null pointer of the deduced type. A bare nullptr would not compile here, because auto*
    // needs the same type from both returns.
    return result{};
}

template <typename Self>
auto* wkt_object::find_named_in(Self& self, std::string_view keyword, std::string_view name)
{
    using result = decltype(&self);
    // Keyword and name must fit the same node. A node with the right keyword but another name is
    // no dead end: its children are still searched.
    if (self.keyword == keyword && self.name_ref() == name)
        return &self;
    for (auto& child : self.children_)
        if (result found = find_named_in(child, keyword, name))
            return found;
    return result{};
}

template <typename Self>
auto* wkt_object::find_containing_in(Self& self, std::string_view keyword, std::string_view inner_keyword,
                                     std::string_view inner_name)
{
    using result = decltype(&self);
    // Returns the outer node, not the inner one. The inner search starts at this node itself, so a
    // node whose own keyword and name equal the inner pair counts as containing it. When nested
    // nodes both qualify, the outermost is returned.
    if (self.keyword == keyword && find_named_in(self, inner_keyword, inner_name))
        return &self;
    for (auto& child : self.children_)
        if (result found = find_containing_in(child, keyword, inner_keyword, inner_name))
            return found;
    return result{};
}

// Looks at direct children only; neither self nor grandchildren are tested. With several children
// of the same keyword the first in stored order is returned.
template <typename Self> auto* wkt_object::child_in(Self& self, std::string_view keyword)
{
    using result = decltype(&self);
    for (auto& child : self.children_)
        if (child.keyword == keyword)
            return &child;
    return result{};
}

template <typename Self>
auto* wkt_object::child_with_value_in(Self& self, std::string_view keyword, std::string_view text)
{
    using result = decltype(&self);
    // A child with the right keyword but without the value is passed over, so a later sibling of
    // the same keyword can still match.
    for (auto& child : self.children_)
        if (child.keyword == keyword && child.has_value(text))
            return &child;
    return result{};
}

const wkt_object* wkt_object::find(std::string_view keyword_text) const
{
    return find_in(*this, keyword_text);
}

wkt_object* wkt_object::find(std::string_view keyword_text)
{
    return find_in(*this, keyword_text);
}

const wkt_object* wkt_object::find_named(std::string_view keyword_text, std::string_view name_text) const
{
    return find_named_in(*this, keyword_text, name_text);
}

wkt_object* wkt_object::find_named(std::string_view keyword_text, std::string_view name_text)
{
    return find_named_in(*this, keyword_text, name_text);
}

const wkt_object* wkt_object::find_containing(std::string_view keyword_text, std::string_view inner_keyword,
                                              std::string_view inner_name) const
{
    return find_containing_in(*this, keyword_text, inner_keyword, inner_name);
}

wkt_object* wkt_object::find_containing(std::string_view keyword_text, std::string_view inner_keyword,
                                        std::string_view inner_name)
{
    return find_containing_in(*this, keyword_text, inner_keyword, inner_name);
}

const wkt_object* wkt_object::child(std::string_view keyword_text) const
{
    return child_in(*this, keyword_text);
}

wkt_object* wkt_object::child(std::string_view keyword_text)
{
    return child_in(*this, keyword_text);
}

const wkt_object* wkt_object::child_with_value(std::string_view keyword_text, std::string_view text) const
{
    return child_with_value_in(*this, keyword_text, text);
}

wkt_object* wkt_object::child_with_value(std::string_view keyword_text, std::string_view text)
{
    return child_with_value_in(*this, keyword_text, text);
}

size_t wkt_object::count_keyword(std::string_view keyword_text) const
{
    // The node counts itself too: an "A" node with two "A" children gives 3, where
    // collect_by_keyword on it lists only the 2 below it.
    size_t count = keyword == keyword_text ? 1 : 0;
    for (const wkt_object& node : children_)
        count += node.count_keyword(keyword_text);
    return count;
}

template <typename Predicate>
void wkt_object::collect_where(const Predicate& predicate, std::vector<wkt_object>& list) const
{
    // Starts with the children, so the node it is called on is never listed. Entries are appended
    // and the list is not cleared first.
    for (const wkt_object& node : children_)
    {
        if (predicate(node))
            list.push_back(node);
        // Runs whether or not the node matched, so matches nested in a match get entries of their
        // own, after the outer one. The list holds copies; changing an entry does not change the
        // tree.
        node.collect_where(predicate, list);
    }
}

void wkt_object::collect_by_keyword(std::string_view keyword_text, std::vector<wkt_object>& list) const
{
    collect_where([&](const wkt_object& node) { return node.keyword == keyword_text; }, list);
}

void wkt_object::collect_by_keyword_and_value(std::string_view keyword_text, std::string_view text,
                                              std::vector<wkt_object>& list) const
{
    collect_where(
        [&](const wkt_object& node) { return node.keyword == keyword_text && node.has_value(text); }, list);
}

} // namespace Vek::geo2::wkt
