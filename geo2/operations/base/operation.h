// The runtime conversion step: one edge between two coordinate endpoints that converts forward and in
// reverse, keeps its last input and result in its endpoint items and answers a repeated input from them.
#pragma once

#include "geo2/operations/base/operation_owner.h"
#include "geo2/operations/errors/error_policy.h"
#include "geo2/operations/positions/position_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
namespace operation_kind
{
inline constexpr int32_t null_transformation = 0;
inline constexpr int32_t geodetic_datum = 1;
inline constexpr int32_t vertical_datum = 2;
inline constexpr int32_t engineering_datum = 3;
inline constexpr int32_t transformation_matrix = 4;
inline constexpr int32_t transformation_poly = 5;
inline constexpr int32_t transformation_grid = 6;
inline constexpr int32_t transformation_geo = 7;
inline constexpr int32_t map_projection = 8;
inline constexpr int32_t grid_position = 9;
inline constexpr int32_t grid_height = 10;
inline constexpr int32_t tin_position = 11;
inline constexpr int32_t tin_height = 12;
inline constexpr int32_t fixed_shift = 13;
inline constexpr int32_t norway_offshore = 14;
} // namespace operation_kind

using node_list = std::vector<int32_t>;

class operation
{
public:
    operation(coordinate_type_t source_type, coordinate_type_t target_type, std::string source_name,
              std::string target_name, int32_t kind_code);
    operation(const operation& other);
    operation& operator=(const operation& other);
    virtual ~operation();

    // Releases what the concrete operation holds.
    virtual void clear() = 0;
    virtual std::unique_ptr<operation> clone() const = 0;

    // Stores a value in the endpoints it matches; whether the target matched.
    virtual bool set_position(const position_item& item);
    virtual bool set_position_by_index(const point3& value, int32_t datum_index, coordinate_type_t type);
    virtual bool set_position_by_name(const point3& value, const std::string& datum_name,
                                      coordinate_type_t type);
    // The stored value of the matching endpoint, computed from the other one when needed; throws
    // undefined_result when neither holds a value or the computation gives none.
    virtual point3 get_position(int32_t datum_index, coordinate_type_t type);
    virtual point3 get_position_by_name(const std::string& datum_name, coordinate_type_t type);
    virtual void set_owner(operation_owner* new_owner);

    virtual operation* find(int32_t kind_code, coordinate_type_t type, int32_t datum_index);
    virtual operation* find_by_name(int32_t kind_code, coordinate_type_t type, const std::string& datum_name);
    virtual operation* find_position(coordinate_type_t type, int32_t datum_index);
    virtual operation* find_position_by_name(coordinate_type_t type, const std::string& datum_name);
    virtual operation* find_node(int32_t node);
    virtual operation* find_by_kind_index(int32_t kind_code, int32_t datum_index);
    // Whether the two share an endpoint.
    virtual bool connects(const operation* other) const;
    // Numbers the endpoints n and n + 1; the next free number.
    virtual int32_t number_nodes(int32_t n);
    virtual size_t collect_nodes(int32_t datum_index, coordinate_type_t type, node_list& nodes) const;
    virtual size_t collect_nodes_by_name(const std::string& datum_name, coordinate_type_t type,
                                         node_list& nodes) const;
    // Forward from the source, reverse from the target, else the item itself.
    virtual const position_item& convert(const position_item& item);
    virtual bool convert_from_node(position_item& item, int32_t n, int32_t datum_index,
                                   coordinate_type_t type);
    virtual bool convert_from_node_by_name(position_item& item, int32_t n, const std::string& datum_name,
                                           coordinate_type_t type);
    virtual const position_item& forward(const position_item& input) = 0;
    virtual bool convert_to_node(position_item& item, int32_t n, int32_t datum_index, coordinate_type_t type);
    virtual bool convert_to_node_by_name(position_item& item, int32_t n, const std::string& datum_name,
                                         coordinate_type_t type);
    virtual const position_item& reverse(const position_item& input) = 0;
    virtual bool has_defined_position(int32_t datum_index, coordinate_type_t type) const;
    virtual bool has_defined_position_by_name(const std::string& datum_name, coordinate_type_t type) const;
    virtual bool has_any_defined_position() const;
    virtual bool has_position(int32_t datum_index, coordinate_type_t type) const;
    virtual bool has_position_by_name(const std::string& datum_name, coordinate_type_t type) const;
    virtual void clear_positions();
    virtual size_t defined_nodes(node_list& nodes) const;
    virtual const position_item& defined_position(int32_t datum_index, coordinate_type_t type) const;
    // False only when the stored result belongs to this input: the reuse test.
    virtual bool source_differs(const point3& value) const;
    virtual bool target_differs(const point3& value) const;
    virtual bool outside_coverage(const point3& value, coordinate_type_t type) const;
    virtual bool inside_coverage(const point3& value, coordinate_type_t type) const;
    virtual void set_name(const std::string& datum_name);
    virtual void set_index(int32_t datum_index);
    virtual void set_names(const std::string& source_name, const std::string& target_name, bool swap);
    virtual void set_indices(int32_t source_index, int32_t target_index, bool swap);
    virtual bool source_identified() const;
    virtual bool target_identified() const;
    virtual bool matches_source(const position_item& item) const;
    virtual bool matches_target(const position_item& item) const;
    virtual bool same_endpoint(const position_item& a, const position_item& b) const;
    virtual bool compatible(position_item& item, const position_item& wanted);
    virtual bool compatible_flags(position_item& item, const position_item& wanted);
    // Brings the item into the geographic (or geocentric) form of the wanted datum through the owner's
    // geodetic datum operation; false when there is none.
    virtual bool derive_by_reverse(position_item& item, const position_item& wanted);
    virtual bool derive_by_forward(position_item& item, const position_item& wanted);

