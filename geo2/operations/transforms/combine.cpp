/*
 * Runs a list of transforms as one, feeding each result to the next member, and inverts the whole
 * by inverting the members and their order.
 */
#include "geo2/operations/transforms/combine.h"

#include <algorithm>

namespace Vek::geo2
{
combine& combine::operator=(const combine& other)
{
    if (this != &other)
        assign(other.members);
    return *this;
}

// Clones go into a separate list first, so passing this chain's own list works and a clone that
// throws leaves the old members in place.
void combine::assign(const transform_list& list)
{
    transform_list copies;
    copies.reserve(list.size());
    for (const auto& member : list)
        copies.push_back(member->clone());
    members = std::move(copies);
}

// A position past the end appends.
void combine::insert(size_t position, std::unique_ptr<transform> member)
{
    members.insert(members.begin() + static_cast<std::ptrdiff_t>(std::min(position, members.size())),
                   std::move(member));
}

void combine::erase(size_t position)
{
    if (position < members.size())
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(position));
}

void combine::invert()
{
    for (auto& member : members)
        member = member->inverse();
    // Undoing A then B means undoing B first, so the inverted members must also swap order.
    std::reverse(members.begin(), members.end());
}

point3 combine::apply(const point3& input) const
{
    point3 value = input;
    for (const auto& member : members)
        value = member->apply(value);
    return value;
}

std::unique_ptr<transform> combine::inverse() const
{
    auto result = std::make_unique<combine>(*this);
    result->invert();
    return result;
}

coordinate_type_t combine::source_type() const
{
    return members.empty() ? 0 : members.front()->source_type();
}

coordinate_type_t combine::target_type() const
{
    return members.empty() ? 0 : members.back()->target_type();
}
} // namespace Vek::geo2
