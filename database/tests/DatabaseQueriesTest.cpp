#include "database/queries/DatabaseQueries.h"
#include "core/time/TimeConversions.h"
#include "database/header/HisList.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tests/HeaderBuilders.h"
#include "platform/unit/Unit.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>

namespace
{
using namespace DbTest;

SYSTEMTIME Day(WORD day, WORD hour = 0)
{
    return SYSTEMTIME{2024, 3, 0, day, hour, 0, 0, 0};
}

constexpr SYSTEMTIME kNoDate{};

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// Payloads of event records: each at its own offset of the block, with its next offset first.
struct Chain
{
    Bytes bytes;
    size_t recordSize;

    size_t Add(int32_t next, auto fill)
    {
        const size_t at = bytes.size();
        bytes.resize(at + recordSize);
        Put<int32_t>(bytes, at, next);
        fill(at);
        return at;
    }
};

Bytes FixDefinition(int32_t first, int32_t last)
{
    Bytes payload(12);
    Put<int32_t>(payload, 0, first);
    Put<int32_t>(payload, 4, last);
    return payload;
}

Bytes FixEvents(const std::vector<std::tuple<int32_t, SYSTEMTIME, int32_t>>& events)
{
    Chain chain{{}, 24};
    for (const auto& [next, time, fix] : events)
        chain.Add(next,
                  [&](size_t at)
                  {
                      Put(chain.bytes, at + 4, time);
                      Put<int32_t>(chain.bytes, at + 20, fix);
                  });
    return chain.bytes;
}

TEST(DatabaseQueries, FixRange)
{
    const Bytes events = FixEvents({{24, kNoDate, 0}, {48, Day(2), 7}, {-1, Day(3), 9}});
    const struct
    {
        const char* label;
        Bytes file;
        int firstFix, lastFix;
        WORD firstDay, lastDay;
    } rows[] = {
        {"first event with a date", FileOfBlocks({{9, FixDefinition(24, 48)}, {13, events}}), 7, 9, 2, 3},
        {"first event without a date starts at its next",
         FileOfBlocks({{9, FixDefinition(0, 48)}, {13, events}}), 7, 9, 2, 3},
        {"no first event", FileOfBlocks({{9, FixDefinition(-1, 48)}, {13, events}}), 0, 0, 0, 0},
        {"no fix events block", FileOfBlocks({{9, FixDefinition(24, 48)}}), 0, 0, 0, 0},
        {"offsets outside the block", FileOfBlocks({{9, FixDefinition(-40, 900)}, {13, events}}), 0, 0, 0, 0},
        // The last offset names the record that starts the block behind the fix events.
        {"last offset past the block's end",
         FileOfBlocks({{9, FixDefinition(24, 80)}, {13, events}, {14, FixEvents({{-1, Day(5), 4}})}}), 7, 0,
         2, 0},
    };
    for (const auto& row : rows)
    {
        auto file = MemFile(row.file);
        int firstFix = -5, lastFix = -5;
        SYSTEMTIME first = Day(9), last = Day(9);
        GetFixRange(*file, firstFix, first, lastFix, last);
        EXPECT_EQ(firstFix, row.firstFix) << row.label;
        EXPECT_EQ(lastFix, row.lastFix) << row.label;
        EXPECT_EQ(first.wDay, row.firstDay) << row.label;
        EXPECT_EQ(last.wDay, row.lastDay) << row.label;
    }
}

// Block 12 names the first node event, which lies in the block after block 16.
Bytes NodeEventFile(int32_t start, const std::vector<std::pair<int32_t, SYSTEMTIME>>& events)
{
    Bytes definition(20);
    Put<int32_t>(definition, 8, start);
    Chain chain{{}, 152};
    for (const auto& [next, time] : events)
        chain.Add(next, [&](size_t at) { Put(chain.bytes, at + 4, time); });
    return FileOfBlocks({{12, definition}, {16, Bytes(8, 0xAB)}, {0, chain.bytes}});
}

TEST(DatabaseQueries, NodeEventSpanEndsOnEveryChain)
{
    const struct
    {
        const char* label;
        Bytes file;
        WORD firstDay, lastDay, lastHour;
    } rows[] = {
        {"forward chain, first event without a date",
         NodeEventFile(0, {{152, kNoDate}, {304, Day(4, 1)}, {-1, Day(5, 2)}}), 4, 5, 2},
        {"cyclic chain", NodeEventFile(0, {{152, Day(4, 1)}, {0, Day(5, 2)}}), 4, 5, 2},
        {"chain onto itself", NodeEventFile(152, {{-1, Day(1)}, {152, Day(6, 3)}}), 6, 6, 3},
        {"backward chain", NodeEventFile(304, {{152, Day(1)}, {-1, Day(2)}, {0, Day(3)}}), 3, 2, 0},
        {"no events", NodeEventFile(-1, {{-1, Day(1)}}), 0, 0, 0},
        {"next outside the block", NodeEventFile(0, {{4000, Day(7)}}), 7, 7, 0},
    };
    for (const auto& row : rows)
    {
        auto file = MemFile(row.file);
        SYSTEMTIME first = Day(9), last = Day(9);
        GetNodeEventSpan(*file, first, last);
        EXPECT_EQ(first.wDay, row.firstDay) << row.label;
        EXPECT_EQ(last.wDay, row.lastDay) << row.label;
        EXPECT_EQ(last.wHour, row.lastHour) << row.label;
    }
}

MjdTime Mjd(WORD day, WORD hour = 0)
{
    return SystemTimeToMjdTime(Day(day, hour));
}

// Observation events of block 7: 56-byte records (fix at 4, time at 32), or 64-byte ones (time at 48).
Bytes ObservationEvents(size_t recordSize, const std::vector<std::tuple<int32_t, int32_t, MjdTime>>& records)
{
    Chain chain{{}, recordSize};
    for (const auto& [next, fix, time] : records)
        chain.Add(next,
                  [&](size_t at)
                  {
                      Put<int32_t>(chain.bytes, at + 4, fix);
                      Put(chain.bytes, at + (recordSize == 56 ? 32 : 48), time);
                  });
    return chain.bytes;
}

TEST(DatabaseQueries, ObservationFixRange)
{
    const Bytes three = ObservationEvents(56, {{56, 1, Mjd(1)}, {112, 2, Mjd(2)}, {-1, 3, Mjd(3)}});
    const struct
    {
        const char* label;
        int recordId, link;
        Bytes events;
        bool result;
        int firstFix, lastFix;
        WORD lastDay;
    } rows[] = {
        {"chain of three", 215, 0, three, true, 1, 3, 3},
        {"chain of one", 215, 0, ObservationEvents(56, {{-1, 4, Mjd(4)}}), true, 4, 0, 0},
        {"second record's next beyond the block", 215, 0,
         ObservationEvents(56, {{56, 1, Mjd(1)}, {5000, 2, Mjd(2)}}), false, 1, 2, 2},
        {"second record's next 0", 215, 0, ObservationEvents(56, {{56, 1, Mjd(1)}, {0, 2, Mjd(2)}}), false, 1,
         0, 0},
        {"chain pointing back", 215, 0,
         ObservationEvents(56, {{56, 1, Mjd(1)}, {112, 2, Mjd(2)}, {56, 3, Mjd(3)}}), false, 1, 3, 3},
        {"no start", 215, -1, three, false, 0, 0, 0},
        {"old fix record over 64-byte records", 125, 0,
         ObservationEvents(64, {{64, 5, Mjd(5)}, {-1, 6, Mjd(6)}}), true, 5, 6, 6},
        {"start outside the block", 215, 4000, three, false, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        auto file = MemFile(FileOfBlocks({{33, {}}, {7, row.events}}));
        TestHeader header;
        header.Add(row.recordId, {}, row.link);
        int firstFix = -5, lastFix = -5;
        SYSTEMTIME first{}, last{};
        EXPECT_EQ(GetObservationFixRange(*file, header, firstFix, first, lastFix, last), row.result)
            << row.label;
        EXPECT_EQ(firstFix, row.firstFix) << row.label;
        EXPECT_EQ(lastFix, row.lastFix) << row.label;
        EXPECT_EQ(last.wDay, row.lastDay) << row.label;
        if (row.firstFix != 0)
        {
            EXPECT_TRUE(SameTime(first, Day(static_cast<WORD>(row.firstFix)))) << row.label;
        }
    }
    TestHeader none;
    auto file = MemFile(FileOfBlocks({{7, three}}));
    int firstFix, lastFix;
    SYSTEMTIME first, last;
    EXPECT_FALSE(GetObservationFixRange(*file, none, firstFix, first, lastFix, last));
}

TEST(DatabaseQueries, HeartbeatSpan)
{
    Chain beats{{}, 24};
    for (const auto& [next, day] : std::vector<std::pair<int32_t, WORD>>{{24, 1}, {48, 2}, {-1, 3}})
        beats.Add(next, [&](size_t at) { Put(beats.bytes, at + 8, Mjd(day)); });
    Chain cut{{}, 24};
    for (const auto& [next, day] : std::vector<std::pair<int32_t, WORD>>{{24, 1}, {24, 2}, {900, 3}})
        cut.Add(next, [&](size_t at) { Put(cut.bytes, at + 8, Mjd(day)); });
    const struct
    {
        const char* label;
        Bytes events;
        bool result;
        WORD lastDay;
    } rows[] = {{"chain of three", beats.bytes, true, 3}, {"chain that stands still", cut.bytes, false, 2}};
    for (const auto& row : rows)
    {
        auto file = MemFile(FileOfBlocks({{7, row.events}}));
        TestHeader header;
        header.Add(149, {}, 0);
        SYSTEMTIME first{}, last{};
        EXPECT_EQ(GetHeartbeatSpan(*file, header, first, last), row.result) << row.label;
        EXPECT_TRUE(SameTime(first, Day(1))) << row.label;
        EXPECT_EQ(last.wDay, row.lastDay) << row.label;
    }
}

TEST(DatabaseQueries, SurveyDurationAndVersionBlock)
{
    TestHeader header;
    EXPECT_EQ(GetSurveyDuration(header), 0.0);
    BYTE* meta = header.Add(233);
    PutAt(meta, 16, Mjd(1, 6));
    PutAt(meta, 56, Mjd(2, 8));
    EXPECT_EQ(GetSurveyDuration(header), 26 * 3600.0);
    PutAt(meta, 56, MjdTime{0, 0, 100.0});
    EXPECT_EQ(GetSurveyDuration(header), 0.0);

    Bytes version(4);
    Put<int32_t>(version, 0, 1407);
    auto file = MemFile(FileOfBlocks({{33, {}}, {26, version}}));
    EXPECT_EQ(GetVersionBlockValue(*file), 1407);
    auto without = MemFile(FileOfBlocks({{33, {}}}));
    EXPECT_EQ(GetVersionBlockValue(*without), 0);
}

// The blocks of a file image, headers and payloads, in file order.
std::vector<std::pair<sBlockHeader, Bytes>> BlocksOf(const Bytes& file)
{
    std::vector<std::pair<sBlockHeader, Bytes>> blocks;
    size_t at = 4;
    for (int32_t i = 0; i < Get<int32_t>(file, 0) && at + 8 <= file.size(); ++i)
    {
        const sBlockHeader header{Get<int32_t>(file, at), Get<int32_t>(file, at + 4)};
        blocks.emplace_back(header, Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                          file.begin() + static_cast<std::ptrdiff_t>(at + 8 + header.size)));
        at += 8 + static_cast<size_t>(header.size);
    }
    return blocks;
}

Bytes ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int HistoryValue(const Bytes& image, int action)
{
    auto file = MemFile(image);
    CHisList history;
    history.Read(*file);
    return history.GetEntry(action)->value;
}

TEST(DatabaseQueries, AppendingHistoryToTheOldBlockMovesItToTheEnd)
{
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Path("old.vdb");
    WriteFile(path, ReadFixture("old.vdb"));
    const auto before = BlocksOf(ReadBack(path));

    CFile file;
    ASSERT_TRUE(AppendHistoryEntry(file, path.c_str(), 4, 41));
    const Bytes once = ReadBack(path);
    const auto after = BlocksOf(once);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (size_t i = 0; i < before.size(); ++i)
    {
        const bool history = before[i].first.type == 8;
        EXPECT_EQ(after[i].first.type, history ? 0 : before[i].first.type) << i;
        EXPECT_EQ(after[i].second, before[i].second) << i;
    }
    EXPECT_EQ(after.back().first.type, 35);
    EXPECT_EQ(HistoryValue(once, 4), 41);

    ASSERT_TRUE(AppendHistoryEntry(file, path.c_str(), 5, 51));
    const Bytes twice = ReadBack(path);
    EXPECT_EQ(BlocksOf(twice).size(), after.size()) << "the last block is rewritten in place";
    EXPECT_EQ(twice.size(), once.size());
    EXPECT_EQ(HistoryValue(twice, 4), 41);
    EXPECT_EQ(HistoryValue(twice, 5), 51);
}

TEST(DatabaseQueries, AppendingHistoryLeavesEveryOtherBlockAsItWas)
{
    // A history block written short (three entries) with a block behind it.
    Bytes shortHistory(3 * sizeof(sHisEntry));
    Put<int32_t>(shortHistory, 564 + 4, 1);
    Put<int32_t>(shortHistory, 564 + 8, 11);
    Bytes behind(64);
    for (size_t i = 0; i < behind.size(); ++i)
        behind[i] = static_cast<uint8_t>(i + 1);
    const Bytes full = WrittenBlock(
        [](CFile& out)
        {
            CHisList history;
            history.SetEntry(3, 33, nullptr, 0);
            history.Write(out);
        });
    const Bytes fullHistory(full.begin() + 8, full.end());
    const struct
    {
        const char* label;
        Bytes image;
        size_t blocksAdded;
    } rows[] = {
        {"short history before another block",
         FileOfBlocks({{33, Bytes(4, 0)}, {35, shortHistory}, {5, behind}}), 1},
        {"full-sized history before another block",
         FileOfBlocks({{33, Bytes(4, 0)}, {35, fullHistory}, {5, behind}}), 0},
    };
    for (const auto& row : rows)
    {
        Vek::TestSupport::TempFolder folder;
        const std::string path = folder.Path("project.vdb");
        WriteFile(path, row.image);
        CFile file;
        ASSERT_TRUE(AppendHistoryEntry(file, path.c_str(), 6, 66)) << row.label;
        const Bytes image = ReadBack(path);
        const auto before = BlocksOf(row.image);
        const auto after = BlocksOf(image);
        ASSERT_EQ(after.size(), before.size() + row.blocksAdded) << row.label;
        for (size_t i = 0; i < before.size(); ++i)
        {
            if (before[i].first.type == 35)
                continue;
            EXPECT_EQ(after[i].first.type, before[i].first.type) << row.label << i;
            EXPECT_EQ(after[i].second, before[i].second) << row.label << i;
        }
        EXPECT_EQ(HistoryValue(image, 6), 66) << row.label;
        EXPECT_EQ(HistoryValue(image, 1) + HistoryValue(image, 3), row.blocksAdded ? 11 : 33) << row.label;
    }
}

struct timespec ChangeTime(const std::string& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info.st_ctim;
}

// Reading a header list with its upgrade sets the process's survey unit from the file.
struct MetresAfterwards
{
    ~MetresAfterwards() { SetUnit(1); }
};

TEST(DatabaseQueries, ReadOnlyFilesStayReadOnly)
{
    const MetresAfterwards metres;
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Path("project.vdb");
    WriteFile(path, ReadFixture("current.vdb"));
    chmod(path.c_str(), 0444);
    const struct timespec changed = ChangeTime(path);

    CFile file;
    EXPECT_STREQ(GetDatabaseUnitName(file, path.c_str()).GetString(), "US Survey Foot");
    const struct timespec unchanged = ChangeTime(path);
    EXPECT_TRUE(unchanged.tv_sec == changed.tv_sec && unchanged.tv_nsec == changed.tv_nsec)
        << "reading the unit name left the file's status as it was";

    EXPECT_TRUE(AppendHistoryEntry(file, path.c_str(), 2, 7));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_attribute & CFile::readOnly, CFile::readOnly);
    EXPECT_EQ(HistoryValue(ReadBack(path), 2), 7);

