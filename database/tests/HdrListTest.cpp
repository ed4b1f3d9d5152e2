/*
 * Exercises the header list from raw bytes to stored entries and back: blocks are read from memory
 * files, records are added, counted, replaced and removed, and the result is written out and
 * checked. A block is either a hand-built payload framed by FileOfBlock or a fixture file. Records
 * are addressed by id and by a position among equal ids that starts at 1, and each entry also
 * carries a link id. The upgrade test installs its own hook and puts the earlier one back at the
 * end.
 */
#include "database/header/HdrList.h"
#include "database/header/HdrSubList.h"
#include "database/tests/DatabaseFixtures.h"
#include "platform/resources/ResourceStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
using namespace DbTest;

// Emptying the list in the destructor lets a test leave at any point, also through a failed
// ASSERT, without freeing entries itself.
struct Header : CHdrList
{
    ~Header() { DeleteAll(); }
};

// Puts a 12-byte prefix of three 32-bit values before the payload: 1, the block type and the
// payload length. Three payload bytes thus give a 15-byte file.
Bytes FileOfBlock(int type, const Bytes& payload)
{
    Bytes file(12 + payload.size());
    Put<int32_t>(file, 0, 1);
    Put<int32_t>(file, 4, type);
    Put<int32_t>(file, 8, static_cast<int32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), file.begin() + 12);
    return file;
}

std::vector<int> Ids(const CHdrList& list)
{
    std::vector<int> ids;
    for (POSITION at = list.GetHeadPosition(); at;)
        ids.push_back(static_cast<const sHdrEntry*>(const_cast<CHdrList&>(list).GetNext(at))->recordId);
    return ids;
}

