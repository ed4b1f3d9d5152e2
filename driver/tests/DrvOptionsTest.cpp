#include "driver/DrvOptions.h"

#include "driver/DecoderTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Vek::driver::ParseCommandLine;

sDrvOptions Parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "vek_sensor_driver");
    return ParseCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(DriverCommandLine, KeywordsSwitchesAndNumbers)
{
    const struct
    {
        const char* label;
        std::vector<const char*> words;
        int32_t type;
        int32_t value;
    } rows[] = {
        {"case does not matter", {"posmv"}, 3, 0},
        {"mixed case", {"PosMv"}, 3, 0},
        {"the last keyword wins", {"POSMV", "GSOF"}, 35, 0},
        {"a later word replaces the number", {"GSOF", "20", "abc"}, 35, 0},
        {"a later number replaces the word", {"GSOF", "abc", "20"}, 35, 20},
        {"negative", {"-5"}, 0, -5},
        {"decimals are cut", {"12.7"}, 0, 12},
        {"trailing text is ignored", {"+3x"}, 0, 3},
        {"nothing", {}, 0, 0},
    };
    for (const auto& row : rows)
    {
        const sDrvOptions options = Parse(row.words);
        EXPECT_EQ(options.Type, row.type) << row.label;
        EXPECT_EQ(options.Value, row.value) << row.label;
    }
}

TEST(DriverCommandLine, SwitchesSetTheirFlagsWhereverTheyStand)
{
    const sDrvOptions before = Parse({"pps", "nocs", "Active", "GPS_ONLY", "no_interpol", "F180"});
    const sDrvOptions after = Parse({"F180", "PPS", "NOCS", "ACTIVE", "gps_only", "NO_INTERPOL"});
    for (const sDrvOptions& options : {before, after})
    {
        EXPECT_EQ(options.Type, 6);
        EXPECT_TRUE(options.UseTimeTag && options.IgnoreChecksum && options.Interrogate &&
                    options.GPSOnlyMsg && options.NoInterpolation);
    }
    const sDrvOptions none = Parse({});
    EXPECT_FALSE(none.UseTimeTag || none.IgnoreChecksum || none.Interrogate || none.GPSOnlyMsg ||
                 none.NoInterpolation);
    EXPECT_TRUE(none.Options.empty());
}

TEST(DriverCommandLine, SS3DIsTheFirstOptionOnce)
{
    sDrvOptions options = Parse({"PINGDSP", "ss3d", "SS3D"});
    options.Options["Format"] = "26";
    EXPECT_EQ(options.Options.size(), 2u);
    EXPECT_EQ(options.Options.begin()->first, "");
    EXPECT_EQ(options.Options.begin()->second, "SS3D");
}

TEST(DecoderTypes, KeywordsNumbersAndPacketizedTypes)
{
    ASSERT_EQ(Vek::driver::DecoderTypes().size(), 35u);
    for (const auto& entry : Vek::driver::DecoderTypes())
        EXPECT_EQ(Vek::driver::DecoderTypeOfKeyword(entry.keyword), entry.Number()) << entry.keyword;
    std::vector<int32_t> packetized;
    for (int32_t type = 0; type <= 36; ++type)
        if (Vek::driver::IsPacketizedType(type))
            packetized.push_back(type);
    EXPECT_EQ(packetized, (std::vector<int32_t>{24, 28, 29, 30}));
    EXPECT_EQ(Vek::driver::DecoderTypeOfKeyword("posmv"), 0) << "callers pass upper case";
}
} // namespace