    const std::string missing = folder.Path("missing.vdb");
    EXPECT_STREQ(GetDatabaseUnitName(file, missing.c_str()).GetString(), "");
    EXPECT_FALSE(AppendHistoryEntry(file, missing.c_str(), 2, 7));
}

// Asking about a file reads its header with the upgrade, which sets the survey unit up for that file; the
// project in use must keep its own unit, numbered or named.
TEST(DatabaseQueries, AskingAboutAFileKeepsTheSurveyUnitInUse)
{
    const MetresAfterwards metres;
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Path("project.vdb");
    WriteFile(path, ReadFixture("current.vdb"));
    const std::function<void()> queries[] = {
        [&]
        {
            EXPECT_STREQ(GetDatabaseUnitName(*std::make_unique<CFile>(), path.c_str()).GetString(),
                         "US Survey Foot");
        },
        [&] { GetDatabaseVersionText(*MemFile(ReadFixture("current.vdb"))); },
        [&] { GetDatabaseBuildNumber(*MemFile(ReadFixture("current.vdb"))); },
    };
    for (size_t i = 0; i < std::size(queries); ++i)
    {
        SetUnit(2);
        queries[i]();
        EXPECT_EQ(GetUnitConstant(), 2) << i;
        EXPECT_EQ(GetConvToMeters(), 0.3048) << i;
        SetUnit("Chain", 20.1168, 1);
        queries[i]();
        EXPECT_STREQ(GetUnitName(), "Chain") << i;
        EXPECT_EQ(GetConvToMeters(), 20.1168) << i;
    }
}

