// The small bases every geo2 definition item is assembled from: a name, an alias, an authority with its
// code, a status and an index. Members are public; moving an item leaves the source's texts empty.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Vek::geo2
{
using status_type_t = int32_t;

// The status the system gives items it inserted itself rather than the user.
inline constexpr status_type_t automatic_status = 11;

// The constructors and assignments are protected, so a bare named_item can be neither created nor
// assigned from outside, which also prevents slicing through base references. The public virtual
// destructor lets a derived item be deleted through a named_item pointer.
class named_item
{
public:
    virtual ~named_item() = default;

    std::string name;

protected:
    named_item() = default;
    explicit named_item(std::string name_text) : name(std::move(name_text)) {}
    named_item(const named_item&) = default;
    // A plain string move leaves the source valid but unspecified; exchanging with an empty string
    // guarantees that it ends up empty.
    named_item(named_item&& other) noexcept : name(std::exchange(other.name, {})) {}
    named_item& operator=(const named_item&) = default;
    named_item& operator=(named_item&& other) noexcept
    {
        if (this != &other)
            name = std::exchange(other.name, {});
        return *this;
    }
};

// An authority reference such as "EPSG" 7030; an empty name is no authority and -1 no code.
class authority : public named_item
{
public:
    authority() = default;
    authority(std::string authority_name, int32_t authority_code)
        : named_item(std::move(authority_name)), code(authority_code)
    {
    }
    authority(const authority&) = default;
    // Only the name is emptied in the source, the code is copied: after moving from "EPSG" 7030
    // the source holds an empty name with 7030 and does not equal a default authority.
    authority(authority&&) noexcept = default;
    authority& operator=(const authority&) = default;
    authority& operator=(authority&&) noexcept = default;

    // The same code and exactly the same name.
    bool operator==(const authority& other) const { return code == other.code && name == other.name; }

    int32_t code = -1;
};

class alias_item : public named_item
{
public:
    // Virtual so that a derived item can react to the change; code that writes the public alias
    // directly, as apply_world_area does, bypasses an override. Passing the item's own alias
    // changes nothing.
    virtual void set_alias(const std::string& text)
    {
        if (&text != &alias)
            alias = text;
    }

    std::string alias;

protected:
    alias_item() = default;
    alias_item(std::string name_text, std::string alias_text)
        : named_item(std::move(name_text)), alias(std::move(alias_text))
    {
    }
    alias_item(const alias_item&) = default;
    // The base constructor takes only the name out of other, so other.alias is still intact when
    // it is read afterwards.
    alias_item(alias_item&& other) noexcept
        : named_item(std::move(other)), alias(std::exchange(other.alias, {}))
    {
    }
    alias_item& operator=(const alias_item&) = default;
    alias_item& operator=(alias_item&& other) noexcept
    {
        if (this != &other)
        {
            // Moves just the name; the alias of other is untouched until the next line takes it.
            named_item::operator=(std::move(other));
            alias = std::exchange(other.alias, {});
        }
        return *this;
    }
};

// A mix-in holding one authority.
class authorized_item
{
public:
    virtual ~authorized_item() = default;

    // The type is written with its namespace because the member has the same name and hides it,
    // here and in the member functions of derived classes.
    geo2::authority authority;

protected:
    authorized_item() = default;
    explicit authorized_item(geo2::authority value) : authority(std::move(value)) {}
    authorized_item(const authorized_item&) = default;
    authorized_item(authorized_item&&) noexcept = default;
    authorized_item& operator=(const authorized_item&) = default;
    authorized_item& operator=(authorized_item&&) noexcept = default;
};

// Only the alias_item side derives from named_item, so name is unambiguous: it is the item's own
// name, while the authority's is authority.name.
class authorized_alias_item : public alias_item, public authorized_item
{
public:
    authorized_alias_item() = default;
    // The authority stays at its default, an empty name and code -1.
    authorized_alias_item(std::string name_text, std::string alias_text)
        : alias_item(std::move(name_text), std::move(alias_text))
    {
    }
    authorized_alias_item(std::string name_text, std::string alias_text, geo2::authority value)
        : alias_item(std::move(name_text), std::move(alias_text)), authorized_item(std::move(value))
    {
    }
    authorized_alias_item(const authorized_alias_item&) = default;
    authorized_alias_item(authorized_alias_item&&) noexcept = default;
    authorized_alias_item& operator=(const authorized_alias_item&) = default;
    authorized_alias_item& operator=(authorized_alias_item&&) noexcept = default;
};

// The status type must be comparable with 0 and with automatic_status.
template <class status_type> class status_item : public named_item
{
public:
    virtual void set_status(status_type value) { status = value; }
    // Zero, the initial value, and negative values mean no status; an automatic item, with 11,
    // does have one.
    virtual bool has_status() const { return status > 0; }
    virtual bool is_automatic() const { return status == automatic_status; }

    status_type status{};

protected:
    status_item() = default;
    explicit status_item(std::string name_text) : named_item(std::move(name_text)) {}
    status_item(const status_item&) = default;
    // The source loses its name but keeps its status, so a moved-from automatic item still answers
    // true to is_automatic.
    status_item(status_item&&) noexcept = default;
    status_item& operator=(const status_item&) = default;
    status_item& operator=(status_item&&) noexcept = default;
};

class authorized_status_item : public status_item<status_type_t>, public authorized_item
{
public:
    // The empty default argument makes this the default constructor too; explicit keeps a bare
    // string from converting silently into an item.
    explicit authorized_status_item(std::string name_text = {}) : status_item(std::move(name_text)) {}
    authorized_status_item(const authorized_status_item&) = default;
    authorized_status_item(authorized_status_item&&) noexcept = default;
    authorized_status_item& operator=(const authorized_status_item&) = default;
    authorized_status_item& operator=(authorized_status_item&&) noexcept = default;
};

class index_item : public named_item
{
public:
    virtual void set_index(int32_t value) { index = value; }

    // Starts at -1, which keeps an index never set apart from index 0.
    int32_t index = -1;

protected:
    index_item() = default;
    index_item(const index_item&) = default;
    // The index is copied, so the source keeps it while its name is emptied.
    index_item(index_item&&) noexcept = default;
    index_item& operator=(const index_item&) = default;
    index_item& operator=(index_item&&) noexcept = default;
};

// A reference to a datum by name, index and authority.
class authorized_index_item : public index_item, public authorized_item
{
public:
    // No constructor takes values: the name, index and authority are filled in afterwards, through
    // the public members or set_index.
    authorized_index_item() = default;
    authorized_index_item(const authorized_index_item&) = default;
    authorized_index_item(authorized_index_item&&) noexcept = default;
    authorized_index_item& operator=(const authorized_index_item&) = default;
    authorized_index_item& operator=(authorized_index_item&&) noexcept = default;
};
} // namespace Vek::geo2
