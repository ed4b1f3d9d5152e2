// Amplitude samples wider than 16 bits that a side-scan channel keeps instead of its 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class SamplesContainer
{
public:
    virtual ~SamplesContainer() = default;

    // New elements are 0.
    virtual void Resize(std::size_t count) = 0;
    virtual std::size_t GetCount() const = 0;
    // The index must lie below the count.
    virtual void SetAt(std::size_t index, double value) = 0;
    // 0 for an index outside the elements.
    virtual double GetAt(int64_t index) const = 0;
    virtual std::unique_ptr<SamplesContainer> Clone() const = 0;
    // The type tag, then the elements as 4-byte little-endian values; GetWriteSize bytes.
    virtual uint8_t* WriteTo(uint8_t* buffer) const = 0;
    virtual std::size_t GetWriteSize() const = 0;
    // 1 unsigned 32-bit, 2 float.
    virtual uint8_t GetTypeTag() const = 0;
    virtual std::size_t GetElementSize() const = 0;
};

// The element storage both amplitude kinds share; the final classes add the tag and the clone.
template <class T> class C6041SidescanAmplitude : public SamplesContainer
{
public:
    void Resize(std::size_t count) override { m_values.resize(count); }
    std::size_t GetCount() const override { return m_values.size(); }
    void SetAt(std::size_t index, double value) override { m_values[index] = static_cast<T>(value); }
    double GetAt(int64_t index) const override
    {
        return static_cast<uint64_t>(index) < m_values.size() ? static_cast<double>(m_values[index]) : 0.0;
    }
    uint8_t* WriteTo(uint8_t* buffer) const override;
    std::size_t GetWriteSize() const override { return 1 + sizeof(T) * m_values.size(); }
    std::size_t GetElementSize() const override { return sizeof(T); }

protected:
    C6041SidescanAmplitude() = default;
    explicit C6041SidescanAmplitude(std::span<const T> values) : m_values(values.begin(), values.end()) {}

    std::vector<T> m_values;
};

class C6041SidescanAmplitudeFloat : public C6041SidescanAmplitude<float>
{
public:
    explicit C6041SidescanAmplitudeFloat(std::span<const float> values) : C6041SidescanAmplitude(values) {}

    std::unique_ptr<SamplesContainer> Clone() const override;
    uint8_t GetTypeTag() const override { return 2; }
};

// Declared for sonars with unsigned 32-bit amplitudes, which no sonar of ours has: it cannot be built
// with samples, and constructing it raises std::logic_error "NOT IMPLEMENTED".
class C6041SidescanAmplitudeInt32 : public C6041SidescanAmplitude<uint32_t>
{
public:
    explicit C6041SidescanAmplitudeInt32(std::span<const uint32_t> values);

    std::unique_ptr<SamplesContainer> Clone() const override;
    uint8_t GetTypeTag() const override { return 1; }
};
