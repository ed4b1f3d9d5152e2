/*
 * Builds, refills, compares and rescales the endpoint values that conversion steps hand to each
 * other. The longer constructors and assign overloads delegate to the shorter ones, so type and
 * tolerance are in place before store marks a value as defined. Values move between items through
 * set_value, which leaves the name behind: the receiver keeps its own name while taking over
 * index, type and tolerance.
 */
#include "geo2/operations/positions/position_item.h"

#include "core/text/NumberConversions.h"

#include <cmath>
#include <utility>

namespace Vek::geo2
{
position_item::position_item(std::string name_text, coordinate_type_t type_word)
    : name(std::move(name_text)), type(type_word), tolerance(tolerance_for(type_word))
{
}

position_item::position_item(std::string name_text, coordinate_type_t type_word, const point3& value)
    : position_item(std::move(name_text), type_word)
{
    store(value);
}

position_item::position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word)
    : position_item(std::move(name_text), type_word)
{
    index = index_value;
}

position_item::position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                             const point3& value)
    : position_item(std::move(name_text), index_value, type_word)
{
    store(value);
}

position_item::position_item(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                             const point3& value, const point3& auxiliary_value)
    : position_item(std::move(name_text), index_value, type_word, value)
{
    auxiliary = auxiliary_value;
}

position_item& position_item::operator=(position_item&& other) noexcept
{
    if (this != &other)
    {
        // Only the name is moved. The source is left without a name but keeps its index, type and
        // value, as set_value copies.
        name = std::exchange(other.name, {});
        set_value(other);
    }
    return *this;
}

void position_item::assign(std::string name_text, coordinate_type_t type_word)
{
    clear_value();
    name = std::move(name_text);
    set_type(type_word);
}

void position_item::assign(std::string name_text, coordinate_type_t type_word, const point3& value)
{
    assign(std::move(name_text), type_word);
    store(value);
}

void position_item::assign(std::string name_text, int32_t index_value, coordinate_type_t type_word)
{
    assign(std::move(name_text), type_word);
    index = index_value;
}

void position_item::assign(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                           const point3& value)
{
    assign(std::move(name_text), index_value, type_word);
    store(value);
}

void position_item::assign(std::string name_text, int32_t index_value, coordinate_type_t type_word,
                           const point3& value, const point3& auxiliary_value)
{
    assign(std::move(name_text), index_value, type_word, value);
    auxiliary = auxiliary_value;
}

void position_item::set_value(const position_item& other)
{
    if (this == &other)
        return;
    index = other.index;
    type = other.type;
    coordinate = other.coordinate;
    auxiliary = other.auxiliary;
    validity = other.validity;
    tolerance = other.tolerance;
}

// Index, type, name and tolerance stay, so the item can still be matched as an endpoint once its
// value is gone.
void position_item::clear_value()
{
    coordinate = {};
    validity = validity::none;
}

void position_item::reset()
{
    index = -1;
    clear_value();
    type = 0;
    // With a tolerance of 0 is_near fails even for equal points, as its comparison is strict.
    tolerance = 0.0;
}

void position_item::set_type(coordinate_type_t type_word)
{
    type = type_word;
    tolerance = tolerance_for(type_word);
}

double position_item::tolerance_for(coordinate_type_t type_word)
{
    // The order of the tests decides for words with several unit bits: any (0xFFFF) gets the
    // length tolerance here. Words with none of the three bits, such as feet, reach the same value
    // at the end.
    if (type_word & coordinate_type::metres)
        return length_tolerance;
    if (type_word & coordinate_type::radians)
        return radian_tolerance;
    if (type_word & coordinate_type::degrees)
        return degree_tolerance;
    return length_tolerance;
}

bool position_item::matches_name(const std::string& name_text, coordinate_type_t type_word) const
{
    return types_match(type, type_word) && name == name_text;
}

bool position_item::matches_index(int32_t index_value, coordinate_type_t type_word) const
{
    return index == index_value && types_match(type, type_word);
}

bool position_item::same_reference(const position_item& other) const
{
    // Indexes decide only when both are set. If either is negative the names decide, even when the
    // other item has an index.
    if (index >= 0 && other.index >= 0)
        return index == other.index;
    return name == other.name;
}

bool position_item::convert_angle_unit(coordinate_type_t wanted_type)
{
    const bool to_radians = (wanted_type & coordinate_type::radians) && (type & coordinate_type::degrees);
    // Excluding to_radians keeps both directions from being chosen when the two words each carry
    // both angle bits.
    const bool to_degrees =
        !to_radians && (wanted_type & coordinate_type::degrees) && (type & coordinate_type::radians);
    if (to_radians || to_degrees)
    {
        const auto convert = [to_radians](double& v)
        { v = to_radians ? v / degrees_per_radian : v * degrees_per_radian; };
        // Only the first two components are angles; the height at index 2 keeps its unit of
        // length.
        for (size_t i = 0; i < 2; ++i)
        {
            convert(coordinate[i]);
            convert(auxiliary[i]);
        }
        // The tolerance changes unit with the value, so is_near stays equally strict: 8.993e-10
        // degrees / 57.29578 gives about 1.57e-11 radians.
        convert(tolerance);
        const coordinate_type_t from = to_radians ? coordinate_type::degrees : coordinate_type::radians;
        const coordinate_type_t to = to_radians ? coordinate_type::radians : coordinate_type::degrees;
        // Only the angle bit is exchanged: 0x0212 without 0x0200 is 0x0012, and with 0x0100 added
        // 0x0112, so the kind and height bits survive.
        type = static_cast<coordinate_type_t>((type & ~from) | to);
    }
    // Grad is not converted, so a grad item wanted in radians stays unchanged and gives false.
    return (type & 0xFF00) == (wanted_type & 0xFF00);
}

std::string position_item::text() const
{
    return "(" + FixedToString(coordinate[0], 15) + "," + FixedToString(coordinate[1], 15) + "," +
           FixedToString(coordinate[2], 15) + ")";
}
} // namespace Vek::geo2
