/*
 * Turns one channel into its binary record and back, and replaces its amplitudes. In both layouts
 * a 24-byte head comes first; version 1 follows it directly with 16-bit samples, while version 2
 * puts an encoding tag before them and can carry the 4-byte values of Amplitudes instead.
 * GetWriteSize sets the length that Write demands of its buffer and returns, so a change to the
 * layout has to be made in both and in Read. Second samples come last, and nothing in the record
 * tells whether they are there: HasSecondSamples must be set before Read is called.
 */
#include "obs/sidescan/C6041SideScanChannelData.h"

#include "database/blockfile/ByteReader.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <vector>

IMPLEMENT_DYNAMIC(C6041SideScanChannelData, CObject)

using Vek::database::ByteReader;
using Vek::database::PutBytes;

namespace
{
// n values of the array, then zeros up to n when the array holds fewer.
template <class Array> uint8_t* PutSamples(uint8_t* out, const Array& array, std::size_t n)
{
    const std::size_t have = std::min(n, static_cast<std::size_t>(array.GetSize()));
    for (std::size_t k = 0; k < n; ++k, out += 2)
    {
        using Value = std::remove_cvref_t<decltype(array[0])>;
        // The padding has the array's own element type, so it is as wide as a real sample and
        // matches the step of 2.
        PutBytes(out, k < have ? array[static_cast<INT_PTR>(k)] : Value{});
    }
    return out;
}

// n 4-byte values from offset on.
template <class T> std::vector<T> GetValues(const ByteReader& reader, std::size_t offset, std::size_t n)
{
    std::vector<T> values(n);
    for (std::size_t k = 0; k < n; ++k)
        values[k] = reader.get<T>(offset + 4 * k);
    return values;
}

// Sizing the array to n also drops what a longer earlier record left in it. The elements must be 2
// bytes wide.
template <class Array>
void GetSamples(const ByteReader& reader, std::size_t offset, Array& array, std::size_t n)
{
    using Value = std::remove_cvref_t<decltype(array[0])>;
    array.SetSize(static_cast<INT_PTR>(n));
    for (std::size_t k = 0; k < n; ++k)
        array[static_cast<INT_PTR>(k)] = reader.get<Value>(offset + 2 * k);
}
} // namespace

uint16_t C6041SideScanChannelData::RecordSampleCount(int version) const
{
    // Version 1 cannot carry the container, so it states SampleCount even when Amplitudes is
    // present. The cap keeps the cast from wrapping: 70000 elements would otherwise be stated as
    // 4464.
    if (version == 2 && Amplitudes)
        return static_cast<uint16_t>(std::min(Amplitudes->GetCount(), MAX_SAMPLES));
    return SampleCount;
}

std::size_t C6041SideScanChannelData::GetWriteSize(int version, bool secondSamples) const
{
    if (version != 1 && version != 2)
        return 0;
    const std::size_t n = RecordSampleCount(version);
    std::size_t size = HEAD_SIZE + 2 * n;
    // The tag costs one byte: 100 plain samples take 24 + 200 + 1 = 225 bytes here and 224 in
    // version 1. A container's own size stands for everything between the head and the second
    // samples.
    if (version == 2)
        size = Amplitudes ? HEAD_SIZE + Amplitudes->GetWriteSize() : size + 1;
    if (secondSamples)
        size += 2 * n;
    return size;
}

std::size_t C6041SideScanChannelData::Write(std::span<uint8_t> buffer, int version) const
{
    const std::size_t size = GetWriteSize(version);
    // A container above MAX_SAMPLES is refused in either version, because the 16-bit count in the
    // head could not state its length.
    if (size == 0 || buffer.size() < size || (Amplitudes && Amplitudes->GetCount() > MAX_SAMPLES))
        return 0;
    uint8_t* out = buffer.data();
    PutBytes(out, Number);
    PutBytes(out + 2, RecordSampleCount(version));
    PutBytes(out + 4, DelayUs);
    PutBytes(out + 8, DurationUs);
    PutBytes(out + 12, ValueA);
    PutBytes(out + 16, RangeM);
    PutBytes(out + 20, ValueB);
    out += HEAD_SIZE;
    if (version == 2 && Amplitudes)
        out = Amplitudes->WriteTo(out);
    else
    {
        if (version == 2)
            *out++ = 0;
        // The head has already stated SampleCount, so exactly that many values must follow: with a
        // count of 100 and 80 stored samples, 20 zeros are added.
        out = PutSamples(out, Samples, SampleCount);
    }
    if (HasSecondSamples)
        PutSamples(out, SecondSamples, RecordSampleCount(version));
    return size;
}

