/*
 * Builds, reads and changes one node of a mutable tree whose children are stored by value, so
 * copying a node copies its whole subtree. Text enters through the constructor or
 * add_child_from_text(), and both rest on parse(). Both add_child() overloads unpack a container,
 * so that its objects become direct children. Value getters return a neutral result for an index
 * out of range, while the setters return false. Pointers and references handed out lead into the
 * node's own storage, so a later change to its values or children can invalidate them.
 */
#include "geo2/wkt/wkt_object.h"

#include "core/text/NumberConversions.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_characters.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_text_functions.h"

#include <algorithm>
#include <utility>

namespace Vek::geo2::wkt
{
namespace
{
const std::string& empty_text()
{
    // Static, so name_ref() can return a reference that outlives the call even for a node without
    // values.
    static const std::string text;
    return text;
}
} // namespace

wkt_object::wkt_object(const std::string& text)
{
    // A failed parse may leave the children built before the error; clearing them keeps a
    // half-read tree from being used.
    if (!parse(text))
        clear();
}

wkt_object& wkt_object::operator=(const wkt_object& other)
{
    if (this != &other)
    {
        // Copied first: the other node may lie inside this one's subtree.
        wkt_object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void wkt_object::clear()
{
    keyword.clear();
    values_.clear();
    children_.clear();
}

void wkt_object::add_quoted_value(const std::string& text)
{
    // Unlike an unquoted value, an empty quoted one is stored: it holds its position, so the
    // values after it keep their indexes.
    values_.push_back({wkt_value::quoted, text});
}

void wkt_object::add_unquoted_value(const std::string& text)
{
    if (!text.empty())
        values_.push_back({wkt_value::unquoted, text});
}

void wkt_object::add_number_value(double x)
{
    add_unquoted_value(FixedToString(x, 15));
}

bool wkt_object::set_quoted_value(size_t index, const std::string& text)
{
    // The kind check keeps a quoted name from replacing a number at the same index; callers such
    // as rename() rely on the false result.
    if (index >= values_.size() || values_[index].kind != wkt_value::quoted)
        return false;
    values_[index].text = text;
    return true;
}

bool wkt_object::set_number_value(size_t index, double x)
{
    if (index >= values_.size() || values_[index].kind != wkt_value::unquoted)
        return false;
    values_[index].text = number_text(x);
    return true;
}

int32_t wkt_object::value_kind(size_t index) const
{
    return index < values_.size() ? values_[index].kind : -1;
}

const std::string& wkt_object::name_ref() const
{
    // The name is simply the first value, whether quoted or not.
    return values_.empty() ? empty_text() : values_.front().text;
}

std::string wkt_object::name() const
{
    return name_ref();
}

bool wkt_object::is_keyword(std::string_view text) const
{
    // The test runs from the argument to the node: leading white space is skipped, then the text
    // must begin with the node's keyword. A node "DATUM" thus matches " DATUM[", but a node
    // "DATUM" does not match "DAT".
    const auto first = std::find_if(text.begin(), text.end(), [](char c) { return !is_wkt_space(c); });
    const std::string_view trimmed = text.substr(static_cast<size_t>(first - text.begin()));
    // Every text starts with an empty string, so without this case a container would match any
    // keyword.
    if (keyword.empty())
        return trimmed.empty();
    return trimmed.starts_with(keyword);
}

bool wkt_object::is_container() const
{
    // A node without children is not a container, so add_child() appends it as a node instead of
    // unpacking it.
    return keyword.empty() && values_.empty() && !children_.empty();
}

bool wkt_object::has_value(std::string_view text) const
{
    return std::any_of(values_.begin(), values_.end(), [&](const wkt_value& v) { return v.text == text; });
}

int32_t wkt_object::int_value(size_t index) const
{
    return index < values_.size() ? StringToInt(values_[index].text, 0) : 0;
}

double wkt_object::double_value(size_t index) const
{
    return index < values_.size() ? StringToDouble(values_[index].text, 0.0) : 0.0;
}

std::string wkt_object::value(size_t index) const
{
    return index < values_.size() ? values_[index].text : std::string();
}

wkt_object* wkt_object::add_child(const wkt_object& node)
{
    if (node.is_container())
    {
        // Copied first: the container may lie inside this node's subtree, which the appends move.
        const std::vector<wkt_object> parts = node.children_;
        wkt_object* last = nullptr;
        // Going through add_child() again flattens containers inside containers. Each append may
        // move the earlier children, so only the last pointer is still sure to be valid.
        for (const wkt_object& part : parts)
            last = add_child(part);
        return last;
    }
    children_.push_back(node);
    return &children_.back();
}

wkt_object* wkt_object::add_child(wkt_object&& node)
{
    if (node.is_container())
    {
        // Taken out first: the container may lie inside this node's subtree, which the appends move.
        std::vector<wkt_object> parts = std::move(node.children_);
        // If the emptied container lies in this subtree, it stays there as an empty node.
        node.children_.clear();
        wkt_object* last = nullptr;
        for (wkt_object& part : parts)
            last = add_child(std::move(part));
        return last;
    }
    children_.push_back(std::move(node));
    return &children_.back();
}

void wkt_object::add_child_from_text(const std::string& keyword_text, const std::string& text)
{
    const std::string stripped = strip_wkt_whitespace(text);
    if (stripped.empty())
        return;
    // Text that cannot be parsed gives an empty node here, so a child with the keyword and no
    // content is still added.
    wkt_object parsed(stripped);
    // Set before add_child(): without a keyword the parsed node would be a container and be
    // unpacked. With keyword "X", the text "A[1],B[2]" gives one child X holding A and B.
    parsed.keyword = keyword_text;
    add_child(std::move(parsed));
}

void wkt_object::remove_child(size_t index)
{
    if (index < children_.size())
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Matches by address, not by content, so an equal node elsewhere is left alone. This node itself
// is not a candidate.
bool wkt_object::remove_descendant(const wkt_object* node)
{
    if (!node)
        return false;
    for (auto it = children_.begin(); it != children_.end(); ++it)
    {
        if (&*it == node)
        {
            // The erase destroys the node and shifts later siblings, so the caller's pointer no
            // longer leads to it and the loop must not go on.
            children_.erase(it);
            return true;
        }
        if (it->remove_descendant(node))
            return true;
    }
    return false;
}

const wkt_object* wkt_object::first_child() const
{
    return children_.empty() ? nullptr : &children_.front();
}

wkt_object* wkt_object::first_child()
{
    return children_.empty() ? nullptr : &children_.front();
}

const wkt_object* wkt_object::child_at(size_t index) const
{
    return index < children_.size() ? &children_[index] : nullptr;
}

wkt_object* wkt_object::child_at(size_t index)
{
    return index < children_.size() ? &children_[index] : nullptr;
}

bool wkt_object::is_cs_node() const
{
    // A suffix test, as in the three methods below, so a longer keyword with the same ending
    // matches too.
    return std::string_view(keyword).ends_with(cs_suffix);
}

bool wkt_object::is_math_transform_node() const
{
    return std::string_view(keyword).ends_with(mt_suffix);
}

bool wkt_object::is_transform_node() const
{
    return std::string_view(keyword).ends_with(kw_transform);
}

bool wkt_object::is_datum_or_spheroid_node() const
{
    return std::string_view(keyword).ends_with(kw_datum) || std::string_view(keyword).ends_with(kw_spheroid);
}

} // namespace Vek::geo2::wkt
