// The intensity time series of one multibeam beam around its bottom detection.
#pragma once

#include "platform/mfc/CWordArray.h"

#include <cstdint>
#include <span>

class CBeamImage
{
public:
    CBeamImage() = default;
    CBeamImage(const CBeamImage&) = default;
    CBeamImage& operator=(const CBeamImage&) = default;
    virtual ~CBeamImage() = default;

    // Sizes Samples to count and copies the first count values of the source when it holds that many;
    // false for a negative count. SampleCount stays as it is.
    bool SetSamples(int64_t count, std::span<const WORD> source);

    // Matches the beams of a ping by number.
    uint32_t BeamNumber = 0;
    // The samples run towards the transducer.
    uint32_t ReverseOrder = 0;
    // Index within Samples of the sample at the bottom detection.
    int32_t DetectIndex = 0;
    // Samples of the series in use.
    int32_t SampleCount = 0;
    // One-way range of the bottom detection, in samples.
    float Range = 0;
    // Carried from the ping's beam record.
    float BeamValue = 0;
    // Degrees, negative to port.
    float Angle = 0;
    CWordArray Samples;
};
