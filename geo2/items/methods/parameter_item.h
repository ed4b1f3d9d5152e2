// A mix-in for definitions whose parameters are numbered: which of them hold values, their kinds of unit,
// their text forms, and the announcement of a change to the owning definition.
//
// ID is the owner's enumeration of parameter ids; its last enumerator, count, is the number of ids. The
// owner keeps the values in its own typed fields; a setter stores the value and then marks the id.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>

namespace Vek::geo2
{
template <class ID> class parameter_item
{
public:
    static constexpr int32_t parameter_count = static_cast<int32_t>(ID::count);

    virtual ~parameter_item() = default;

    // The numeric value of a parameter, 0 for ids without one.
    virtual double value(ID id) const = 0;
    virtual void set_value(ID id, double value, bool announce) = 0;
    // Ids whose unit kind is a length, angle or scale are parsed as numbers and passed to set_value.
    virtual void set_text(ID id, const std::string& text, bool announce) = 0;
    virtual bool has_value(ID id) const { return in_range(id) && value_flags[index(id)]; }
    virtual std::string text(ID id) const = 0;
    // 0 none, 1 length, 2 angle, 3 scale, 4 time; 11 to 14 are the extended forms of these.
    virtual int32_t kind(ID id) const = 0;
    virtual bool is_length(ID id) const { return kind(id) % 10 == 1; }
    virtual bool is_angle(ID id) const { return kind(id) % 10 == 2; }
    virtual bool is_scale(ID id) const { return kind(id) % 10 == 3; }
    virtual bool is_time(ID id) const { return kind(id) % 10 == 4; }
    virtual bool is_extended_kind(ID id) const { return kind(id) > 10; }
    // Run after a change of the parameters.
    virtual void update() = 0;
    virtual void changed(ID id)
    {
        if (in_range(id))
            update();
    }
    // Whether a change of this id is announced.
    virtual bool affects(ID id) const = 0;

    // Marks each of the ids that is in range; when announcing and any of them is announced, reports a
    // change of the highest. For setters that change several parameters at once.
    void mark_set(ID first, ID second, ID third, bool announce)
    {
        for (ID id : {first, second, third})
            if (in_range(id))
                value_flags.set(index(id));
        if (announce && (affects(first) || affects(second) || affects(third)))
            changed(std::max({first, second, third}));
    }

protected:
    parameter_item() = default;
    parameter_item(const parameter_item&) = default;
    parameter_item& operator=(const parameter_item&) = default;

    // The same for one id.
    void mark_set(ID id, bool announce)
    {
        if (in_range(id))
            value_flags.set(index(id));
        if (announce && affects(id))
            changed(id);
    }

    std::bitset<parameter_count> value_flags;

private:
    static int32_t index(ID id) { return static_cast<int32_t>(id); }
    static bool in_range(ID id) { return index(id) >= 0 && index(id) < parameter_count; }
};
} // namespace Vek::geo2
