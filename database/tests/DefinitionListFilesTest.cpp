#include "database/header/HdrList.h"
#include "database/header/HisList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/tests/DatabaseFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace DbTest;

// The lists a project file fills, freed at the end of the test.
struct Lists
{
    CObsDefList observations;
    CNodeDefList nodes;
    CSysDefList systems;
    CHdrList header;
    CHisList history;
    ~Lists()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
        systems.DeleteAll();
        header.DeleteAll();
    }
};

bool ReadAt(CFile& file, int type, const std::function<bool(CFile&)>& read)
{
    return SeekDatabaseBlock(file, type) && read(file);
}

TEST(DefinitionListFiles, CurrentBlocksLoadAndWriteBackByteForByte)
{
    const Bytes image = ReadFixture("current.vdb");
    auto file = MemFile(image);
    Lists l;
    ASSERT_TRUE(ReadAt(*file, 40, [&](CFile& f) { return l.observations.ReadBlock(f); }));
    ASSERT_TRUE(ReadAt(*file, 38, [&](CFile& f) { return l.nodes.ReadBlock(f); }));
    ASSERT_TRUE(l.systems.ReadBlock(*file));
    ASSERT_TRUE(l.header.ReadBlock(*file, true, 0));

    ASSERT_EQ(l.observations.GetCount(), 3);
    const sObsDef* depth = l.observations.FindObservation(3);
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->name, "Depth");
    EXPECT_STREQ(depth->tag3, "Depth tag");
    EXPECT_EQ(depth->systemId, 200);
    EXPECT_DOUBLE_EQ(depth->squareTerm, 0.01);
    EXPECT_EQ(l.observations.FindBySystem(100, 0, 2)->id, 2);

    ASSERT_EQ(l.nodes.GetCount(), 3);
    EXPECT_EQ(l.nodes.GetNodeIdByNumber(20201), 3);
    EXPECT_TRUE(l.nodes.IsOriginNode(2));

    ASSERT_EQ(l.systems.GetCount(), 2);
    EXPECT_EQ(l.systems.FindSystemIdByName("Echo sounder"), 200);
    EXPECT_TRUE(l.systems.HasSatelliteNavigationSystem());

    ASSERT_EQ(l.header.GetCount(), 5);
    EXPECT_DOUBLE_EQ(l.header.GetUtcToGpsOffset(), 37.0);
    EXPECT_DOUBLE_EQ(l.header.GetSurveyUnitFactor(), 0.3048006096);
    EXPECT_EQ(l.header.GetEntry(153, 1)->flag, 2);
    int link = 0;
    ASSERT_NE(l.header.GetRecordWithLink(230, 2, link), nullptr);
    EXPECT_EQ(link, 11) << "a file with observation events keeps the link ids";
    EXPECT_EQ(l.header.GetEntry(83, 1)->size, 10) << "ids without a fixed size take any size";

    EXPECT_EQ(WrittenBlock([&](CFile& f) { l.observations.WriteBlock(f); }), BlockBytes(image, 40));
    EXPECT_EQ(WrittenBlock([&](CFile& f) { l.nodes.WriteBlock(f); }), BlockBytes(image, 38));
    EXPECT_EQ(WrittenBlock([&](CFile& f) { l.systems.WriteBlock(f); }), BlockBytes(image, 43));
    EXPECT_EQ(WrittenBlock([&](CFile& f) { l.header.WriteBlock(f, false); }), BlockBytes(image, 33));
    EXPECT_EQ(l.header.GetEntry(139, 1)->filePosition, 8 + 9 + 4) << "the position of the written link id";
}

