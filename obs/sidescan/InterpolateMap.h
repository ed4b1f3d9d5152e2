// A sorted map whose values can be queried between its keys, linearly interpolated in single precision.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Vek
{
template <class K, class V, class Compare = std::less<K>,
          class Allocator = std::allocator<std::pair<const K, V>>>
class interpolate_map : public std::map<K, V, Compare, Allocator>
{
public:
    class empty_error : public std::runtime_error
    {
    public:
        empty_error() : std::runtime_error("cannot query empty interpolate_map") {}
    };

    using std::map<K, V, Compare, Allocator>::map;

    // The value of the nearest key outside the keys' span, else the line between the two keys around x.
    V interpolate(const K& x) const
    {
        if (this->empty())
            throw empty_error();
        const auto after = this->lower_bound(x);
        if (after == this->begin())
            return after->second;
        if (after == this->end())
            return std::prev(after)->second;
        if (!this->key_comp()(x, after->first))
            return after->second;
        const auto before = std::prev(after);
        const float t =
            static_cast<float>(x - before->first) / static_cast<float>(after->first - before->first);
        // Weighted rather than stepped from the lower value, so that a small value beside a large one is not
        // lost to the large one's rounding.
        const float result =
            static_cast<float>(before->second) * (1.0F - t) + static_cast<float>(after->second) * t;
        if constexpr (std::is_integral_v<V>)
        {
            // A float just above the largest value would not convert.
            if (!(result >= 0.0F))
                return 0;
            if (result >= static_cast<float>(std::numeric_limits<V>::max()))
                return std::numeric_limits<V>::max();
        }
        return static_cast<V>(result);
    }
};
} // namespace Vek
