// Amplitude samples wider than 16 bits that a side-scan channel keeps instead of its 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Ranges of the statistics: lo and hi are the smaller and larger of the two indices. A hi of 0 or past the
// last element means lo to the last element; a hi equal to lo means that one element; an empty range gives 0.
class SamplesContainer
{
public:
    virtual ~SamplesContainer() = default;

    // New elements are 0.
    virtual void Resize(std::size_t count) = 0;
    virtual std::size_t GetCount() const = 0;
    virtual void ResizeZeroFill(std::size_t count) = 0;
    virtual void Fill(double value) = 0;
    // Raises std::out_of_range for an index not below the count.
    virtual void SetAt(std::size_t index, double value) = 0;
    // 0 for an index outside the elements.
    virtual double GetAt(int64_t index) const = 0;
    // The largest element, at least 0.
    virtual double GetMaximum(int64_t a, int64_t b) const = 0;
    // As GetMaximum; when an element exceeds 0, index takes the first position of the result.
    virtual double GetMaximumWithIndex(int64_t& index, int64_t a, int64_t b) const = 0;
    virtual double GetMinimum(int64_t a, int64_t b) const = 0;
    // Summed in the element type.
    virtual double GetMean(int64_t a, int64_t b) const = 0;
    // Results beyond the element type's range become its largest or smallest value.
    virtual void Scale(double factor) = 0;
    virtual void AddOffset(double offset) = 0;
    virtual void Reverse() = 0;
    virtual std::unique_ptr<SamplesContainer> Clone() const = 0;
    // The type tag, then the elements as 4-byte little-endian values; GetWriteSize bytes.
    virtual uint8_t* WriteTo(uint8_t* buffer) const = 0;
    virtual void InsertAtFront(double value, std::size_t count) = 0;
    virtual std::size_t GetWriteSize() const = 0;
    // 1 unsigned 32-bit, 2 float.
    virtual uint8_t GetTypeTag() const = 0;
    virtual std::size_t GetElementSize() const = 0;
    virtual std::span<const std::byte> GetRawData() const = 0;
    // count elements read off the line through the old ones, the first and last kept; false, changing
    // nothing, for a count below 2.
    virtual bool Resample(std::size_t count) = 0;
};

// The element storage both amplitude kinds share; the final classes add the tag and the clone.
template <class T> class C6041SidescanAmplitude : public SamplesContainer
{
public:
    void Resize(std::size_t count) override { m_values.resize(count); }
    std::size_t GetCount() const override { return m_values.size(); }
    void ResizeZeroFill(std::size_t count) override { m_values.resize(count, T{}); }
    void Fill(double value) override;
    void SetAt(std::size_t index, double value) override;
    double GetAt(int64_t index) const override
    {
        return static_cast<uint64_t>(index) < m_values.size() ? static_cast<double>(m_values[index]) : 0.0;
    }
    double GetMaximum(int64_t a, int64_t b) const override;
    double GetMaximumWithIndex(int64_t& index, int64_t a, int64_t b) const override;
    double GetMinimum(int64_t a, int64_t b) const override;
    double GetMean(int64_t a, int64_t b) const override;
    void Scale(double factor) override;
    void AddOffset(double offset) override;
    void Reverse() override;
    uint8_t* WriteTo(uint8_t* buffer) const override;
    void InsertAtFront(double value, std::size_t count) override;
    std::size_t GetWriteSize() const override { return 1 + sizeof(T) * m_values.size(); }
    std::size_t GetElementSize() const override { return sizeof(T); }
    std::span<const std::byte> GetRawData() const override { return std::as_bytes(std::span(m_values)); }
    bool Resample(std::size_t count) override;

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

// For sonars that deliver unsigned 32-bit amplitudes.
class C6041SidescanAmplitudeInt32 : public C6041SidescanAmplitude<uint32_t>
{
public:
    explicit C6041SidescanAmplitudeInt32(std::span<const uint32_t> values) : C6041SidescanAmplitude(values) {}

    std::unique_ptr<SamplesContainer> Clone() const override;
    uint8_t GetTypeTag() const override { return 1; }
};
