// The last copy of every Septentrio SBF block type the decoder keeps, each as it stood in the stream
// (header included), and the solver of the horizontal error ellipse.
#pragma once

#include "navmath/CSymmetricEigen.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vek::decoders::sbf
{
// The block numbers the decoder keeps or reads.
enum BlockNumber : uint16_t
{
    kDopV2 = 4001,
    kPvtGeodeticV2 = 4007,
    kReceiverStatusV2 = 4014,
    kBaseVectorGeod = 4028,
    kPvtGeodetic = 5904,
    kPosCovGeodetic = 5906,
    kDop = 5909,
    kReceiverStatus = 5913,
    kReceiverTime = 5914,
    kDiffCorrIn = 5919,
    kAttEuler = 5938,
    kAttCovEuler = 5939,
    kBaseLink = 5948,
    kBaseStation = 5949,
    kBaseLine = 5950,
};

// The marker of an absent value in f32 and f64 fields.
inline constexpr double kDoNotUse = -2e10;
inline constexpr float kDoNotUseF32 = -2e10f;

struct SbfBlockStore
{
    std::array<uint8_t, 80> pvtGeodetic{};
    std::array<uint8_t, 88> pvtGeodeticV2{};
    std::array<uint8_t, 56> posCovGeodetic{};
    // DOP and DOP_V2 share it.
    std::array<uint8_t, 32> dop{};
    std::array<uint8_t, 44> attEuler{};
    std::array<uint8_t, 40> attCovEuler{};
    std::array<uint8_t, 24> receiverTime{};
    std::array<uint8_t, 28> receiverStatus{};
    // The fixed part of ReceiverStatus_V2 and its sub-blocks.
    std::array<uint8_t, 32> receiverStatusV2{};
    std::vector<uint32_t> receiverStatusSubBlocks;
    // The fixed part of BaseVectorGeod and its sub-blocks.
    std::array<uint8_t, 16> baseVectorGeod{};
    std::vector<std::array<uint8_t, 52>> baseVectorSubBlocks;
    std::array<uint8_t, 40> baseLine{};
    std::array<uint8_t, 36> baseLink{};
    std::array<uint8_t, 44> baseStation{};
    std::array<uint8_t, 1048> diffCorrIn{};
    CSymmetricEigen ellipse;
};
} // namespace Vek::decoders::sbf