TEST(DefinitionListFiles, OldFormsAreConverted)
{
    const Bytes image = ReadFixture("old.vdb");
    auto file = MemFile(image);
    Lists l;
    ASSERT_TRUE(ReadAt(*file, 37, [&](CFile& f) { return l.observations.ReadBlock(f); }));
    ASSERT_TRUE(ReadAt(*file, 4, [&](CFile& f) { return l.observations.ReadBlock(f); }));
    ASSERT_TRUE(ReadAt(*file, 6, [&](CFile& f) { return l.nodes.ReadBlock(f); }));
    ASSERT_TRUE(l.systems.ReadBlock(*file));
    ASSERT_TRUE(l.header.ReadBlock(*file, false, 0));

    const sObsDef& from200 = *l.observations.FindObservation(11);
    EXPECT_EQ(std::string(from200.name), std::string(60, 'N'));
    EXPECT_EQ(from200.flag, 0);
    EXPECT_EQ(from200.option1, 1);
    EXPECT_EQ(from200.typeParameter[2], 6);
    EXPECT_STREQ(from200.tag1, "ABCDEFGHIJ");
    EXPECT_STREQ(from200.tag3, "third tag 123");
    EXPECT_EQ(from200.floatParameter2, 0.75f);
    EXPECT_EQ(from200.timeout, 12.5f);
    EXPECT_EQ(from200.squareTerm, 0.0);
    EXPECT_EQ(from200.scale, 6.0);

    const sObsDef& from192 = *l.observations.FindObservation(12);
    EXPECT_EQ(from192.type, 56);
    EXPECT_EQ(from192.timeout, 5.0f) << "the default time-out of a speed";
    EXPECT_EQ(from192.squareTerm, 0.0);
    EXPECT_EQ(from192.typeParameter[1], 0);
    EXPECT_EQ(from192.option1, 0);
    EXPECT_STREQ(from192.tag2, "VTG");
    EXPECT_EQ(from192.floatParameter1, 0.5f);

    const sNodeDef& node = *l.nodes.FindNode(7);
    EXPECT_EQ(node.display, 1);
    EXPECT_EQ(node.unitType, 25);
    EXPECT_EQ(node.coordinateKind, 2);
    EXPECT_EQ(node.reference, -1);
    EXPECT_EQ(node.z, 3.5);

    ASSERT_EQ(l.systems.GetCount(), 1);
    const sSysDef& system = *static_cast<sSysDef*>(l.systems.GetHead());
    EXPECT_EQ(system.recordSize, 776);
    EXPECT_EQ(system.format, 2);
    EXPECT_EQ(system.parameter8, 1);
    EXPECT_EQ(system.key3, 18);
    EXPECT_EQ(std::string(system.name), std::string(75, 'L'));
    EXPECT_STREQ(system.text1, "long text");
    EXPECT_STREQ(system.text2, "");
    EXPECT_EQ(system.flag, 692);
    EXPECT_EQ(system.sourceFilter, 5);
    EXPECT_EQ(Bytes(system.reserved3, system.reserved3 + 79), Bytes(79, 0));

    ASSERT_EQ(l.header.GetCount(), 2);
    EXPECT_DOUBLE_EQ(l.header.GetUtcToGpsOffset(), 16.0);
    EXPECT_EQ(l.header.GetEntry(1, 1)->linkId, -1) << "without observation events the links go";
    EXPECT_EQ(l.header.GetEntry(1, 1)->linkId2, 9);
    EXPECT_STREQ(reinterpret_cast<const char*>(l.header.GetRecord(1, 1)), "old line");
}

TEST(DefinitionListFiles, SystemsPreferTheCurrentBlock)
{
    Bytes image = ReadFixture("short_systems.vdb");
    auto file = MemFile(image);
    CSysDefList systems;
    ASSERT_TRUE(systems.ReadBlock(*file));
    ASSERT_EQ(systems.GetCount(), 1);
    EXPECT_EQ(systems.GetSystemType(300), 3);
    systems.DeleteAll();

    ClearDatabaseBlocks(*file, 43);
    ASSERT_TRUE(systems.ReadBlock(*file));
    ASSERT_EQ(systems.GetCount(), 1);
    const sSysDef& converted = *static_cast<sSysDef*>(systems.GetHead());
    EXPECT_EQ(std::string(converted.name), std::string(75, 'S'));
    EXPECT_EQ(converted.systemId, 101 + 14);
    systems.DeleteAll();

    CMemFile empty;
    EXPECT_TRUE(systems.ReadBlock(empty));
    EXPECT_EQ(systems.GetCount(), 0);
}

TEST(DefinitionListFiles, EmptyBlocksRoundTrip)
{
    CObsDefList observations;
    CMemFile file;
    const int32_t count = 1;
    file.Write(&count, 4);
    observations.WriteBlock(file);
    EXPECT_EQ(file.GetLength(), 12u);
    file.Seek(4, CFile::begin);
    EXPECT_TRUE(observations.ReadBlock(file));
    EXPECT_EQ(observations.GetCount(), 0);
}

