// The read-only WKT document: one copy of the text, its tokens, and nodes that refer to the tokens.
#pragma once

#include "geo2/wkt/const_wkt_object_interface.h"
#include "geo2/wkt/wkt_lexer.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_token.h"

#include <boost/intrusive/slist.hpp>

#include <memory>
#include <string>

namespace Vek::geo2::wkt
{

using const_wkt_node_hook =
    boost::intrusive::slist_base_hook<boost::intrusive::link_mode<boost::intrusive::normal_link>>;

class const_wkt_object_node : public const_wkt_object_interface, public const_wkt_node_hook
{
public:
    using child_list =
        boost::intrusive::slist<const_wkt_object_node, boost::intrusive::base_hook<const_wkt_node_hook>,
                                boost::intrusive::constant_time_size<true>,
                                boost::intrusive::cache_last<true>>;

    const_wkt_object_node() = default;
    const_wkt_object_node(const const_wkt_object_node&) = delete;
    const_wkt_object_node& operator=(const const_wkt_object_node&) = delete;
    ~const_wkt_object_node() override = default;

    std::string name() const override;
    // The keyword's characters equal the text exactly.
    bool is_keyword(std::string_view text) const override;
    bool is_container() const override { return false; }
    size_t value_count() const override { return static_cast<size_t>(values_end_ - values_begin_); }
    bool has_value(std::string_view text) const override;
    int32_t int_value(size_t index) const override;
    double double_value(size_t index) const override;
    std::string value(size_t index) const override;
    size_t child_count() const override { return children_.size(); }
    const const_wkt_object_node* first_child() const override;
    const const_wkt_object_node* find(std::string_view keyword) const override;
    const const_wkt_object_node* find_named(std::string_view keyword, std::string_view name) const override;
    const const_wkt_object_node* child(std::string_view keyword) const override;
    const const_wkt_object_node* child_with_value(std::string_view keyword,
                                                  std::string_view text) const override;

    const child_list& children() const { return children_; }
    const wkt_token& keyword_token() const { return keyword_; }

    // The tokens refer to the document, which must outlive them.
    void to_tokens(wkt_token_list& tokens) const;
    std::string to_string(bool pretty) const;
    wkt_object to_wkt_object() const;

    // Tolerant comparison as the mutable tree's, except that keywords compare exactly, token kinds must
    // agree and numbers may differ by 1e-6 itself.
    bool equals(const const_wkt_object_node& other, bool strict) const;
    bool operator==(const const_wkt_object_node& other) const;
    bool operator!=(const const_wkt_object_node& other) const { return !(*this == other); }

protected:
    void swap_node(const_wkt_object_node& other) noexcept;

private:
    friend class const_wkt_object;

    const wkt_token* value_token(size_t index) const;

    wkt_token keyword_;
    const wkt_token* values_begin_ = nullptr;
    const wkt_token* values_end_ = nullptr;
    child_list children_;
};

class const_wkt_object : public const_wkt_object_node
{
public:
    explicit const_wkt_object(const std::string& text);
    const_wkt_object(const const_wkt_object& other);
    const_wkt_object(const_wkt_object&& other) noexcept;
    const_wkt_object& operator=(const_wkt_object other) noexcept;
    ~const_wkt_object() override = default;

    bool is_container() const override { return true; }
    // Status, keyword count and depth of the text; a failed status leaves the document without nodes.
    const wkt_lexer& lexer() const { return lexer_; }

private:
    const_wkt_object();
    void swap(const_wkt_object& other) noexcept;
    void build();
    size_t build_node(const_wkt_object_node& node, size_t position);

    wkt_lexer lexer_;
    // On the heap so that the tokens keep referring to it when the document moves.
    std::unique_ptr<std::string> text_;
    wkt_token_list tokens_;
    // Allocated once at the keyword count, so nodes never move while linked.
    std::unique_ptr<const_wkt_object_node[]> nodes_;
    size_t node_count_ = 0;
    size_t node_capacity_ = 0;
};

} // namespace Vek::geo2::wkt
