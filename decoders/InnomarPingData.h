// The sub-bottom ping of an Innomar SES-2000 data message: its 512-byte header and its two channels of
// envelope samples.
#pragma once

#include "core/time/VEKTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vek::Decode::SBP
{
// One channel of a sub-bottom ping.
class IChannelData
{
public:
    virtual ~IChannelData() = default;
    // Seconds between samples.
    virtual float GetSampleInterval() const = 0;
    virtual size_t GetSampleCount() const = 0;
    virtual std::optional<uint32_t> GetFrequency() const = 0;
    virtual std::optional<uint16_t> GetChannelValue() const = 0;
    // Tenths of a centimetre.
    virtual std::optional<int64_t> GetDepth() const = 0;
    virtual std::optional<std::string> GetName() const = 0;
    virtual const std::vector<float>& GetSamples() const = 0;
};

// One sub-bottom ping of a profiler.
class IPingData
{
public:
    virtual ~IPingData() = default;
    virtual std::optional<int32_t> GetPressureMilli() const = 0;
    virtual CVEKTime GetTime() const = 0;
    virtual int GetChannelCount() const = 0;
    virtual const IChannelData& GetChannel(int index) const = 0;
    virtual std::optional<uint16_t> GetPingValue() const = 0;
};

class InnomarChannelData : public IChannelData
{
public:
    float GetSampleInterval() const override { return 1.0f / static_cast<float>(sampleRate); }
    size_t GetSampleCount() const override { return samples.size(); }
    std::optional<uint32_t> GetFrequency() const override { return frequency; }
    std::optional<uint16_t> GetChannelValue() const override { return value; }
    std::optional<int64_t> GetDepth() const override { return int64_t{depth} * 10; }
    std::optional<std::string> GetName() const override { return name; }
    const std::vector<float>& GetSamples() const override { return samples; }

    std::string name;
    uint32_t sampleRate = 0;
    uint32_t frequency = 0;
    uint16_t value = 0;
    // Centimetres, less the heave where the message says so.
    int64_t depth = 0;
    std::vector<float> samples;
};

class InnomarData : public IPingData
{
public:
    static constexpr size_t kHeaderLength = 512;

    // The ping of one whole message; throws std::runtime_error, with the reason, for a message that is
    // not an SES-2000 envelope message of two channels or whose samples it does not hold.
    static std::unique_ptr<InnomarData> Parse(std::span<const uint8_t> message);

    // Empty for a pressure that is not a number or beyond the 32-bit range.
    std::optional<int32_t> GetPressureMilli() const override;
    // Throws std::runtime_error when the date or time text holds no number where one is due.
    CVEKTime GetTime() const override;
    int GetChannelCount() const override { return 2; }
    // Throws std::runtime_error for an index other than 0 or 1.
    const IChannelData& GetChannel(int index) const override;
    std::optional<uint16_t> GetPingValue() const override;

    const std::array<uint8_t, kHeaderLength>& Header() const { return m_header; }

private:
    std::array<uint8_t, kHeaderLength> m_header{};
    std::array<InnomarChannelData, 2> m_channels;
};
} // namespace Vek::Decode::SBP