    // The source index when it has one, else the target's, else -1.
    int32_t index() const;
    // The source name when not empty, else the target's.
    const std::string& name() const;
    static std::string kind_name(int32_t kind_code);
    const position_item& defined_source() const;
    const position_item& defined_target() const;
    // The owner's policy unless it is not set, else this operation's.
    point3 apply_error_policy(const point3& value, bool height_only) const;
    point3 apply_input_policy(const point3& value, bool height_only) const;
    operation* owner_find(int32_t kind_code, coordinate_type_t type, int32_t datum_index) const;
    operation* owner_find_by_name(int32_t kind_code, coordinate_type_t type,
                                  const std::string& datum_name) const;
    operation* owner_find_position(coordinate_type_t type, int32_t datum_index) const;
    operation* owner_find_position_by_name(coordinate_type_t type, const std::string& datum_name) const;
    operation* owner_find_by_kind(int32_t kind_code, int32_t datum_index) const;

    int32_t kind;
    operation_owner* owner = nullptr;
    int32_t first_node = -1;
    int32_t second_node = -1;
    position_item source;
    position_item target;
    position_item first_scratch;
    position_item second_scratch;
    error_policy calculation_policy{policy_mode::pass_through};
    error_policy input_policy{policy_mode::pass_through};
    // How often a repeated input was answered from the stored result without computing.
    uint64_t reused_results = 0;

protected:
    // The conversion protocol every concrete forward follows: an input of another endpoint goes through the
    // input policy and is stored rejected; a repeated input is answered from the stored target; otherwise
    // the input is stored and compute gives the target. Reverse is the mirror image. The input is stored
    // only once compute has answered: an input it refused, stored beside the target of the one before,
    // would be answered with that target when it came again.
    template <class compute_step>
    const position_item& run_forward(const position_item& input, compute_step&& compute)
    {
        if (const position_item* answered = screen_input(input, true))
            return *answered;
        const point3 result = compute(input.coordinate);
        source.store(input.coordinate, input.validity);
        target.store(result, input.validity);
        return target;
    }

    template <class compute_step>
    const position_item& run_reverse(const position_item& input, compute_step&& compute)
    {
        if (const position_item* answered = screen_input(input, false))
            return *answered;
        const point3 result = compute(input.coordinate);
        target.store(input.coordinate, input.validity);
        source.store(result, input.validity);
        return source;
    }

    // The first two steps of the protocol, forward from the source or in reverse from the target: a foreign
    // input is answered by the input policy, a repeated one by the stored result; null when the input is to
    // be computed.
    const position_item* screen_input(const position_item& input, bool forward_step);
    // Stores the input policy's answer for a foreign input in the endpoint, marked rejected, and returns it.
    const position_item& reject_input(const position_item& input, position_item& endpoint);
    // Drops the stored values so that the next input is computed anew: for setters that change the
    // computation.
    void forget_results() { clear_positions(); }

private:
    bool derive(position_item& item, const position_item& wanted, coordinate_type_t kind_bit,
                bool forward_step);
    bool convert_at_node(position_item& item, bool skip, int32_t datum_index, coordinate_type_t type);
    bool convert_at_node_by_name(position_item& item, bool skip, const std::string& datum_name,
                                 coordinate_type_t type);
    point3 read_position(bool source_matches, bool target_matches);
};
} // namespace Vek::geo2
