// The README's worked examples, run as a user types them: each "$ " line of its code blocks, in a folder that
// sees the repository's data and the build as build/release, with the PATH the README's own export line
// sets and nothing of the build on the PATH before it. Where the README shows what a command prints, those
// lines must come; elsewhere the command must succeed.
#include "decoders/tests/DecoderSamples.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ReadmeCommands
{
namespace fs = std::filesystem;

struct Example
{
    std::string command;
    // The lines the README shows after it, "..." left out.
    std::vector<std::string> shown;
};

// The commands of the README's code blocks with the lines shown after each. A recorder waits for a
// sensor, so its example is only read.
std::vector<Example> Examples()
{
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/README.md");
    std::vector<Example> examples;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line.starts_with("```"))
        {
            inBlock = !inBlock;
            continue;
        }
        if (!inBlock)
            continue;
        if (line.starts_with("$ "))
            examples.push_back({line.substr(2), {}});
        else if (!examples.empty() && line != "...")
            examples.back().shown.push_back(line);
    }
    std::erase_if(examples, [](const Example& e) { return e.command.starts_with("vek_record"); });
    return examples;
}

TEST(ReadmeCommands, EveryWorkedExampleRunsAsShown)
{
    std::vector<Example> examples = Examples();
    ASSERT_GE(examples.size(), 6u);
    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    const fs::path folder = hive.folder().path() / "user";
    fs::create_directory(folder);
    for (const char* data : {"decoders", "database", "nmea", "tools"})
        fs::create_directory_symlink(fs::path(VEK_SOURCE_DIR) / data, folder / data);
    // The programs of this build where the demo builds them.
    fs::create_directories(folder / "build");
    fs::create_directory_symlink(fs::path(VEK_DRIVER_PROGRAM).parent_path().parent_path(),
                                 folder / "build" / "release");
    // The README's export lines set up the shell in which the user types every example.
    std::string setup;
    for (const Example& example : examples)
        if (example.command.starts_with("export "))
            setup += example.command + " && ";
    EXPECT_NE(setup, "") << "the README says nowhere how its examples find the programs";
    std::erase_if(examples, [](const Example& e) { return e.command.starts_with("export "); });
    for (const Example& example : examples)
    {
        SCOPED_TRACE(example.command);
        std::string printed;
        const int status =
            Vek::TestSupport::run_program_status({"/bin/sh", "-c",
                                                  "cd \"$0\" && PATH=/usr/local/bin:/usr/bin:/bin && " +
                                                      setup + "{ " + example.command + "; } 2>&1",
                                                  folder.string()},
                                                 printed);
        if (example.shown.empty())
        {
            EXPECT_EQ(status, 0) << printed;
        }
        // Units as the README shows them (m/s², µrad): every program writes UTF-8.
        const size_t notUtf8 = Vek::TestSupport::first_non_utf8(printed);
        EXPECT_EQ(notUtf8, std::string::npos) << "not UTF-8 at byte " << notUtf8 << ":\n" << printed;
        size_t at = 0;
        for (const std::string& line : example.shown)
        {
            const size_t found = printed.find(line + "\n", at);
            EXPECT_NE(found, std::string::npos) << "not printed: " << line << "\n" << printed;
            if (found != std::string::npos)
                at = found + line.size();
        }
    }
}
// The keyword table: one row per keyword the driver decodes, in the driver's order, its sensors as --help
// names them, and its last column saying whether the decoder takes each datagram as one whole message, as
// the keyword's sample does.
TEST(ReadmeCommands, TheKeywordTableHasARowForEveryKeywordWithItsDatagramRule)
{
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/README.md");
    std::vector<std::string> keywords;
    std::map<std::string, std::string> perDatagram;
    std::map<std::string, std::string> family;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.starts_with("| `") || line.find("` | ") == std::string::npos)
            continue;
        const std::string keyword = line.substr(3, line.find('`', 3) - 3);
        const size_t second = line.find("` | ") + 4;
        family[keyword] = line.substr(second, line.find(" | ", second) - second);
        const size_t last = line.rfind(" | ");
        keywords.push_back(keyword);
        perDatagram[keyword] = line.substr(last + 3, line.size() - last - 5);
    }
    std::vector<std::string> decoded;
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
        if (Vek::driver::IsDecodable(row))
            decoded.emplace_back(row.keyword);
    // The exit code table's rows name programs, not keywords.
    std::erase_if(keywords, [](const std::string& k) { return k.starts_with("vek_"); });
    EXPECT_EQ(keywords, decoded);
    for (const Vek::decoders::test::DecoderSample& sample : Vek::decoders::test::DecoderSamples())
    {
        EXPECT_EQ(perDatagram[sample.keyword], sample.perDatagram ? "yes" : "no") << sample.keyword;
        // The driver's own rule, which its closing counts give the controller.
        const Vek::driver::DecoderRow* row =
            Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
        ASSERT_NE(row, nullptr) << sample.keyword;
        EXPECT_EQ(row->onePerDatagram, sample.perDatagram) << sample.keyword;
        // The sensors --help names beside the keyword.
        EXPECT_EQ(family[sample.keyword], row->family) << sample.keyword;
    }
}
} // namespace ReadmeCommands
