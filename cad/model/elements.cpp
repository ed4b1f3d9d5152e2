/*
 * Walks, extends and queries the element tree. A group's accept goes depth first through its
 * children in stored order, between enter and leave, and the add methods share one helper that
 * hands the new element to the group.
 */
#include "cad/model/elements.h"

namespace Vek::cad
{
namespace
{
template <class V> double squared_gap(const V& a, const V& b)
{
    double sum = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    if constexpr (requires { a.z; })
        sum += (a.z - b.z) * (a.z - b.z);
    return sum;
}

// The list must not be empty, which is_closed checks first; a single point meets itself.
template <class V> bool ends_meet(const std::vector<V>& points)
{
    // The limit applies to the squared distance: a gap of 0.00005 gives 2.5e-9 and meets, 0.001
    // gives 1e-6 and does not.
    return points.front() == points.back() || squared_gap(points.front(), points.back()) < 1e-8;
}

template <class E> E& appended(boost::ptr_vector<primitive>& children)
{
    auto element = std::make_unique<E>();
    // Stays valid as the container grows, since that moves only pointers.
    E& added = *element;
    children.push_back(element.release());
    return added;
}
} // namespace

bool primitive::has_text(uint32_t key, const std::string& value) const
{
    const auto found = text_attributes.find(key);
    return found != text_attributes.end() && found->second == value;
}

void group::accept(visitor& v) const
{
    if (!v.enter(*this))
        return;
    for (const primitive& child : children)
        child.accept(v);
    v.leave(*this);
}

void group::accept(modifying_visitor& v)
{
    if (!v.enter(*this))
        return;
    for (primitive& child : children)
        child.accept(v);
    v.leave(*this);
}

point_3d& group::add_point_3d()
{
    return appended<point_3d>(children);
}

group& group::add_group()
{
    return appended<group>(children);
}

line& group::add_line()
{
    return appended<line>(children);
}

triangle_mesh& group::add_triangle_mesh()
{
    return appended<triangle_mesh>(children);
}

// Pieces are tested one by one, so two open pieces that only together form a loop give false.
bool line::is_closed() const
{
    for (const geom::primitive& piece : pieces)
    {
        if (const auto* plane = dynamic_cast<const geom::line*>(&piece); plane && !plane->points.empty())
        {
            if (ends_meet(plane->points))
                return true;
        }
        else if (const auto* spatial = dynamic_cast<const geom::line_3d*>(&piece);
                 spatial && !spatial->points.empty() && ends_meet(spatial->points))
            return true;
    }
    return false;
}
} // namespace Vek::cad
