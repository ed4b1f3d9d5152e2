// A chain of transforms run in list order; it owns its members.
#pragma once

#include "geo2/operations/transforms/transform.h"

#include <concepts>
#include <memory>
#include <vector>

namespace Vek::geo2
{
using transform_list = std::vector<std::unique_ptr<transform>>;

class combine : public transform
{
public:
    combine() = default;
    // Takes the members as they are.
    explicit combine(transform_list owned_members) : members(std::move(owned_members)) {}
    // Clones every member of the list.
    explicit combine(const transform_list& list) { assign(list); }
    // Clones each transform given.
    template <std::derived_from<transform>... member_type>
    requires(sizeof...(member_type) >= 1) explicit combine(const member_type&... given)
    {
        (append_copy(given), ...);
    }
    combine(const combine& other) : transform(other) { assign(other.members); }
    combine& operator=(const combine& other);

    void assign(const transform_list& list);
    void clear() { members.clear(); }
    void append(std::unique_ptr<transform> member) { members.push_back(std::move(member)); }
    void append_copy(const transform& member) { members.push_back(member.clone()); }
    void insert(size_t position, std::unique_ptr<transform> member);
    void insert_copy(size_t position, const transform& member) { insert(position, member.clone()); }
    void erase(size_t position);
    // Turns the chain into its inverse in place.
    void invert();
    const transform_list& list() const { return members; }

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<combine>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override;
    coordinate_type_t target_type() const override;
    uint32_t tag() const override { return make_tag("comb"); }

private:
    transform_list members;
};
} // namespace Vek::geo2
