#include "database/blockfile/DatabaseBlockFile.h"
#include "database/blockfile/DatabaseDump.h"
#include "database/tests/DatabaseFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
using namespace DbTest;

Bytes Blocks(std::initializer_list<std::pair<int32_t, Bytes>> blocks, int32_t count)
{
    Bytes file(4);
    Put(file, 0, count);
    for (const auto& [type, payload] : blocks)
    {
        const size_t at = file.size();
        file.resize(at + 8);
        Put(file, at, type);
        Put(file, at + 4, static_cast<int32_t>(payload.size()));
        file.insert(file.end(), payload.begin(), payload.end());
    }
    return file;
}

std::vector<std::string> DumpLines(CFile& file)
{
    CStringArray lines;
    DumpDatabaseFile(file, lines);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        out.emplace_back(lines[i].GetString());
    return out;
}

TEST(DatabaseBlockFile, BlockTypeNames)
{
    const struct
    {
        int type;
        const char* name;
    } rows[] = {
        {0, "Unused block type"},         {1, "Header Definitions (old)"},  {7, "Observation Events"},
        {15, "Observation Events"},       {24, "Height Definitions (old)"}, {25, "Height Definitions (old)"},
        {28, "Height Definitions (old)"}, {30, "Height Definitions (old)"}, {33, "Header Definitions"},
        {43, "System Definitions"},       {44, "Tide Definitions"},         {45, "Unknown block type"},
        {-1, "Unknown block type"}};
    for (const auto& row : rows)
        EXPECT_EQ(GetDatabaseBlockTypeName(row.type), row.name) << row.type;
}

TEST(DatabaseBlockFile, SeekFindsTheFirstBlockOfATypeWithinTheCount)
{
    const Bytes image = Blocks({{5, Bytes(3, 1)}, {9, Bytes(2, 2)}, {5, Bytes(1, 3)}, {12, {}}}, 4);
    auto file = MemFile(image);
    ASSERT_TRUE(SeekDatabaseBlock(*file, 5));
    EXPECT_EQ(file->GetPosition(), 4u);
    ASSERT_TRUE(SeekDatabaseBlock(*file, 12));
    EXPECT_EQ(file->GetPosition(), 4u + 11 + 10 + 9);
    EXPECT_FALSE(SeekDatabaseBlock(*file, 40));
    EXPECT_EQ(file->GetPosition(), 0u);
    ASSERT_TRUE(SkipDatabaseBlockOfType(*file, 9));
    EXPECT_EQ(file->GetPosition(), 4u + 11 + 10);

    Bytes fewer = image;
    Put<int32_t>(fewer, 0, 2);
    file = MemFile(fewer);
    EXPECT_FALSE(SeekDatabaseBlock(*file, 12)) << "blocks beyond the count are not seen";
    RecountDatabaseBlocks(*file);
    EXPECT_EQ(GetDatabaseBlockCount(*file), 4);
    EXPECT_TRUE(SeekDatabaseBlock(*file, 12));

    Bytes many = image;
    Put<int32_t>(many, 0, 10001);
    file = MemFile(many);
    EXPECT_FALSE(SeekDatabaseBlock(*file, 5));
    EXPECT_EQ(file->GetPosition(), 4u);
    RecountDatabaseBlocks(*file);
    EXPECT_EQ(GetDatabaseBlockCount(*file), 4) << "the recount walks every header present";
}

TEST(DatabaseBlockFile, WalksStopAtHostileHeaders)
{
    const struct
    {
        const char* label;
        Bytes image;
        bool copies;
    } rows[] = {
        {"empty file", {}, false},
        {"count only", Blocks({}, 3), false},
        {"negative count", Blocks({{9, Bytes(4)}}, -1), false},
        {"truncated header",
         []
         {
             Bytes b = Blocks({{9, Bytes(4)}}, 2);
             b.push_back(5);
             return b;
         }(),
         true},
        {"negative size",
         []
         {
             Bytes b = Blocks({{9, Bytes(4)}, {5, Bytes(4)}}, 2);
             Put<int32_t>(b, 8, -8);
             return b;
         }(),
         false},
        {"size past the end",
         []
         {
             Bytes b = Blocks({{9, Bytes(4)}}, 2);
             Put<int32_t>(b, 8, 1 << 30);
             return b;
         }(),
         false},
    };
    for (const auto& row : rows)
    {
        auto file = MemFile(row.image);
        EXPECT_FALSE(SeekDatabaseBlock(*file, 5)) << row.label;
        CMemFile sink;
        EXPECT_EQ(CopyDatabaseBlock(*file, &sink, 9), row.copies) << row.label;
        EXPECT_EQ(sink.GetLength(), row.copies ? 12u : 0u) << row.label;
        EXPECT_TRUE(SeekPastLastBlock(*file) || GetDatabaseBlockCount(*file) < 0) << row.label;
        CByteArray collected;
        EXPECT_FALSE(CollectBlocksAfterObservationEvents(*file, collected)) << row.label;
        EXPECT_GE(DumpLines(*file).size(), 3u) << row.label;
        EXPECT_EQ(file->GetLength(), row.image.size()) << row.label;
    }
}