// Every reader over a damaged file: the readers the damage hits give their failure result and keep their
// list as it was.
TEST(DefinitionListFiles, HostileFilesFailCleanlyAndLoseNothing)
{
    enum Reader
    {
        kObs = 1,
        kNodes = 2,
        kSystems = 4,
        kHeader = 8,
        kHistory = 16,
    };
    const Bytes good = ReadFixture("current.vdb");
    const auto sizeAt = [&](int type) { return BlockOffset(good, type) + 4; };
    const size_t headerPayload = BlockOffset(good, 33) + 8;
    const struct
    {
        const char* label;
        std::function<void(Bytes&)> damage;
        int failing;
    } rows[] = {
        {"truncated in the observations", [&](Bytes& b) { b.resize(BlockOffset(good, 40) + 8 + 100); }, kObs},
        {"truncated in a header entry", [&](Bytes& b) { b.resize(headerPayload + 20); }, kHeader},
        {"negative observation block size", [&](Bytes& b) { Put<int32_t>(b, sizeAt(40), -240); }, kObs},
        {"observation block size past the end", [&](Bytes& b) { Put<int32_t>(b, sizeAt(40), 240 * 1000); },
         kObs},
        {"part of an observation record", [&](Bytes& b) { Put<int32_t>(b, sizeAt(40), 239); }, kObs},
        {"node block size past the end", [&](Bytes& b) { Put<int32_t>(b, sizeAt(38), 0x7FFFFF80); }, kNodes},
        {"system block of a partial record", [&](Bytes& b) { Put<int32_t>(b, sizeAt(43), 776 + 4); },
         kSystems},
        {"negative header entry size", [&](Bytes& b) { Put<int32_t>(b, headerPayload + 17 + 61 + 125, -5); },
         kHeader},
        {"header entry past its block",
         [&](Bytes& b) { Put<int32_t>(b, headerPayload + 17 + 61 + 125, 1 << 20); }, kHeader},
        {"fixed-size id with a wrong size", [&](Bytes& b) { Put<int32_t>(b, headerPayload + 17, 47); },
         kHeader},
        {"header block size past the end", [&](Bytes& b) { Put<int32_t>(b, sizeAt(33), 1 << 30); }, kHeader},
        {"history block size past the end", [&](Bytes& b) { Put<int32_t>(b, sizeAt(35), -1); }, kHistory},
        {"unknown block types",
         [&](Bytes& b)
         {
             for (int t : {40, 38, 43, 33, 35})
                 Put<int32_t>(b, BlockOffset(good, t), 200 + t);
         },
         kObs | kNodes | kHeader},
        {"count beyond the blocks", [&](Bytes& b) { Put<int32_t>(b, 0, 9999); }, 0},
        {"negative count", [&](Bytes& b) { Put<int32_t>(b, 0, -3); }, kHeader},
    };

    auto reference = MemFile(good);
    Lists before;
    ASSERT_TRUE(ReadAt(*reference, 40, [&](CFile& f) { return before.observations.ReadBlock(f); }));
    ASSERT_TRUE(ReadAt(*reference, 38, [&](CFile& f) { return before.nodes.ReadBlock(f); }));
    ASSERT_TRUE(before.systems.ReadBlock(*reference));
    ASSERT_TRUE(before.header.ReadBlock(*reference, false, 0));
    ASSERT_EQ(before.history.Read(*reference), 35);

    for (const auto& row : rows)
    {
        Bytes image = good;
        row.damage(image);
        auto file = MemFile(image);
        Lists l;
        l.observations.Copy(&before.observations);
        l.nodes.Copy(&before.nodes);
        l.systems.Copy(&before.systems);
        l.header = before.header;
        l.history = before.history;

        // The observation and node readers start where their block was, as a caller walking the file does.
        file->Seek(static_cast<LONGLONG>(BlockOffset(good, 40)), CFile::begin);
        const bool obs = l.observations.ReadBlock(*file);
        file->Seek(static_cast<LONGLONG>(BlockOffset(good, 38)), CFile::begin);
        const bool nodes = image.size() > BlockOffset(good, 38) && l.nodes.ReadBlock(*file);
        const bool systems = l.systems.ReadBlock(*file);
        const bool header = l.header.ReadBlock(*file, false, 0);
        const int history = l.history.Read(*file);

        if (row.failing == 0)
        {
            EXPECT_TRUE(obs && nodes && systems && header && history == 35) << row.label;
        }
        if (row.failing & kObs)
        {
            EXPECT_FALSE(obs) << row.label;
            EXPECT_EQ(l.observations.Compare(before.observations), 0) << row.label;
        }
        if (row.failing & kNodes)
        {
            EXPECT_FALSE(nodes) << row.label;
            EXPECT_EQ(l.nodes.Compare(before.nodes), 0) << row.label;
        }
        if (row.failing & kSystems)
        {
            EXPECT_FALSE(systems) << row.label;
            EXPECT_EQ(l.systems.Compare(before.systems), 0) << row.label;
        }
        if (row.failing & kHeader)
        {
            EXPECT_FALSE(header) << row.label;
            EXPECT_EQ(l.header.GetCount(), 5) << row.label;
        }
        if (row.failing & kHistory)
        {
            EXPECT_EQ(history, 0) << row.label;
            EXPECT_EQ(l.history.GetAt(0).value, 2) << row.label;
        }
    }
}
} // namespace
