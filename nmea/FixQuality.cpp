/*
 * Converts fix-quality numbers to texts and mode letters and back, does the same for
 * navigation-status letters, and decides which of two qualities is better. The quality number is
 * the index into both the text table and the letter string, so the two must keep the same order.
 * Input outside the tables falls back to a fixed text, letter or number.
 */
#include "nmea/FixQuality.h"

#include <cstring>

namespace
{
constexpr const char* kQualityTexts[] = {
    "Fix not available or invalid",    "GPS, SPS Mode, fix valid", "Differential, GPS SPS Mode, fix valid",
    "GPS, PPS Mode, fix valid",        "RTK, fixed integers",      "RTK, floating integers",
    "Estimated (dead reckoning) mode", "Manual input mode",        "Simulator mode",
};
constexpr char kModeLetters[] = "NADPRFEMS";
constexpr int kQualityCount = 9;

// Rank among the valid qualities, higher is better; 0 for an invalid one.
int Rank(int quality)
{
    switch (quality)
    {
    case 4:
        return 5;
    case 5:
        return 4;
    case 3:
        return 3;
    case 2:
        return 2;
    case 1:
        return 1;
    default:
        return 0;
    }
}
} // namespace

const char* GetFixQualityText(int quality)
{
    return quality >= 0 && quality < kQualityCount ? kQualityTexts[quality] : "Unknown quality indicator";
}

const char* GetModeQualityText(char mode)
{
    return GetFixQualityText(CharToMode(mode));
}

char ModeToChar(int quality)
{
    return quality >= 0 && quality < kQualityCount ? kModeLetters[quality] : 'N';
}

int CharToMode(char mode)
{
    // strchr also finds the terminating zero, so without this test '\0' would come back as 9, one
    // past the last quality.
    if (mode == 'N' || mode == '\0')
        return 0;
    const char* found = std::strchr(kModeLetters, mode);
    return found ? static_cast<int>(found - kModeLetters) : 0;
}

int CompareFixQuality(int a, int b)
{
    // Ranks are compared, not numbers: qualities 4 and 5 have ranks 5 and 4, so the result is 1
    // for a = 4.
    const int rankA = Rank(a);
    const int rankB = Rank(b);
    if (rankA == 0 && rankB == 0)
        return -1;
    if (rankA == rankB)
        return 0;
    return rankA > rankB ? 1 : 2;
}

int CharToNavStatus(char status)
{
    switch (status)
    {
    case 'S':
        return 0;
    case 'C':
        return 1;
    case 'U':
        return 2;
    default:
        return 3;
    }
}

char NavStatusToChar(int status)
{
    switch (status)
    {
    case 0:
        return 'S';
    case 1:
        return 'C';
    case 2:
        return 'U';
    default:
        return 'V';
    }
}
