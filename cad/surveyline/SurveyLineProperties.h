// The describing fields of a planned survey line, apart from its geometry.
#pragma once

#include <cstdint>
#include <string>

namespace Vek
{

struct SurveyLineProperties
{
    // Bit values of flags.
    static constexpr int32_t kDefaultBit = 1;
    static constexpr int32_t kNegateOffsets = 2;
    static constexpr int32_t kKpGrowing = 4;
    static constexpr int32_t kAlwaysFullSearch = 8;
    static constexpr int32_t kKpTrueDistance = 4096;
    static constexpr int32_t kKpScaled = 8192;
    static constexpr int32_t kKpScaleHeld = 16384;
    static constexpr int32_t kDefaultFlags = kDefaultBit | kKpGrowing | kAlwaysFullSearch;

    int32_t version = 5;
    // Where the line comes from, such as the file it was read from.
    std::string firstText;
    // The line's name.
    std::string secondText;
    // 0 point, 1 single section, 2 several sections.
    int32_t lineType = 1;
    int32_t firstNumber = 0;
    int32_t secondNumber = 0;
    int32_t flags = kDefaultFlags;
    // Metres of line around the current section that a tracked search looks at.
    double trackingWindow = 10.0;
};

} // namespace Vek
