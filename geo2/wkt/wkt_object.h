// The mutable WKT tree: a node is a keyword, its values and its child nodes, held by value.
#pragma once

#include "geo2/wkt/const_wkt_object_interface.h"
#include "geo2/wkt/wkt_token.h"
#include "geo2/wkt/wkt_value.h"

#include <boost/container/small_vector.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Vek::geo2::wkt
{

class wkt_object : public const_wkt_object_interface
{
public:
    // Empty for a container, which groups the top-level objects of a text.
    std::string keyword;

    wkt_object() = default;
    // The text's top-level objects as children; an empty node when the text cannot be parsed.
    explicit wkt_object(const std::string& text);
    wkt_object(const wkt_object& other) = default;
    wkt_object(wkt_object&& other) noexcept = default;
    wkt_object& operator=(const wkt_object& other);
    wkt_object& operator=(wkt_object&& other) noexcept = default;
    ~wkt_object() override = default;

    void clear();

    // Values
    void add_quoted_value(const std::string& text);
    // An empty text adds nothing.
    void add_unquoted_value(const std::string& text);
    // Fixed notation with 15 decimals.
    void add_number_value(double x);
    template <typename Point> void add_coordinate_values(const Point& point)
    {
        add_number_value(point.x);
        add_number_value(point.y);
        add_number_value(point.z);
    }
    // Replace an existing value of the same kind; false, changing nothing, otherwise.
    bool set_quoted_value(size_t index, const std::string& text);
    // Balanced precision without extra decimals.
    bool set_number_value(size_t index, double x);
    // -1 out of range.
    int32_t value_kind(size_t index) const;
    const std::string& name_ref() const;

    std::string name() const override;
    bool is_keyword(std::string_view text) const override;
    bool is_container() const override;
    size_t value_count() const override { return values_.size(); }
    bool has_value(std::string_view text) const override;
    int32_t int_value(size_t index) const override;
    double double_value(size_t index) const override;
    std::string value(size_t index) const override;

    // Children
    // Appends a deep copy and returns it; a container contributes its children, and the last copy added
    // is returned (null when it had none).
    wkt_object* add_child(const wkt_object& node);
    // The same, moving the node and its subtree in instead of copying them.
    wkt_object* add_child(wkt_object&& node);
    // Parses the text, white space outside quotes and bytes of 128 and above removed, into a new child
    // with the keyword whose children are the text's top-level objects.
    void add_child_from_text(const std::string& keyword, const std::string& text);
    void remove_child(size_t index);
    // Erases the node, wherever it is in the subtree; false when it is not there.
    bool remove_descendant(const wkt_object* node);
    size_t child_count() const override { return children_.size(); }
    const wkt_object* first_child() const override;
    wkt_object* first_child();
    const wkt_object* child_at(size_t index) const;
    wkt_object* child_at(size_t index);
    const std::vector<wkt_object>& children() const { return children_; }

    // Searches; keywords and names compare exactly.
    const wkt_object* find(std::string_view keyword) const override;
    wkt_object* find(std::string_view keyword);
    const wkt_object* find_named(std::string_view keyword, std::string_view name) const override;
    wkt_object* find_named(std::string_view keyword, std::string_view name);
    const wkt_object* find_containing(std::string_view keyword, std::string_view inner_keyword,
                                      std::string_view inner_name) const;
    wkt_object* find_containing(std::string_view keyword, std::string_view inner_keyword,
                                std::string_view inner_name);
    const wkt_object* child(std::string_view keyword) const override;
    wkt_object* child(std::string_view keyword);
    const wkt_object* child_with_value(std::string_view keyword, std::string_view text) const override;
    wkt_object* child_with_value(std::string_view keyword, std::string_view text);
    size_t count_keyword(std::string_view keyword) const;
    // Appends copies of the matching descendants, this node excluded, in pre-order.
    void collect_by_keyword(std::string_view keyword, std::vector<wkt_object>& list) const;
    void collect_by_keyword_and_value(std::string_view keyword, std::string_view text,
                                      std::vector<wkt_object>& list) const;

    // Keyword classes
    bool is_cs_node() const;
    bool is_math_transform_node() const;
    bool is_transform_node() const;
    bool is_datum_or_spheroid_node() const;

    // Edits over the subtree
    bool rename(std::string_view keyword, std::string_view old_name, const std::string& new_name);
    void clear_names();
    void underscores_to_spaces();
    void spaces_to_underscores();
    bool remove_all(std::string_view keyword);
    bool remove_quoted_leaves(std::string_view keyword);
    bool remove_with_value(std::string_view keyword, std::string_view text);

    // Tolerant comparison: without strict, names of systems, datums, spheroids and transformations are
    // not compared; numbers within 1e-6; children in any order.
    bool equals(const wkt_object& other, bool strict) const;
    bool operator==(const wkt_object& other) const;
    bool operator!=(const wkt_object& other) const { return !(*this == other); }

    // Text
    // Appends the text's top-level objects as children; false when a bracket stays open, the text nests
    // too deep or an object is not closed (the children built before stay).
    bool parse(const std::string& text);
    // The tokens refer to this tree, which must outlive them.
    void to_tokens(wkt_token_list& tokens) const;
    std::string to_string(bool pretty) const;

private:
    template <typename Self> static auto* find_in(Self& self, std::string_view keyword);
    template <typename Self>
    static auto* find_named_in(Self& self, std::string_view keyword, std::string_view name);
    template <typename Self>
    static auto* find_containing_in(Self& self, std::string_view keyword, std::string_view inner_keyword,
                                    std::string_view inner_name);
    template <typename Self> static auto* child_in(Self& self, std::string_view keyword);
    template <typename Self>
    static auto* child_with_value_in(Self& self, std::string_view keyword, std::string_view text);
    template <typename Predicate> bool remove_where(const Predicate& predicate);
    template <typename Predicate>
    void collect_where(const Predicate& predicate, std::vector<wkt_object>& list) const;
    template <typename Edit> void edit_subtree(const Edit& edit);

    boost::container::small_vector<wkt_value, 2> values_;
    std::vector<wkt_object> children_;
};

} // namespace Vek::geo2::wkt
