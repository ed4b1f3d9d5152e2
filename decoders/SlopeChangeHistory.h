// The last eleven (value, time) samples of a quantity and the change of its slope over the last three.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

class CSlopeChangeHistory
{
public:
    static constexpr size_t kCapacity = 11;

    // Adds the sample, the oldest of a full history dropped, and gives the change of slope over the last
    // three samples: the difference of their two successive slopes divided by the time between the slopes'
    // midpoints, in value units per time unit squared. No answer before three samples, for a sample whose
    // value or time is not finite (it is not kept), or for times that leave a slope undefined.
    std::optional<double> Add(double value, double time);

    size_t Count() const { return m_count; }

private:
    struct Sample
    {
        double value = 0.0;
        double time = 0.0;
    };
    // The i-th sample from the newest (0) back.
    const Sample& Back(size_t i) const { return m_samples[(m_next + kCapacity - 1 - i) % kCapacity]; }

    std::array<Sample, kCapacity> m_samples{};
    size_t m_next = 0;
    size_t m_count = 0;
};
