#include "database/header/HisList.h"
#include "database/tests/DatabaseFixtures.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"

#include <gtest/gtest.h>

namespace
{
using namespace DbTest;

int Count(CHisList& list)
{
    return list.GetEntry(0)->value;
}

TEST(HisList, SetAndClearKeepTheCountOfOccupiedEntries)
{
    CHisList list;
    ASSERT_EQ(list.GetSize(), 20);
    const sHisEntry zero{};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::memcmp(list.GetEntry(i), &zero, sizeof zero), 0);

    const SYSTEMTIME at{2024, 2, 0, 3, 4, 5, 6, 7};
    list.SetEntry(5, 11, &at, 1);
    list.SetEntry(5, 12, &at, 1);
    EXPECT_EQ(Count(list), 1);
    EXPECT_EQ(list.GetEntry(5)->value, 12);
    EXPECT_EQ(list.GetEntry(5)->endTime.wYear, 2024);
    EXPECT_EQ(list.GetEntry(5)->startTime.wYear, 0) << "which = 1 sets only the end time";
    list.SetEntry(0, 1, nullptr, 0);
    list.SetEntry(20, 1, nullptr, 0);
    list.ClearEntry(6);
    EXPECT_EQ(Count(list), 1);
    list.SetEntry(6, 1, nullptr, 0);
    EXPECT_NE(list.GetEntry(6)->startTime.wYear, 0);
    EXPECT_EQ(std::memcmp(&list.GetEntry(6)->startTime, &list.GetEntry(6)->endTime, 16), 0);
    list.ClearEntry(5);
    list.ClearEntry(6);
    EXPECT_EQ(Count(list), 0);

    list.SetTexts(7, std::string(300, 'u').c_str(), "note");
    EXPECT_EQ(std::string(list.GetEntry(7)->user), std::string(259, 'u'));
    EXPECT_STREQ(list.GetEntry(7)->comment, "note");
    EXPECT_EQ(Count(list), 1);
    const CHisList copy(list);
    EXPECT_EQ(copy.GetAt(0).value, 1);
    EXPECT_EQ(copy.GetAt(7).version, 1);
}

TEST(HisList, SerializeIsTheArraysCountAndRawEntries)
{
    CHisList list;
    list.SetTexts(3, "surveyor", "first line");
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        list.Serialize(out);
        out.Close();
    }
    const Bytes bytes = Contents(file);
    ASSERT_EQ(bytes.size(), 2u + 20 * sizeof(sHisEntry));
    EXPECT_EQ(Get<uint16_t>(bytes, 0), 20);

    file.SeekToBegin();
    CHisList again;
    again.Clear();
    CArchive in(&file, CArchive::load);
    again.Serialize(in);
    ASSERT_EQ(again.GetSize(), 20);
    EXPECT_STREQ(again.GetEntry(3)->comment, "first line");
    EXPECT_EQ(Count(again), 1);
}

TEST(HisList, ReadsBothFormsAndWritesTheCurrentBlockBack)
{
    const Bytes image = ReadFixture("current.vdb");
    auto file = MemFile(image);
    CHisList list;
    ASSERT_EQ(list.Read(*file), 35);
    EXPECT_EQ(Count(list), 2);
    EXPECT_STREQ(list.GetEntry(3)->user, "surveyor");
    EXPECT_EQ(WrittenBlock([&](CFile& out) { list.Write(out); }), BlockBytes(image, 35));

    auto old = MemFile(ReadFixture("old.vdb"));
    ASSERT_EQ(list.Read(*old), 8);
    EXPECT_EQ(Count(list), 1);
    const sHisEntry& entry = *list.GetEntry(4);
    EXPECT_EQ(entry.version, 0);
    EXPECT_EQ(entry.value, 123);
    EXPECT_EQ(entry.startTime.wYear, 2003);
    EXPECT_EQ(std::memcmp(&entry.startTime, &entry.endTime, 16), 0);
    EXPECT_STREQ(entry.user, "");
    EXPECT_EQ(std::string(entry.comment), std::string(76, 'C'));
}

TEST(HisList, MissingOrBrokenBlocks)
{
    CHisList list;
    list.SetEntry(2, 1, nullptr, 0);
    CMemFile empty;
    EXPECT_EQ(list.Read(empty), 0);
    EXPECT_EQ(Count(list), 0) << "a file without history reads as an empty list";

    Bytes image = ReadFixture("current.vdb");
    Put<int32_t>(image, BlockOffset(image, 35) + 4, 1 << 28);
    list.SetEntry(2, 1, nullptr, 0);
    auto file = MemFile(image);
    EXPECT_EQ(list.Read(*file), 0);
    EXPECT_EQ(Count(list), 1) << "a block that runs past the file leaves the list as it was";
}
} // namespace