std::size_t C6041SideScanChannelData::Read(std::span<const uint8_t> bytes, int version)
{
    if (version != 1 && version != 2)
        return 0;
    const ByteReader reader(bytes);
    const auto n = reader.get<uint16_t>(2);
    std::size_t offset = HEAD_SIZE;
    uint8_t tag = 0;
    if (version == 2)
    {
        tag = reader.u8(HEAD_SIZE);
        if (tag > 2)
            throw std::out_of_range("side-scan channel record with an unknown sample encoding");
        offset += 1;
    }
    const std::size_t sampleBytes = (tag == 0 ? 2u : 4u) * n;
    // The whole length is checked before any member is assigned, so a rejected record leaves the
    // channel as it was. With tag 1, 100 samples and second samples, 400 + 200 bytes must fit from
    // offset 25.
    if (!reader.fits(offset, sampleBytes + (HasSecondSamples ? 2u * n : 0u)))
        throw std::out_of_range("side-scan channel record runs past its block");
    Number = reader.get<uint16_t>(0);
    SampleCount = n;
    DelayUs = reader.get<uint32_t>(4);
    DurationUs = reader.get<uint32_t>(8);
    ValueA = reader.get<float>(12);
    RangeM = reader.get<float>(16);
    ValueB = reader.get<float>(20);
    // Tags 1 and 2 fill Amplitudes and leave Samples untouched; the accessors look at Amplitudes
    // first.
    if (tag == 0)
    {
        // The samples just read are the channel's samples from now on, not those of an older container.
        Amplitudes.reset();
        GetSamples(reader, offset, Samples, n);
    }
    else if (tag == 1)
        Amplitudes = std::make_unique<C6041SidescanAmplitudeInt32>(GetValues<uint32_t>(reader, offset, n));
    else
        Amplitudes = std::make_unique<C6041SidescanAmplitudeFloat>(GetValues<float>(reader, offset, n));
    offset += sampleBytes;
    if (HasSecondSamples)
    {
        GetSamples(reader, offset, SecondSamples, n);
        offset += 2u * n;
    }
    else
        SecondSamples.RemoveAll();
    return offset;
}

namespace
{
// The first MAX_SAMPLES values into the container the channel has, else into a new one of that kind.
template <class Container, class T>
void SetAmplitudes(std::unique_ptr<SamplesContainer>& amplitudes, std::span<const T> values)
{
    values = values.first(std::min(values.size(), C6041SideScanChannelData::MAX_SAMPLES));
    if (!amplitudes)
    {
        amplitudes = std::make_unique<Container>(values);
        return;
    }
    // An existing container keeps its kind whichever setter is called, and only its length is
    // adapted before the values go in by index. SampleCount is not changed here.
    if (amplitudes->GetCount() != values.size())
        amplitudes->Resize(values.size());
    // A double holds every float and every 32-bit integer exactly, so the conversion itself loses
    // nothing.
    for (std::size_t k = 0; k < values.size(); ++k)
        amplitudes->SetAt(k, static_cast<double>(values[k]));
}
} // namespace

void C6041SideScanChannelData::SetSamplesFloat(std::span<const float> values)
{
    SetAmplitudes<C6041SidescanAmplitudeFloat>(Amplitudes, values);
}

void C6041SideScanChannelData::SetSamplesInt32(std::span<const uint32_t> values)
{
    SetAmplitudes<C6041SidescanAmplitudeInt32>(Amplitudes, values);
}
