/*
 * Covers both directions between a map and a command line of --name="value" items, once with plain
 * names and once with enum keys. Formatting is strict and throws on what it cannot express, while
 * parsing is lenient and skips or stops.
 */
#include "core/system/CmdLineArguments.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
using Arguments = std::map<std::string, std::string>;

TEST(CmdLineArguments, FormatsInNameOrderAndReadsBack)
{
    std::string text;
    // Mode is given first, yet database comes first in the text.
    FormatCmdLineParams(text, {{eCmdLineMode, "export"}, {eCmdLineDatabase, "C:\\My Data\\db"}});
    EXPECT_EQ(text, "--database=\"C:\\My Data\\db\" --mode=\"export\"");

    // Parsing into enum keys adds to the map: the existing entry survives, which makes three.
    std::map<eCmdLineParamKey, std::string> params{{eCmdLineExportFormat, "kept"}};
    ParseCmdLineParams(params, text);
    EXPECT_EQ(params.size(), 3u);
    EXPECT_EQ(params[eCmdLineDatabase], "C:\\My Data\\db");
    EXPECT_EQ(params[eCmdLineMode], "export");
    EXPECT_EQ(params[eCmdLineExportFormat], "kept");

    FormatCmdLineArguments(text, {});
    EXPECT_EQ(text, "");
}

TEST(CmdLineArguments, ReadsTheItemsOfHandWrittenTexts)
{
    // An unquoted value runs up to the next "--", blank included, hence "fast ". A quoted value
    // ends at its closing quote or, lacking one, at the end of the text.
    struct Row
    {
        const char* label;
        const char* text;
        Arguments want;
    } rows[] = {
        {"unquoted value keeps the blank before the next item",
         "--mode=fast --database=\"x\"",
         {{"mode", "fast "}, {"database", "x"}}},
        {"unclosed quote runs to the end", "--a=\"rest of it --b=1", {{"a", "rest of it --b=1"}}},
        {"empty name", "--=v", {{"", "v"}}},
        {"later item replaces earlier", "--a=\"1\" --a=\"2\"", {{"a", "2"}}},
        {"item without equals stops reading", "--a=\"1\" --b", {{"a", "1"}}},
        {"leading text is skipped", "prog.exe --a=\"1\"", {{"a", "1"}}},
        {"too short", "-", {}},
        {"value at the very end", "--a=", {{"a", ""}}},
    };
    for (const auto& r : rows)
    {
        // In contrast to the enum version, parsing plain names drops what the map held before.
        Arguments got{{"stale", "entry"}};
        ParseCmdLineArguments(got, r.text);
        EXPECT_EQ(got, r.want) << r.label;
    }
}

TEST(CmdLineArguments, RejectsQuotesAndUnknownKeys)
{
    std::string text = "old";
    // The first pair is valid, but the quote in the second makes the whole call fail and leaves
    // the text empty.
    EXPECT_THROW(FormatCmdLineArguments(text, {{"a", "1"}, {"b", "say \"hi\""}}), std::invalid_argument);
    EXPECT_EQ(text, "");
    try
    {
        FormatCmdLineParams(text, {{static_cast<eCmdLineParamKey>(4), "x"}});
        // Without this line the test would pass if nothing was thrown.
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Supplied argument is not part of eCmdLineParamKey");
    }
    EXPECT_THROW(FormatCmdLineParams(text, {{static_cast<eCmdLineParamKey>(-1), "x"}}),
                 std::invalid_argument);
    EXPECT_THROW(CmdLineParamKeyFromName("Mode"), std::invalid_argument);
    EXPECT_EQ(CmdLineParamKeyFromName("project-settings"), eCmdLineProjectSettings);

    std::map<eCmdLineParamKey, std::string> params;
    // Unknown names are skipped here, although CmdLineParamKeyFromName throws for them.
    ParseCmdLineParams(params, "--=v --other=\"1\"");
    EXPECT_TRUE(params.empty());
}
} // namespace
