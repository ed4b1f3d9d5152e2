/*
 * Keeps the beams of one multibeam ping and gives them ranges, angles and a display scale. Ranges
 * are held in samples at the image's SampleRate, so the methods that bring in ranges convert them,
 * and the two assigning methods set the rate first if it is still 0. PingNumber must be in place
 * before AssignFromPing, which refuses a different ping. Matching by beam number can leave beams
 * with a range of 0, and InterpolateMissingBeams takes that value as its mark for a gap, so it
 * belongs after the assignment.
 */
#include "obs/sidescan/CMBEImage.h"

#include "database/blockfile/ByteReader.h"
#include "obs/sidescan/FiniteFloat.h"
#include "platform/mfc/CException.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

using Vek::database::ByteReader;

namespace
{
// Assigns entry i to beam i when there is one entry per beam; otherwise each beam takes the entry of its
// beam number (the last of equal numbers), and a beam without one loses its angle and range.
template <class NumberOf, class Assign>
void AssignByPositionOrNumber(std::vector<std::unique_ptr<CBeamImage>>& beams, std::size_t count,
                              NumberOf numberOf, Assign assign)
{
    // With equal counts the beam numbers are not looked at, even if they differ.
    if (count == beams.size())
    {
        for (std::size_t i = 0; i < count; ++i)
            assign(*beams[i], i);
        return;
    }
    std::unordered_map<uint32_t, std::size_t> indexOf;
    for (std::size_t i = 0; i < count; ++i)
        indexOf.insert_or_assign(numberOf(i), i);
    for (const auto& beam : beams)
    {
        const auto found = indexOf.find(beam->BeamNumber);
        if (found != indexOf.end())
            assign(*beam, found->second);
        else
        {
            // A range of 0 marks the beam as missing for InterpolateMissingBeams. BeamValue is
            // left as it was.
            beam->Angle = 0;
            beam->Range = 0;
        }
    }
}
} // namespace

void CMBEImage::Clear()
{
    PingNumber = 0;
    Scale = 1.0;
    Offset = 0;
    SampleRate = 0;
    SoundVelocity = 0;
    ValueMode = 0;
    Reserved = 0;
    while (!Beams.empty())
        Beams.pop_back();
}

bool CMBEImage::SetBeamCount(int64_t count)
{
    if (count < 0)
        return false;
    const auto wanted = static_cast<std::size_t>(count);
    // Shrinking drops beams from the end; the beams that stay keep their contents.
    while (Beams.size() > wanted)
        Beams.pop_back();
    Beams.reserve(wanted);
    while (Beams.size() < wanted)
        Beams.push_back(std::make_unique<CBeamImage>());
    return Beams.size() == wanted;
}

CBeamImage& CMBEImage::GetBeam(std::size_t index)
{
    if (index >= Beams.size())
        throw CInvalidArgException();
    return *Beams[index];
}

const CBeamImage& CMBEImage::GetBeam(std::size_t index) const
{
    if (index >= Beams.size())
        throw CInvalidArgException();
    return *Beams[index];
}

void CMBEImage::Copy(const CMBEImage& other)
{
    if (this == &other)
        return;
    PingNumber = other.PingNumber;
    SampleRate = other.SampleRate;
    SoundVelocity = other.SoundVelocity;
    Scale = other.Scale;
    Offset = other.Offset;
    ValueMode = other.ValueMode;
    Reserved = other.Reserved;
    // The count is matched first so that each index below exists on both sides. Beams already
    // present are overwritten in place rather than replaced, so references to those that remain
    // stay valid.
    SetBeamCount(static_cast<int64_t>(other.Beams.size()));
    for (std::size_t i = 0; i < Beams.size(); ++i)
        *Beams[i] = *other.Beams[i];
}

void CMBEImage::Append(const CMBEImage& other)
{
    // Taken before the loop, so appending an image to itself doubles it instead of running on as
    // the vector grows.
    const std::size_t count = other.Beams.size();
    // A range in samples of an image without a rate cannot be brought to another rate.
    const bool rescale = SampleRate != other.SampleRate && SampleRate != 0 && other.SampleRate != 0;
    Beams.reserve(Beams.size() + count);
    for (std::size_t i = 0; i < count; ++i)
    {
        auto beam = std::make_unique<CBeamImage>(*other.Beams[i]);
        // The range keeps its travel time: 500 samples at a rate of 10000 become 1000 at 20000.
        if (rescale)
            beam->Range = FiniteFloat(beam->Range * (SampleRate / other.SampleRate));
        Beams.push_back(std::move(beam));
    }
}

void CMBEImage::SetScale(double outputLow, double outputHigh, double inputLow, double inputHigh)
{
    // Equal inputs would divide by zero in Scale, and equal outputs would make Scale 0 and divide
    // by it in Offset.
    if (inputLow == inputHigh || outputLow == outputHigh)
    {
        Scale = 1.0;
        Offset = 0;
        return;
    }
    Scale = (outputHigh - outputLow) / (inputHigh - inputLow);
    // ToDisplayValue adds Offset before it multiplies, so outputLow is divided by Scale here.
    // Inputs 100 to 300 and outputs 10 to 110 give Scale 0.5 and Offset -80: raw 100 becomes 20 *
    // 0.5 = 10 and raw 300 becomes 110.
    Offset = outputLow / Scale - inputLow;
}

