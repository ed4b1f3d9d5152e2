/*
 * Checks and reads the driver's command line in two separate passes over the same words.
 * CommandLineError returns the reason for the first word it refuses, and ParseCommandLine turns
 * the words into an sDrvOptions without refusing any. The check belongs first, since the reading
 * pass takes an unknown word for a number. The passes share no result, so a new option has to be
 * taught to both.
 */
#include "driver/DrvOptions.h"

#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace
{
constexpr std::string_view kLogLevelOption = "--log-level";
// Has to agree with the comparisons in ParseCommandLine: a name added only here passes the check
// but is then read as a number and sets Value to 0.
constexpr std::string_view kSwitches[] = {"PPS", "NOCS", "ACTIVE", "GPS_ONLY", "NO_INTERPOL", "SS3D"};

bool IsWholeNumber(std::string_view text, long long& value)
{
    // from_chars stops at the first character that is no digit, so "12abc" fails on the end test;
    // a number beyond long long fails on the error. A leading minus is accepted, a leading plus or
    // space is not.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool IsSwitch(std::string word)
{
    // toupper is undefined for negative values other than EOF, hence the detour through unsigned
    // char.
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view name : kSwitches)
        if (word == name)
            return true;
    return false;
}

std::string SwitchList()
{
    std::string text;
    for (const std::string_view name : kSwitches)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}
} // namespace

namespace Vek::driver
{
std::string CommandLineError(int argc, const char* const* argv)
{
    bool keywordSeen = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view word = argv[i] ? argv[i] : "";
        long long number = 0;
        if (word == kLogLevelOption)
        {
            // The order of the tests matters: IsWholeNumber fills number before its range is
            // tested, and the index test keeps the read inside argv.
            if (i + 1 >= argc || !IsWholeNumber(argv[i + 1], number) || number < 0 || number > 4)
                return "--log-level needs a level from 0 (errors only) to 4 (everything)";
            // Skips the level, which would otherwise be checked again as a word of its own.
            ++i;
            continue;
        }
        if (IsWholeNumber(word, number) || IsSwitch(std::string(word)))
            continue;
        std::string why;
        if (FindDecodableKeyword(word, why))
        {
            keywordSeen = true;
            continue;
        }
        // After the keyword a word is a switch: a misspelt one is named as such, with the switches.
        if (keywordSeen && IsNoKeyword(why))
            return "\"" + std::string(word) + "\": unknown switch (the switches are " + SwitchList() + ")";
        return "\"" + std::string(word) + "\": " + why;
    }
    return {};
}

sDrvOptions ParseCommandLine(int argc, const char* const* argv)
{
    sDrvOptions options;
    for (int i = 1; i < argc; ++i)
    {
        std::string word = argv[i] ? argv[i] : "";
        if (word == kLogLevelOption && i + 1 < argc)
        {
            // Moves i onto the level as it reads it, so the level does not also end up in Value.
            options.LogLevel = static_cast<int32_t>(std::strtol(argv[++i], nullptr, 10));
            continue;
        }
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A decoder type of 0 means no keyword, so the word goes on to the switches and at last to
        // the number. Each keyword overwrites Type, which lets the last one win.
        if (const int32_t type = DecoderTypeOfKeyword(word))
            options.Type = type;
        else if (word == "PPS")
            options.UseTimeTag = true;
        else if (word == "NOCS")
            options.IgnoreChecksum = true;
        else if (word == "ACTIVE")
            options.Interrogate = true;
        else if (word == "GPS_ONLY")
            options.GPSOnlyMsg = true;
        else if (word == "NO_INTERPOL")
            options.NoInterpolation = true;
        else if (word == "SS3D")
            options.Options[""] = word;
        else
            // atoi's reading; a number beyond 32 bits keeps its low bits instead of being undefined.
            options.Value = static_cast<int32_t>(std::strtoll(word.c_str(), nullptr, 10));
    }
    return options;
}
} // namespace Vek::driver
