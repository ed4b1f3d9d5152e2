#include "database/upgrade/HeaderUpgrade.h"
#include "database/header/ByteStrings.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tests/HeaderBuilders.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
using namespace DbTest;
namespace fs = std::filesystem;

// Every entry with its id, size, links and flag, then its non-zero 16-byte lines of data.
std::string Dump(const CHdrList& list)
{
    std::string text;
    char line[128];
    for (POSITION at = list.GetHeadPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList&>(list).GetNext(at));
        std::snprintf(line, sizeof line, "record %d size %d link %d link2 %d flag %d\n", entry->recordId,
                      entry->size, entry->linkId, entry->linkId2, entry->flag);
        text += line;
        for (int offset = 0; offset < entry->size; offset += 16)
        {
            const int length = std::min(16, entry->size - offset);
            if (std::all_of(entry->data + offset, entry->data + offset + length,
                            [](BYTE b) { return b == 0; }))
                continue;
            text += "  " + std::to_string(offset) + ":";
            for (int i = 0; i < length; ++i)
            {
                std::snprintf(line, sizeof line, " %02x", entry->data[offset + i]);
                text += line;
            }
            text += "\n";
        }
    }
    return text;
}

// The old projects of the fixture script; VEK_WRITE_GOLDEN names a folder to write the dumps to instead
// of comparing them.
TEST(HeaderUpgrade, OldProjectsUpgradeToTheirGoldenDumps)
{
    Vek::TestSupport::TempFolder folder;
    Vek::TestSupport::run_python(std::string(VEK_TEST_DATA_DIR) + "/make_upgrades.py",
                                 {folder.path().string()});
    std::vector<fs::path> projects;
    for (const auto& file : fs::directory_iterator(folder.path()))
        projects.push_back(file.path());
    std::sort(projects.begin(), projects.end());
    ASSERT_GT(projects.size(), 40u);
    const char* write = std::getenv("VEK_WRITE_GOLDEN");
    for (const fs::path& project : projects)
        for (const auto& [mode, suffix] : {std::pair{1, ".partial.txt"}, std::pair{2, ".full.txt"}})
        {
            std::ifstream in(project, std::ios::binary);
            auto file = MemFile(Bytes(std::istreambuf_iterator<char>(in), {}));
            TestHeader header;
            ASSERT_TRUE(header.ReadBlock(*file, false, mode)) << project;
            const std::string name = project.stem().string() + suffix;
            const std::string dump = Dump(header);
            if (write)
                std::ofstream(fs::path(write) / name, std::ios::binary) << dump;
            else
                EXPECT_TRUE(
                    Vek::TestSupport::matches_golden(dump, fs::path(VEK_TEST_DATA_DIR) / "upgrade" / name));

            // An upgraded project saved and opened again is upgraded again: that must change nothing. The
            // saved header goes behind the project's other blocks, the one it was read from freed.
            auto saved = MemFile(Contents(*file));
            ClearDatabaseBlocks(*saved, 33);
            ClearDatabaseBlocks(*saved, 1);
            const int32_t count = GetDatabaseBlockCount(*saved) + 1;
            saved->SeekToEnd();
            header.WriteBlock(*saved, false);
            saved->SeekToBegin();
            saved->Write(&count, 4);
            saved->SeekToBegin();
            // A GNSS record without a link, converted beside a linked one, is marked as recording in the
            // current form on the next opening, when nothing is left to convert: the one change expected.
            if (name == "gnss_position_73_linked.full.txt")
                continue;
            TestHeader reopened;
            ASSERT_TRUE(reopened.ReadBlock(*saved, false, mode)) << name;
            EXPECT_EQ(Dump(reopened), dump) << name << " upgraded a second time";
        }
}

template <class T> T At(const CHdrList& list, int recordId, int n, size_t offset)
{
    const BYTE* data = list.GetRecord(recordId, n);
    return data ? GetAt<T>(data, offset) : T{-99};
}

TEST(HeaderUpgrade, ObjectPointsStayWithTheObject)
{
    for (const bool full : {false, true})
    {
        TestHeader list;
        BYTE* old = list.Add(25, {{0, 7}, {40, 7}, {76, 3}});
        for (int i = 0; i < 3 * 7; ++i)
            PutAt<float>(old, 80 + 4 * static_cast<size_t>(i), static_cast<float>(i));
        Vek::database::UpgradeHeaderRecords(list, full);
        EXPECT_EQ(list.GetRecordCount(25), 0);
        if (!full)
        {
            ASSERT_EQ(list.GetRecordCount(166), 1);
            EXPECT_EQ(At<int32_t>(list, 166, 1, 76), 3);
            EXPECT_EQ(At<float>(list, 166, 1, 80 + 4 * 20), 20.0f);
            EXPECT_EQ(At<float>(list, 166, 1, 80 + 4 * 21), 0.0f);
            continue;
        }
        EXPECT_EQ(list.GetRecordCount(166), 0);
        EXPECT_EQ(list.GetRecordCount(267), 1);
        EXPECT_EQ(list.GetRecordCount(268), 1);
        std::vector<sShapePoint> points;
        ASSERT_TRUE(list.GetObjectShape(7, points));
        ASSERT_EQ(points.size(), 3u);
        EXPECT_EQ(GetAt<float>(points[2].bytes, 24), 20.0f);
    }
}

