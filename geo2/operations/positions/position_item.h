// One endpoint of a conversion step (datum, kind of coordinates, units) and, once set or computed, its
// value with a validity mark and the comparison tolerance of its units.
#pragma once

#include "geo2/operations/positions/coordinate_types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Vek::geo2
{
class position_item
{
public:
    position_item() = default;
    position_item(std::string name_text, coordinate_type_t type_word);
    position_item(std::string name_text, coordinate_type_t type_word, const point3& value);
    position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word);
    position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                  const point3& value);
    position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                  const point3& value, const point3& auxiliary_value);
    position_item(const position_item&) = default;
    position_item& operator=(const position_item&) = default;
    position_item& operator=(position_item&& other) noexcept;
    virtual ~position_item() = default;

    // Re-initialisation in place: the value is cleared first; the forms without an index keep it.
    void assign(std::string name_text, coordinate_type_t type_word);
    void assign(std::string name_text, coordinate_type_t type_word, const point3& value);
    void assign(std::string name_text, int32_t index_value, coordinate_type_t type_word);
    void assign(std::string name_text, int32_t index_value, coordinate_type_t type_word, const point3& value);
    void assign(std::string name_text, int32_t index_value, coordinate_type_t type_word, const point3& value,
                const point3& auxiliary_value);

    // Everything but the name.
    void set_value(const position_item& other);
    // Stores a value as defined; the given invalid marks stay with it. Inline, as every step of every
    // conversion stores its ends.
    void store(const point3& value, validity_t marks = validity::none)
    {
        coordinate = value;
        validity = static_cast<validity_t>(validity::defined | (marks & validity::invalid_marks));
    }
    void clear_value();
    void reset();
    void set_type(coordinate_type_t type_word);

    bool is_defined() const { return validity >= 1 && validity <= 255; }
    // Each component strictly within the tolerance.
    bool is_near(const point3& value) const { return is_near_scaled(value, 1.0); }
    bool is_near_scaled(const point3& value, double factor) const
    {
        const double limit = tolerance * std::max(factor, 1.0);
        for (size_t i = 0; i < 3; ++i)
            if (!(std::fabs(value[i] - coordinate[i]) < limit))
                return false;
        return true;
    }

    // The endpoint test of the operations: by index when both have one, else by name; the types equal
    // or either one any.
    bool matches(const position_item& other) const;
    bool matches_name(const std::string& name_text, coordinate_type_t type_word) const;
    bool matches_index(int32_t index_value, coordinate_type_t type_word) const;
    bool same_reference(const position_item& other) const;
    bool has_name(const std::string& name_text) const { return name == name_text; }
    bool has_index(int32_t index_value) const { return index == index_value; }

    // Radians to degrees or back for a geographic value; whether the unit byte now equals the wanted one.
    bool convert_angle_unit(coordinate_type_t wanted_type);

    std::string text() const;

    // The comparison tolerance a value of this type gets.
    static double tolerance_for(coordinate_type_t type_word);

    std::string name;
    int32_t index = -1;
    coordinate_type_t type = 0;
    point3 coordinate{};
    point3 auxiliary{};
    validity_t validity = validity::none;
    double tolerance = 0.0;
};

// Either type any, or equal.
inline bool types_match(coordinate_type_t a, coordinate_type_t b)
{
    return a == b || a == coordinate_type::any || b == coordinate_type::any;
}

// Inline, as every conversion step screens its input with it.
inline bool position_item::matches(const position_item& other) const
{
    if (index >= 0 && other.index >= 0)
        return index == other.index && types_match(type, other.type);
    return types_match(type, other.type) && name == other.name;
}
} // namespace Vek::geo2
