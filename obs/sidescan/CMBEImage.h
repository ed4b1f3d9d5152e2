// The beam intensity time series of one multibeam ping, the source of side-scan lines built from snippets.
#pragma once

#include "obs/sidescan/CBeamImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CMBEImage
{
public:
    // Bytes of the multibeam ping header and of each beam record that AssignFromPing reads.
    static constexpr std::size_t PING_HEADER_SIZE = 80;
    static constexpr std::size_t PING_BEAM_SIZE = 48;

    CMBEImage() { Clear(); }
    CMBEImage(const CMBEImage&) = delete;
    CMBEImage& operator=(const CMBEImage&) = delete;
    virtual ~CMBEImage() { Clear(); }

    // Settings back to their defaults and no beams.
    void Clear();
    // New beams are empty; false for a negative count.
    bool SetBeamCount(int64_t count);
    std::size_t GetBeamCount() const { return Beams.size(); }
    // Raises CInvalidArgException for an index outside the beams.
    CBeamImage& GetBeam(std::size_t index);
    const CBeamImage& GetBeam(std::size_t index) const;

    // The other's settings and a copy of each of its beams.
    void Copy(const CMBEImage& other);
    // Copies of the other's beams after these; their ranges are brought to this image's sample rate when
    // both images have one.
    void Append(const CMBEImage& other);

    // Display values map inputLow to outputLow and inputHigh to outputHigh; an empty input or output
    // interval gives the identity.
    void SetScale(double outputLow, double outputHigh, double inputLow, double inputHigh);
    // The scaled value, in decibels of full scale for the decibel modes.
    double ToDisplayValue(WORD raw) const;

    // The extremes of the beams' ranges and angles; all 0 without beams.
    void GetBounds(double& minimumRange, double& maximumRange, double& minimumAngle,
                   double& maximumAngle) const;
    // Some beam has a range and some beam has an angle.
    bool HasRangesAndAngles() const;
    bool HasAngles() const;

    // Angles in degrees and ranges in metres, by position when there is one per beam, else matched by beam
    // number (beams without a match get 0). False, changing nothing, without a sound velocity or for arrays
    // of different lengths.
    bool AssignAnglesAndRanges(std::span<const double> angles, std::span<const double> rangesM,
                               std::span<const uint32_t> beamNumbers);
    // Angles (plus the offset), ranges and beam values from a multibeam ping header and its beam records,
    // by position when the counts agree, else by beam number. False, changing nothing, for another ping
    // number, a header or record block shorter than its count, or a ping without a sample rate or a finite
    // sound velocity. Values that are not finite become 0.
    bool AssignFromPing(std::span<const uint8_t> header, std::span<const uint8_t> beamRecords,
                        double angleOffsetDeg);
    // Beams without a range between two with one take range and angle on the line between those two.
    void InterpolateMissingBeams();

    std::vector<std::unique_ptr<CBeamImage>> Beams;
    double Scale = 1.0;
    double Offset = 0;
    uint32_t PingNumber = 0;
    // Samples per second of the series.
    double SampleRate = 0;
    // m/s.
    double SoundVelocity = 0;
    // 0 linear, 1 decibels of a 12-bit range, 2 decibels of a 16-bit range.
    uint32_t ValueMode = 0;
    uint32_t Reserved = 0;
};
