// A tracked target (an AIS or radar target): an id, a kind, a position and a set of numbered attributes.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace Vek::Target
{
// The value kinds of an attribute, in this order: truth value, character, integer, double, text, pair of
// doubles (longitude and latitude for the position attribute).
using AttributeValue = std::variant<bool, char, int32_t, double, std::string, std::pair<double, double>>;

template <class Key> class CAttributes
{
public:
    class bad_attribute : public std::exception
    {
    public:
        explicit bad_attribute(Key id) : m_id(id) {}
        const char* what() const noexcept override { return "unknown attribute"; }
        Key id() const { return m_id; }

    private:
        Key m_id;
    };

    using Map = std::map<Key, AttributeValue>;

    bool Has(Key id) const { return m_values.contains(id); }
    // Throws bad_attribute when there is no attribute of that id.
    const AttributeValue& Get(Key id) const
    {
        const auto found = m_values.find(id);
        if (found == m_values.end())
            throw bad_attribute(id);
        return found->second;
    }
    // Adds the attribute or replaces its value, whatever its kind was.
    void Set(Key id, AttributeValue value) { m_values[id] = std::move(value); }
    void Remove(Key id) { m_values.erase(id); }
    std::size_t Count() const { return m_values.size(); }
    const Map& Values() const { return m_values; }

private:
    Map m_values;
};

class CTarget
{
public:
    // Outside any longitude and latitude: a target without a position of its own gets no position attribute.
    static constexpr double NO_POSITION = 501.0;

    CTarget() = default;
    CTarget(const CTarget&) = default;
    CTarget& operator=(const CTarget&) = default;
    virtual ~CTarget() = default;

    // The same target: id and kind agree.
    virtual bool operator==(const CTarget& other) const { return id == other.id && kind == other.kind; }
    virtual bool operator!=(const CTarget& other) const { return !(*this == other); }
    virtual std::unique_ptr<CTarget> Clone() const { return std::make_unique<CTarget>(*this); }
    // Takes every attribute of the other target, replacing those of the same id; with keepHeader false also
    // its id, kind, position and further fields.
    virtual void Merge(const CTarget& other, bool keepHeader);

    CAttributes<int> attributes;
    int32_t id = 0;
    // 12, 13 or 14.
    int32_t kind = 0;
    // Longitude and latitude, degrees.
    double x = NO_POSITION;
    double y = NO_POSITION;
    double further[3] = {0, 0, 0};
};
} // namespace Vek::Target