TEST(DatabaseBlockFile, ClearingFreesEveryBlockOfTheTypeAndKeepsTheSizes)
{
    auto file = MemFile(Blocks({{5, Bytes(3)}, {7, Bytes(2)}, {5, Bytes(1)}, {15, {}}}, 4));
    file->Seek(6, CFile::begin);
    ClearDatabaseBlocks(*file, 5);
    EXPECT_EQ(file->GetPosition(), 6u);
    EXPECT_FALSE(SeekDatabaseBlock(*file, 5));
    const std::vector<std::string> lines = DumpLines(*file);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], " Block Id 0 'Unused block type' Offset 12 Size 3");
    EXPECT_EQ(lines[3], " Block Id 0 'Unused block type' Offset 33 Size 1");

    ClearBlocksExceptObservationEvents(*file);
    const Bytes after = Contents(*file);
    EXPECT_EQ(Get<int32_t>(after, 4 + 11), 7);
    EXPECT_EQ(Get<int32_t>(after, 4 + 11 + 10 + 9), 15);
}

TEST(DatabaseBlockFile, WrittenBlocksAndChainedRecords)
{
    CMemFile file;
    const int32_t count = 2;
    file.Write(&count, 4);
    const uint64_t start = BeginDatabaseBlock(file);
    EXPECT_EQ(start, 12u);
    int32_t first = -1;
    int32_t last = -1;
    const int32_t record1[2] = {-1, 111};
    const int32_t record2[2] = {-1, 222};
    AppendChainedRecord(file, record1, sizeof record1, first, last, static_cast<int32_t>(start));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    AppendChainedRecord(file, record2, sizeof record2, first, last, static_cast<int32_t>(start));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 8);
    EndDatabaseBlock(file, start, file.GetPosition() - start, 13);
    EXPECT_EQ(file.GetPosition(), 28u);
    const uint64_t second = BeginDatabaseBlock(file);
    EndDatabaseBlock(file, second, 0, 16);

    const Bytes image = Contents(file);
    EXPECT_EQ(image, Blocks({{13,
                              []
                              {
                                  Bytes p(16);
                                  Put<int32_t>(p, 0, 8);
                                  Put<int32_t>(p, 4, 111);
                                  Put<int32_t>(p, 8, -1);
                                  Put<int32_t>(p, 12, 222);
                                  return p;
                              }()},
                             {16, {}}},
                            2));

    CMemFile sink;
    ASSERT_TRUE(CopyDatabaseBlock(file, &sink, 13));
    EXPECT_EQ(Contents(sink), Bytes(image.begin() + 4, image.begin() + 28));
    EXPECT_FALSE(CopyDatabaseBlock(file, nullptr, 13));
}

TEST(DatabaseBlockFile, CollectsTheBlocksAfterTheFirstObservationEvents)
{
    const Bytes image = Blocks({{5, Bytes(3, 1)}, {7, Bytes(2, 2)}, {9, Bytes(1, 3)}, {7, {}}}, 4);
    auto file = MemFile(image);
    CByteArray bytes;
    ASSERT_TRUE(CollectBlocksAfterObservationEvents(*file, bytes));
    EXPECT_EQ(Bytes(bytes.GetData(), bytes.GetData() + bytes.GetSize()),
              Bytes(image.begin() + 25, image.end()));

    file = MemFile(Blocks({{5, Bytes(3, 1)}}, 1));
    EXPECT_FALSE(CollectBlocksAfterObservationEvents(*file, bytes));
    EXPECT_EQ(bytes.GetSize(), 0);
}

TEST(DatabaseBlockFile, DumpOfTheFixtureListsBlocksAndHistory)
{
    auto file = MemFile(ReadFixture("current.vdb"));
    EXPECT_EQ(DumpLines(*file), (std::vector<std::string>{
                                    "---------- VEK File contains 6 blocks ----------",
                                    " Block Id 33 'Header Definitions' Offset 12 Size 351",
                                    " Block Id 40 'Observation Definitions' Offset 371 Size 720",
                                    " Block Id 38 'Node Definitions' Offset 1099 Size 384",
                                    " Block Id 43 'System Definitions' Offset 1491 Size 1552",
                                    " Block Id 35 'History Information' Offset 3051 Size 11280",
                                    " Block Id 7 'Observation Events' Offset 14339 Size 16",
                                    "---------- History list -------------------------",
                                    "[4]: version 1, action 3, value 42, start time 07:08:09.123",
                                    "       end time 08:09:10.456, user surveyor, comment logged",
                                    "[20]: version 1, action 19, value -7, start time 23:59:58.999",
                                    "       end time 00:00:01.000, user , comment last kind",
                                    "---------- VEK File end -------------------------",
                                }));

    CMemFile empty;
    EXPECT_EQ(DumpLines(empty), (std::vector<std::string>{
                                    "---------- VEK File contains 0 blocks ----------",
                                    "---------- History list -------------------------",
                                    "---------- VEK File end -------------------------",
                                }));
}
} // namespace

namespace
{
TEST(DatabaseFixtures, TheCommittedFilesAreWhatTheScriptBuilds)
{
    char folder[] = "/tmp/vek_db_fixtures_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string command =
        std::string("/usr/bin/python3 ") + VEK_TEST_DATA_DIR + "/make_databases.py " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"current.vdb", "old.vdb", "short_systems.vdb"})
    {
        const std::string built = std::string(folder) + "/" + name;
        std::ifstream in(built, std::ios::binary);
        EXPECT_EQ(DbTest::Bytes(std::istreambuf_iterator<char>(in), {}), DbTest::ReadFixture(name)) << name;
        std::remove(built.c_str());
    }
    ::rmdir(folder);
}
} // namespace
