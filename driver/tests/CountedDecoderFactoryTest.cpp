/*
 * Checks which decoder types the counted decoder factory builds, what it logs for a packetized
 * type it can't build, and which option keys a packetized decoder is given. The factory tests take
 * their expectations from the decoder table, so a type that gains a build function there moves to
 * the other branch without an edit here. The options tests run WritePacketizedOptions on an empty
 * map, on one that ParseCommandLine has filled, and twice on the same map.
 */
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/DrvOptions.h"
#include "driver/PacketizedOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Vek::driver::DecoderOptions;
using Vek::driver::PacketizedOptionValues;

// Keeps each message with its severity in order of arrival, so a test can tell silence from one
// message or several.
struct RecordingLogger : Vek::Logging::ILogger
{
    void log(unsigned int severity, const std::string& message) override
    {
        lines.push_back({severity, message});
    }
    std::vector<std::pair<unsigned int, std::string>> lines;
};

TEST(CountedDecoderFactory, RowsOfThePacketizedTypesOnly)
{
    for (int type = -1; type <= 36; ++type)
    {
        // A fresh logger for each type keeps the line counts below from including messages about
        // earlier types.
        RecordingLogger logger;
        // Whole options: a decoder that is missing one says so.
        const DecoderOptions options{
            {"Packetized", "true"}, {"Import folder", "/nonexistent"}, {"System name", "S"}};
        std::unique_ptr<CountedDecoder> decoder = MakeCountedDecoder(type, options, &logger, nullptr);
        const Vek::driver::DecoderRow* row = Vek::driver::FindDecoderRow(type);
        // A number without a table row gives a null pointer, so the row is tested before its build
        // function is read.
        if (row && row->packetized.build)
        {
            // A packetized decoder this build holds is made without a word.
            EXPECT_NE(decoder, nullptr) << type;
            EXPECT_TRUE(logger.lines.empty()) << type;
            // CreateCountedDecoder hands back a raw pointer that the caller must delete, and has
            // to work without a logger.
            delete CreateCountedDecoder(type, options, nullptr, nullptr);
            continue;
        }
        // Every other packetized type says once that its decoder is not built.
        EXPECT_EQ(decoder, nullptr) << type;
        if (Vek::driver::IsPacketizedType(type))
        {
            // These two checks are fatal because the lines after them search with the name and
            // read the first logged line.
            ASSERT_NE(Vek::driver::CountedDecoderClassName(type), nullptr) << type;
            ASSERT_EQ(logger.lines.size(), 1u) << type;
            EXPECT_EQ(logger.lines[0].first, 4u);
            EXPECT_NE(logger.lines[0].second.find(Vek::driver::CountedDecoderClassName(type)),
                      std::string::npos);
            EXPECT_NE(logger.lines[0].second.find("type " + std::to_string(type)), std::string::npos);
        }
        else
        {
            EXPECT_EQ(Vek::driver::CountedDecoderClassName(type), nullptr) << type;
            EXPECT_TRUE(logger.lines.empty()) << type;
        }
        EXPECT_EQ(CreateCountedDecoder(type, options, nullptr, nullptr), nullptr) << type;
    }
}

TEST(CountedDecoderFactory, SeapathBinaryTypesGetTheirFormatInACopy)
{
    const DecoderOptions options{{"Packetized", "true"}, {"Format", "x"}};
    // The caller's "x" gives way to "26" for type 28 and "23" for type 29, while types 25 and 35
    // keep it.
    const struct
    {
        int type;
        const char* format;
    } rows[] = {{28, "26"}, {29, "23"}, {25, "x"}, {35, "x"}};
    for (const auto& row : rows)
    {
        const DecoderOptions copy = Vek::driver::CountedDecoderOptions(row.type, options);
        EXPECT_EQ(copy.at("Format"), row.format) << row.type;
        EXPECT_EQ(copy.at("Packetized"), "true") << row.type;
    }
    EXPECT_EQ(options.at("Format"), "x");
}

TEST(PacketizedOptions, KeysFromTheSettings)
{
    // The first row passes a folder and a system name, yet expects neither key because true heave
    // is off. Verbose logging is "false" at level 2 and "true" at level 3, and the fourth value
    // turns checksum validation off when true.
    const struct
    {
        const char* label;
        PacketizedOptionValues values;
        DecoderOptions expected;
    } rows[] = {
        {"no true heave, checksums, level 2",
         {false, "/imp", "Ship", false, 2},
         {{"Packetized", "true"},
          {"logTrueHeave", "false"},
          {"Checksum validation", "true"},
          {"Verbose logging", "false"}}},
        {"true heave, NOCS, level 3",
         {true, "/imp", "Ship", true, 3},
         {{"Packetized", "true"},
          {"logTrueHeave", "true"},
          {"Import folder", "/imp"},
          {"System name", "Ship"},
          {"Checksum validation", "false"},
          {"Verbose logging", "true"}}},
    };
    for (const auto& row : rows)
    {
        DecoderOptions options;
        Vek::driver::WritePacketizedOptions(options, row.values);
        // Comparing whole maps makes an extra key fail as well as a missing or wrong one.
        EXPECT_EQ(options, row.expected) << row.label;
    }
}

TEST(PacketizedOptions, LaterInitialisationKeepsTheTrueHeaveFolderAndTheFirstEntry)
{
    std::vector<const char*> words{"vek_sensor_driver", "PINGDSP", "SS3D"};
    sDrvOptions options = Vek::driver::ParseCommandLine(static_cast<int>(words.size()), words.data());
    Vek::driver::WritePacketizedOptions(options.Options, {true, "/imp", "Ship", false, 1});
    // With true heave off, this second call resets logTrueHeave but must leave "/imp" and "Ship"
    // from the first call in place.
    Vek::driver::WritePacketizedOptions(options.Options, {false, "/other", "Other", false, 1});
    EXPECT_EQ(options.Options.begin()->first, "");
    EXPECT_EQ(options.Options.begin()->second, "SS3D");
    EXPECT_EQ(options.Options.at("logTrueHeave"), "false");
    EXPECT_EQ(options.Options.at("Import folder"), "/imp");
    EXPECT_EQ(options.Options.at("System name"), "Ship");

    DecoderOptions plain;
    Vek::driver::WritePacketizedOptions(plain, {});
    EXPECT_EQ(plain.begin()->first, "Checksum validation");
}
} // namespace
