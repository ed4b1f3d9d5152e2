/*
 * Implements amplitude arrays of float or uint32_t behind methods that take and return double.
 * Values set, scaled, offset or inserted pass through ToElement, which clamps them to the element
 * type, and the statistics share RangeOf to turn two indices into an inclusive range. Resample
 * instead interpolates between existing elements and replaces the array.
 */
#include "obs/sidescan/SamplesContainer.h"

#include "obs/sidescan/InterpolateMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace
{
// A value of the element type: floats round, unsigned values truncate, and what lies outside the type's
// range takes its nearest end rather than an undefined conversion.
template <class T> T ToElement(double value)
{
    // NaN is handled first for floats, because the negated comparison below is true for it and
    // would return the lowest value. For uint32_t that path turns NaN into 0; 5.9 becomes 5 and
    // -3.7 becomes 0.
    if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(value))
            return std::numeric_limits<T>::quiet_NaN();
    constexpr double largest = std::numeric_limits<T>::max();
    constexpr double smallest = std::numeric_limits<T>::lowest();
    if (!(value >= smallest))
        return std::numeric_limits<T>::lowest();
    if (value > largest)
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

struct Range
{
    std::size_t first;
    std::size_t last;
    // A range of one index named twice, read directly.
    bool single;
};

// The range of the statistics; none when it holds no element.
std::optional<Range> RangeOf(int64_t a, int64_t b, std::size_t n)
{
    const auto lo = static_cast<uint64_t>(std::min(a, b));
    const auto hi = static_cast<uint64_t>(std::max(a, b));
    // An upper index of 0 or past the end means up to the last element. With n = 10, (0, 0) covers
    // 0 to 9, (3, 20) covers 3 to 9, and (4, 4) is single.
    if (hi == 0 || hi >= n)
    {
        // Also catches an empty array, for which n - 1 would wrap.
        if (lo >= n)
            return std::nullopt;
        return Range{lo, n - 1, false};
    }
    return Range{lo, hi, hi == lo};
}
} // namespace

template <class T> void C6041SidescanAmplitude<T>::Fill(double value)
{
    std::fill(m_values.begin(), m_values.end(), ToElement<T>(value));
}

template <class T> void C6041SidescanAmplitude<T>::SetAt(std::size_t index, double value)
{
    // An index past the end throws std::out_of_range.
    m_values.at(index) = ToElement<T>(value);
}

template <class T> double C6041SidescanAmplitude<T>::GetMaximum(int64_t a, int64_t b) const
{
    int64_t unused = 0;
    return GetMaximumWithIndex(unused, a, b);
}

// The index is written only in the search loop, so the caller must initialise it: an empty range
// or a single index leaves it as passed. Of equal maxima the first is reported.
template <class T>
double C6041SidescanAmplitude<T>::GetMaximumWithIndex(int64_t& index, int64_t a, int64_t b) const
{
    const auto range = RangeOf(a, b, m_values.size());
    if (!range)
        return 0.0;
    if (range->single)
        return static_cast<double>(m_values[range->first]);
    T largest{};
    for (std::size_t k = range->first; k <= range->last; ++k)
        if (m_values[k] > largest)
        {
            largest = m_values[k];
            index = static_cast<int64_t>(k);
        }
    return static_cast<double>(largest);
}

template <class T> double C6041SidescanAmplitude<T>::GetMinimum(int64_t a, int64_t b) const
{
    const auto range = RangeOf(a, b, m_values.size());
    if (!range)
        return 0.0;
    const auto begin = m_values.begin() + static_cast<std::ptrdiff_t>(range->first);
    // One past the last element, since the range includes its end.
    return static_cast<double>(
        *std::min_element(begin, m_values.begin() + static_cast<std::ptrdiff_t>(range->last) + 1));
}

template <class T> double C6041SidescanAmplitude<T>::GetMean(int64_t a, int64_t b) const
{
    const auto range = RangeOf(a, b, m_values.size());
    if (!range)
        return 0.0;
    if (range->single)
        return static_cast<double>(m_values[range->first]);
    T sum{};
    for (std::size_t k = range->first; k <= range->last; ++k)
        sum = static_cast<T>(sum + m_values[k]);
    return static_cast<double>(sum) / static_cast<double>(range->last - range->first + 1);
}

template <class T> void C6041SidescanAmplitude<T>::Scale(double factor)
{
    // For uint32_t each call truncates, so scaling by 0.25 and then by 4 turns 10 into 2 and then
    // 8.
    for (T& value : m_values)
        value = ToElement<T>(static_cast<double>(value) * factor);
}

template <class T> void C6041SidescanAmplitude<T>::AddOffset(double offset)
{
    // For uint32_t the result stops at 0: 5 with an offset of -8 gives 0, and adding 8 again does
    // not restore it.
    for (T& value : m_values)
        value = ToElement<T>(static_cast<double>(value) + offset);
}

template <class T> void C6041SidescanAmplitude<T>::Reverse()
{
    std::reverse(m_values.begin(), m_values.end());
}

// Writes one type byte and then the elements as they lie in memory, without a count. The caller
// must provide 1 + sizeof(T) * size bytes, 13 for three floats, and gets the position after them.
template <class T> uint8_t* C6041SidescanAmplitude<T>::WriteTo(uint8_t* buffer) const
{
    *buffer++ = GetTypeTag();
    if (!m_values.empty())
        std::memcpy(buffer, m_values.data(), sizeof(T) * m_values.size());
    return buffer + sizeof(T) * m_values.size();
}

template <class T> void C6041SidescanAmplitude<T>::InsertAtFront(double value, std::size_t count)
{
    m_values.insert(m_values.begin(), count, ToElement<T>(value));
}

// Stretches or thins the array to count elements, keeping the first and last. An empty array stays
// empty and still returns true.
template <class T> bool C6041SidescanAmplitude<T>::Resample(std::size_t count)
{
    if (count < 2)
        return false;
    const std::size_t n = m_values.size();
    if (n == 0 || count == n)
        return true;
    if (count == 2)
    {
        m_values = {m_values.front(), m_values.back()};
        return true;
    }
    Vek::interpolate_map<float, T> line;
    // Keys arrive in rising order, so the end hint spares a search for each insertion.
    for (std::size_t k = 0; k < n; ++k)
        line.emplace_hint(line.end(), static_cast<float>(k), m_values[k]);
    // Spreads the positions from the first key to the last: 5 elements to 3 give a step of 2 and
    // positions 0, 2 and 4. A single element gives a step of 0 and is repeated.
    const float step = static_cast<float>(n - 1) / static_cast<float>(count - 1);
    std::vector<T> resampled(count);
    // Positions accumulate in single precision and so drift off the last key: the last element is kept as
    // it is.
    float x = 0.0F;
    for (T& value : resampled)
    {
        value = line.interpolate(x);
        x += step;
    }
    resampled.back() = m_values.back();
    m_values = std::move(resampled);
    return true;
}

// The member definitions are in this source file, so an element type used elsewhere needs its
// instantiation here.
template class C6041SidescanAmplitude<float>;
template class C6041SidescanAmplitude<uint32_t>;

// The copy has its own elements and belongs to the caller.
std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeFloat::Clone() const
{
    return std::make_unique<C6041SidescanAmplitudeFloat>(m_values);
}

std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeInt32::Clone() const
{
    return std::make_unique<C6041SidescanAmplitudeInt32>(m_values);
}