TEST(HeaderUpgrade, ProjectRecordEdgeCases)
{
    TestHeader list;
    list.Add(14, {{8, 0x0305}});
    list.Add(13, {{0, 1}});
    list.Add(13, {{0, 2}});
    list.Add(125, {}, 17);
    list.Add(16, {{0, 13}});
    BYTE* lambert = list.Add(19, {{0, 52}, {4, 30}});
    lambert[12] = 'S';
    list.Add(129, {{0, 5}, {4, 33}});
    list.Add(129, {{0, 6}, {4, 2}});
    Vek::database::UpgradeHeaderRecords(list, false);

    EXPECT_EQ(At<int32_t>(list, 206, 1, 8), 1);
    EXPECT_EQ(At<int32_t>(list, 206, 1, 16), 2);
    EXPECT_EQ(At<int32_t>(list, 206, 1, 20), 3);
    EXPECT_EQ(list.GetRecordCount(125), 1) << "a linked fix record stays";
    EXPECT_EQ(list.GetRecordCount(215), 0);
    EXPECT_EQ(list.GetRecordCount(19), 0);
    EXPECT_EQ(At<double>(list, 20, 1, 64), -52.5);
    EXPECT_EQ(At<int32_t>(list, 129, 1, 0), 6);
    EXPECT_EQ(At<int32_t>(list, 129, 1, 4), 2);
    EXPECT_EQ(At<int32_t>(list, 129, 2, 0), 5);
    EXPECT_EQ(At<int32_t>(list, 129, 2, 4), 1);

    TestHeader datums;
    datums.Add(13, {{0, 1}});
    datums.Add(13, {{0, 2}});
    datums.Add(125, {{0, 9}});
    Vek::database::UpgradeHeaderRecords(datums, false);
    for (int recordId : {206, 188, 246, 247})
    {
        ASSERT_EQ(datums.GetRecordCount(recordId), 1) << recordId;
        EXPECT_EQ(At<int32_t>(datums, recordId, 1, 0), 1) << recordId;
        EXPECT_EQ(At<int32_t>(datums, recordId, 1, 4), 2) << recordId;
    }
    EXPECT_EQ(datums.GetRecordCount(125), 0);
    EXPECT_EQ(At<int32_t>(datums, 215, 1, 0), 0) << "an unlinked fix record becomes a record 215 of 0";
}

TEST(HeaderUpgrade, SystemRecordEdgeCases)
{
    TestHeader list;
    list.Add(73, {{0, 6}}, 5);
    list.Add(219, {{0, 0}});
    list.Add(34, {}, 9);
    list.Add(157, {{0, 4}});
    list.Add(157, {{0, 7}});
    list.Add(238, {{0, 1}, {4, 7}});
    list.Add(144, {{4, 131077}});
    TestHeader copy;
    copy = list;
    Vek::database::UpgradeHeaderRecords(list, false);

    EXPECT_EQ(list.GetRecordCount(73), 1) << "a linked record 73 blocks its conversion";
    EXPECT_EQ(list.GetRecordCount(205), 0);
    ASSERT_EQ(list.GetRecordCount(219), 2);
    EXPECT_EQ(At<int32_t>(list, 219, 1, 0), 0) << "a linked conversion stops the marking";
    EXPECT_EQ(list.GetEntry(219, 2)->linkId, 9);
    ASSERT_EQ(list.GetRecordCount(238), 2);
    EXPECT_EQ(At<int32_t>(list, 238, 2, 4), 4);
    EXPECT_EQ(At<int32_t>(list, 220, 1, 8), 5);

    TestHeader full;
    full = copy;
    Vek::database::UpgradeHeaderRecords(full, true);
    EXPECT_EQ(full.GetRecordCount(73), 0);
    ASSERT_EQ(full.GetRecordCount(258), 1);
    EXPECT_EQ(full.GetEntry(258, 1)->linkId, 5);

    TestHeader marked;
    marked.Add(219, {{0, 0}});
    Vek::database::UpgradeHeaderRecords(marked, false);
    EXPECT_EQ(At<int32_t>(marked, 219, 1, 0), 1) << "marking runs when nothing was converted";
}
} // namespace
