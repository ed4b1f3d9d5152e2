/*
 * Keeps samples in a fixed ring and derives a second difference from the newest three, so an
 * answer depends on the calls before it.
 */
#include "decoders/SlopeChangeHistory.h"

#include <cmath>

std::optional<double> CSlopeChangeHistory::Add(double value, double time)
{
    if (!std::isfinite(value) || !std::isfinite(time))
        return std::nullopt;
    m_samples[m_next] = Sample{value, time};
    m_next = (m_next + 1) % kCapacity;
    if (m_count < kCapacity)
        ++m_count;
    if (m_count < 3)
        return std::nullopt;
    const Sample& first = Back(2);
    const Sample& second = Back(1);
    const Sample& third = Back(0);
    const double earlierSpan = second.time - first.time;
    const double laterSpan = third.time - second.time;
    const double midpointSpan = (third.time - first.time) / 2.0;
    // Times 0, 1, 0 have nonzero spans but share a midpoint, so all three are tested.
    if (earlierSpan == 0.0 || laterSpan == 0.0 || midpointSpan == 0.0)
        return std::nullopt;
    // Values 0, 1, 4 at times 0, 1, 2 have slopes 1 and 3 with midpoints 1 apart, giving 2.
    const double change =
        ((third.value - second.value) / laterSpan - (second.value - first.value) / earlierSpan) /
        midpointSpan;
    if (!std::isfinite(change))
        return std::nullopt;
    return change;
}