TEST(DatabaseQueries, CopyDefinitions)
{
    auto source = MemFile(ReadFixture("current.vdb"));
    EXPECT_EQ(CopyDefinitions(*source, nullptr, false, 0, true), 0);
    CMemFile destination;
    const int32_t count = 0;
    destination.Write(&count, sizeof count);
    ASSERT_EQ(CopyDefinitions(*source, &destination, false, 0, true), 3);
    const int32_t three = 3;
    destination.SeekToBegin();
    destination.Write(&three, sizeof three);

    const Bytes copy = Contents(destination);
    std::vector<int> types;
    for (const auto& [header, payload] : BlocksOf(copy))
        types.push_back(header.type);
    EXPECT_EQ(types, (std::vector<int>{33, 43, 35}));
    TestHeader original, copied;
    source->SeekToBegin();
    ASSERT_TRUE(original.ReadBlock(*source, false, 0));
    ASSERT_TRUE(copied.ReadBlock(destination, false, 0));
    EXPECT_EQ(EntryIds(copied), EntryIds(original));
    EXPECT_EQ(copied.GetEntry(153, 1)->linkId, -1) << "links cleared";

    CHisList history;
    destination.SeekToBegin();
    ASSERT_EQ(history.Read(destination), 35);
    EXPECT_EQ(history.GetEntry(0)->value, 1);
    EXPECT_EQ(history.GetEntry(2)->action, 2);
}
} // namespace