double CMBEImage::ToDisplayValue(WORD raw) const
{
    const double value = (raw + Offset) * Scale;
    // Decibels of nothing (or of less, after an offset) read as those of the smallest step.
    const double level = value > 0 ? value : 1.0;
    // Full scale reads as 0 dB, and a level of 1 as about -72 dB in mode 1 and -96 dB in mode 2.
    // The linear mode returns the value without the floor, so it can be 0 or negative.
    switch (ValueMode)
    {
    case 1:
        return 20.0 * std::log10(level / 4095.0);
    case 2:
        return 20.0 * std::log10(level / 65535.0);
    default:
        return value;
    }
}

void CMBEImage::GetBounds(double& minimumRange, double& maximumRange, double& minimumAngle,
                          double& maximumAngle) const
{
    minimumRange = maximumRange = minimumAngle = maximumAngle = 0;
    if (Beams.empty())
        return;
    // Seeded from the first beam, because starting at 0 would pull 0 into the bounds of beams that
    // all lie on one side of it.
    minimumRange = maximumRange = Beams.front()->Range;
    minimumAngle = maximumAngle = Beams.front()->Angle;
    for (const auto& beam : Beams)
    {
        minimumRange = std::min<double>(minimumRange, beam->Range);
        maximumRange = std::max<double>(maximumRange, beam->Range);
        minimumAngle = std::min<double>(minimumAngle, beam->Angle);
        maximumAngle = std::max<double>(maximumAngle, beam->Angle);
    }
}

bool CMBEImage::HasRangesAndAngles() const
{
    return std::any_of(Beams.begin(), Beams.end(), [](const auto& beam) { return beam->Range != 0; }) &&
           HasAngles();
}

bool CMBEImage::HasAngles() const
{
    return std::any_of(Beams.begin(), Beams.end(), [](const auto& beam) { return beam->Angle != 0; });
}

bool CMBEImage::AssignAnglesAndRanges(std::span<const double> angles, std::span<const double> rangesM,
                                      std::span<const uint32_t> beamNumbers)
{
    if (SoundVelocity == 0 || rangesM.size() != angles.size() || beamNumbers.size() != angles.size())
        return false;
    // A nominal rate of 1 keeps the products below from all becoming 0, which would read as
    // missing ranges.
    if (SampleRate == 0)
        SampleRate = 1;
    // Two-way travel: a range in metres is this many samples.
    const double samplesPerMetre = SampleRate / SoundVelocity;
    AssignByPositionOrNumber(
        Beams, angles.size(), [&](std::size_t i) { return beamNumbers[i]; },
        [&](CBeamImage& beam, std::size_t i)
        {
            beam.Angle = FiniteFloat(angles[i]);
            beam.Range = FiniteFloat(rangesM[i] * samplesPerMetre);
        });
    return true;
}

bool CMBEImage::AssignFromPing(std::span<const uint8_t> header, std::span<const uint8_t> beamRecords,
                               double angleOffsetDeg)
{
    const ByteReader head(header);
    if (!head.fits(0, PING_HEADER_SIZE))
        return false;
    const auto soundVelocity = head.get<double>(32);
    const auto pingRate = head.get<uint32_t>(68);
    const auto count = static_cast<std::size_t>(head.get<uint32_t>(76));
    const ByteReader records(beamRecords);
    // All refusals come before the first assignment, so a false result leaves the image unchanged.
    // Dividing the block's size, rather than multiplying the count, cannot overflow on a large
    // count.
    if (head.get<uint32_t>(72) != PingNumber || pingRate == 0 || !std::isfinite(soundVelocity) ||
        beamRecords.size() / PING_BEAM_SIZE < count)
        return false;
    SoundVelocity = soundVelocity;
    if (SampleRate == 0)
        SampleRate = pingRate;
    // Record ranges are in samples at the ping's rate. An image at 20000 with a ping at 10000
    // doubles them; an image that has just taken the ping's rate gets a ratio of 1.
    const double ratio = SampleRate / pingRate;
    AssignByPositionOrNumber(
        Beams, count, [&](std::size_t i) { return records.get<uint32_t>(i * PING_BEAM_SIZE + 44); },
        [&](CBeamImage& beam, std::size_t i)
        {
            const std::size_t at = i * PING_BEAM_SIZE;
            beam.Range = FiniteFloat(records.get<double>(at + 8) * ratio);
            beam.BeamValue = FiniteFloat(records.get<double>(at + 16));
            beam.Angle = FiniteFloat(records.get<double>(at + 24) + angleOffsetDeg);
        });
    return true;
}

void CMBEImage::InterpolateMissingBeams()
{
    // Index of the last beam with a range; optional because 0 is a valid index.
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < Beams.size(); ++i)
    {
        if (Beams[i]->Range == 0)
            continue;
        // Only gaps with a ranged beam on both sides are filled, so missing beams at either end of
        // the swath stay as they are.
        if (previous && i - *previous > 1)
        {
            const CBeamImage& low = *Beams[*previous];
            const CBeamImage& high = *Beams[i];
            const double span = static_cast<double>(i - *previous);
            for (std::size_t j = *previous + 1; j < i; ++j)
            {
                // Ranges of 100 at beam 2 and 160 at beam 5 give beam 3 t = 1/3 and 120, and beam
                // 4 t = 2/3 and 140. An angle the missing beam already had is overwritten.
                const double t = static_cast<double>(j - *previous) / span;
                Beams[j]->Range =
                    static_cast<float>(low.Range + (static_cast<double>(high.Range) - low.Range) * t);
                Beams[j]->Angle =
                    static_cast<float>(low.Angle + (static_cast<double>(high.Angle) - low.Angle) * t);
            }
        }
        previous = i;
    }
}