// Size 0 means that the id has no fixed size; -1 and 273 get that answer too.
TEST(HdrList, FixedRecordSizes)
{
    const struct
    {
        int id;
        int32_t size;
    } rows[] = {{0, 0},       {1, 56},     {74, 3},     {83, 0},  {124, 0}, {139, 4}, {153, 48},
                {166, 28080}, {228, 1192}, {270, 2060}, {272, 4}, {273, 0}, {-1, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(FixedRecordSize(row.id), row.size) << row.id;
}

TEST(HdrList, ShortPayloadsAndOldEntriesWithoutAFixedSize)
{
    // A payload this short counts as an empty header, not as a failed read. With no 139 record
    // present, the UTC to GPS offset is 18.
    for (size_t n = 0; n <= 3; ++n)
    {
        auto file = MemFile(FileOfBlock(33, Bytes(n, 0xEE)));
        Header header;
        EXPECT_TRUE(header.ReadBlock(*file, false, 0)) << n;
        EXPECT_EQ(header.GetCount(), 0) << n;
        EXPECT_EQ(header.GetUtcToGpsOffset(), 18.0);
    }
    // Entries in a type 1 block store no length: a 4-byte id, the data, then 8 more bytes. The
    // reader takes the length from the id, 4 for 139, so the next entry starts at byte 16. Id 83
    // has size 0, so the read fails, and the readable first entry is not kept either.
    Bytes old(4 + 4 + 8);
    Put<int32_t>(old, 0, 139);
    Put<float>(old, 4, 17.0f);
    Bytes unsized(4 + 10 + 8);
    Put<int32_t>(unsized, 0, 83);
    old.insert(old.end(), unsized.begin(), unsized.end());
    auto file = MemFile(FileOfBlock(1, old));
    Header header;
    EXPECT_FALSE(header.ReadBlock(*file, true, 0)) << "an old entry of an id without a fixed size";
    EXPECT_EQ(header.GetCount(), 0);
    CMemFile empty;
    EXPECT_FALSE(header.ReadBlock(empty, true, 0));
    EXPECT_NE(Vek::platform::VekFindResourceString(42347), nullptr);
    EXPECT_NE(Vek::platform::VekFindResourceString(42348), nullptr);
}

// The hook captures nothing, so it reports through these two variables, which are reset before
// each read.
bool g_full = false;
int g_upgrades = 0;

TEST(HdrList, UpgradeRunsWhenAskedWithTheFullFlag)
{
    const auto previous = Vek::database::SetHeaderUpgrade(
        [](CHdrList&, bool full)
        {
            g_full = full;
            ++g_upgrades;
        });
    // Mode 0 skips the upgrade, mode 1 asks for the full one only with the old file, and mode 2
    // asks for it even with the current file.
    const struct
    {
        const char* fixture;
        int mode;
        int upgrades;
        bool full;
    } rows[] = {{"current.vdb", 0, 0, false},
                {"current.vdb", 1, 1, false},
                {"current.vdb", 2, 1, true},
                {"old.vdb", 1, 1, true}};
    for (const auto& row : rows)
    {
        g_upgrades = 0;
        g_full = false;
        auto file = MemFile(ReadFixture(row.fixture));
        Header header;
        ASSERT_TRUE(header.ReadBlock(*file, false, row.mode));
        EXPECT_EQ(g_upgrades, row.upgrades) << row.fixture << row.mode;
        EXPECT_EQ(g_full, row.full) << row.fixture << row.mode;
    }
    Vek::database::SetHeaderUpgrade(previous);
}

TEST(HdrList, EditingEntries)
{
    Header header;
    const float offset = 19.5f;
    header.AddRecord(139, 4, &offset, 3);
    EXPECT_EQ(header.GetUtcToGpsOffset(), 19.5);
    // The key goes both to byte 4 of the data and into the link id. Two of the three entries have
    // key 1, so removing by that key later leaves one.
    for (int key : {1, 2, 1})
    {
        BYTE data[64] = {};
        std::memcpy(data + 4, &key, 4);
        header.AddRecord(210, 64, data, key);
    }
    const BYTE* blank = header.AddRecord(5, 53, nullptr, -1);
    EXPECT_TRUE(std::all_of(blank, blank + 53, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(header.GetRecordCount(210), 3);
    int c1 = 0;
    int c2 = 0;
    int c3 = 0;
    EXPECT_EQ(header.CountRecordKinds(210, 139, 7, c1, c2, c3), 4);
    EXPECT_EQ(c1, 3);
    EXPECT_EQ(c3, 0);
    // There is only one 139 entry, so asking for the second removes nothing and all five entries
    // stay.
    EXPECT_FALSE(header.RemoveRecord(139, 2));
    EXPECT_EQ(header.GetCount(), 5);
    EXPECT_EQ(header.RemoveRecordsWithKey(210, 1), 2);
    EXPECT_EQ(header.GetRecordCount(210), 1);

    const Header copy(header);
    EXPECT_EQ(Ids(copy), Ids(header));
    // The copy must hold its own data: both lists empty themselves on destruction, and a shared
    // record would be freed twice.
    EXPECT_NE(copy.GetRecord(139, 1), header.GetRecord(139, 1));
    EXPECT_EQ(copy.GetUtcToGpsOffset(), 19.5);

    header.ClearLinks();
    EXPECT_EQ(header.GetEntry(139, 1)->linkId, -1);
}

TEST(HdrList, ReplaceRecordsRemovesFromTheFrontAndFillsInOrder)
{
    Header header;
    for (int i = 1; i <= 3; ++i)
    {
        const int32_t value = i * 10;
        header.AddRecord(133, 4, &value, 100 + i);
    }
    header.AddRecord(139, 4, nullptr, -1);
    Header source;
    for (int32_t value : {7, 8})
        source.AddRecord(133, 4, &value, -1);
    const CHdrSubList items(133, source, 4);
    // Three entries with links 101, 102 and 103 meet two new items. The surplus entry at the
    // front, 101, goes; 102 then takes 7 and 103 takes 8.
    ASSERT_TRUE(header.ReplaceRecords(items, 133, 4));
    ASSERT_EQ(header.GetRecordCount(133), 2);
    int link = 0;
    EXPECT_EQ(*reinterpret_cast<int32_t*>(header.GetRecordWithLink(133, 1, link)), 7);
    EXPECT_EQ(link, 102) << "the surviving entries keep their links";
    EXPECT_EQ(*reinterpret_cast<int32_t*>(header.GetRecord(133, 2)), 8);

    const CHdrSubList none(999, header, 4);
    EXPECT_TRUE(none.IsEmpty());
    const CHdrSubList mixed(139, 133, header, 4);
    EXPECT_EQ(mixed.GetCount(), 3);
    POSITION at = mixed.GetHeadPosition();
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(mixed.GetItem(at)), 7) << "header-list order";
    ASSERT_TRUE(header.ReplaceRecordsPreferring(items, 134, 133, 4));
    EXPECT_EQ(header.GetRecordCount(134), 0);
}

TEST(HdrList, WritingWithClearedLinksAndTheIntegrityReport)
{
    auto file = MemFile(ReadFixture("current.vdb"));
    Header header;
    ASSERT_TRUE(header.ReadBlock(*file, false, 0));
    CMemFile out;
    // Passing true clears the links in the list itself as well as in the written bytes, so the
    // entry in memory also reads -1 afterwards.
    header.WriteBlock(out, true);
    const Bytes written = Contents(out);
    EXPECT_EQ(Get<int32_t>(written, 8 + 9 + 4), -1);
    EXPECT_EQ(header.GetEntry(139, 1)->linkId, -1);
    EXPECT_TRUE(header.CheckIntegrity("/dev/null"));

    header.AddRecord(0, 4, nullptr, -1);
    header.AddRecord(12, 0, nullptr, -1);
    // mkstemp overwrites the X characters in place, which is why the path is a writable array. The
    // descriptor is closed at once because the check takes a path.
    char path[] = "/tmp/vek_integrity_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(header.CheckIntegrity(path));
    std::ifstream in(path);
    std::stringstream report;
    report << in.rdbuf();
    std::remove(path);
    EXPECT_NE(report.str().find("Size 4 RecId 0 \n"), std::string::npos);
    EXPECT_NE(report.str().find("Size 0 RecId 12 \n"), std::string::npos);
}
} // namespace
