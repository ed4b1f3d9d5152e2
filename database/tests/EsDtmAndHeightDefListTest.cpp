#include "database/computations/AdjDefList.h"
#include "database/echosounder/EsDtmDefList.h"
#include "database/heights/HeightDefList.h"
#include "database/objects/ObjDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tests/HeaderBuilders.h"
#include "database/tides/TideModel.h"
#include "platform/mfc/CMemFile.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DbTest;

struct EsDtmList : CEsDtmDefList
{
    ~EsDtmList() { DeleteAll(); }
};

// A record with every byte that the old form carries set from a pattern.
sEsDtmDef PatternRecord(int id)
{
    uint8_t old[kOldEsDtmDefSize];
    for (size_t i = 0; i < sizeof old; ++i)
        old[i] = static_cast<uint8_t>(i % 251 + 1);
    std::memset(old + 8, 0, 8);
    old[60] = 0;
    old[426] = 0;
    sEsDtmDef record;
    record.AssignFromOld(old);
    record.id = id;
    return record;
}

TEST(EsDtmDefList, Version14FilesKeepTheOldFormAndRoundTrip)
{
    EsDtmList list;
    const sEsDtmDef first = PatternRecord(3);
    sEsDtmDef second = PatternRecord(7);
    second.version = 2;
    second.parameter12 = 1234;
    list.AddTail(new sEsDtmDef(first));
    list.AddTail(new sEsDtmDef(second));

    CMemFile file;
    ASSERT_TRUE(list.WriteBlock(file, 14));
    const Bytes bytes = Contents(file);
    ASSERT_EQ(bytes.size(), 8 + 2 * kOldEsDtmDefSize);
    EXPECT_EQ(Get<int32_t>(bytes, 0), 23);
    EXPECT_EQ(Get<int32_t>(bytes, 8), 568);
    EXPECT_EQ(Get<int32_t>(bytes, 8 + 568), 568);

    file.SeekToBegin();
    EsDtmList again;
    ASSERT_TRUE(again.ReadBlock(file, 14));
    ASSERT_EQ(again.GetCount(), 2);
    sEsDtmDef expected = first;
    expected.recordSize = 568;
    EXPECT_EQ(std::memcmp(again.FindEsDtm(3), &expected, sizeof expected), 0);
    const sEsDtmDef* other = again.FindEsDtm(7);
    ASSERT_NE(other, nullptr) << "a record of version 2 is written from its own fields";
    EXPECT_EQ(other->parameter12, 1234);
    EXPECT_EQ(other->version, 1);

    file.SetLength(0);
    ASSERT_TRUE(list.WriteBlock(file, 15));
    file.SeekToBegin();
    EsDtmList current;
    ASSERT_TRUE(current.ReadBlock(file, 15));
    EXPECT_EQ(current.Compare(list), 0);
}

TEST(EsDtmDefList, OldConversionsMirrorEachOther)
{
    sEsDtmDef record = PatternRecord(5);
    record.flags = 0xFFFFFFFFu;
    uint8_t old[kOldEsDtmDefSize] = {};
    ASSERT_TRUE(ConvertEsDtmDefToOld(record, old));
    uint8_t back[sizeof(sEsDtmDef)];
    ConvertEsDtmDefFromOld(old, back);
    sEsDtmDef converted;
    std::memcpy(&converted, back, sizeof converted);
    EXPECT_EQ(converted.flags, 0x7F1FFu) << "bits 0 to 8 and 12 to 18 are carried";
    EXPECT_EQ(converted.id, 5);

    uint8_t untouched[kOldEsDtmDefSize] = {};
    record.version = 2;
    EXPECT_FALSE(ConvertEsDtmDefToOld(record, untouched));
    EXPECT_EQ(untouched[4], 0);

    uint8_t noFlags[kOldEsDtmDefSize] = {};
    const int32_t word = 0x7FFFFFFF;
    std::memcpy(noFlags + 12, &word, sizeof word);
    const int32_t negative = -5;
    std::memcpy(noFlags + 8, &negative, sizeof negative);
    sEsDtmDef fromOld;
    fromOld.AssignFromOld(noFlags);
    EXPECT_EQ(fromOld.flags, 0x30003u);
}

TEST(EsDtmDefList, ValidateBringsValuesIntoRange)
{
    struct Case
    {
        int32_t levels[3];
        double value424;
        double value432;
        int32_t levelsAfter[3];
        double value424After;
        double value432After;
    };
    const Case cases[] = {
        {{-1, 0, 0}, 5, 5, {0, 0, 0}, 5, 5},
        {{7, -1, 0}, 5, 5, {7, -1, 0}, 5, 5},
        {{7, 256, 0}, 5, 5, {0, 0, 0}, 5, 5},
        {{1, 2, 3}, 0, 1000, {1, 2, 3}, 1.0, 1000},
        {{1, 2, 3}, 10000.5, 1000.5, {1, 2, 3}, 1.0, 0.5},
    };
    for (const Case& c : cases)
    {
        EsDtmList list;
        auto* r = new sEsDtmDef;
        std::memcpy(r->levels, c.levels, sizeof c.levels);
        r->value424 = c.value424;
        r->value432 = c.value432;
        r->flags = 0x8000;
        list.AddTail(r);
        TestHeader header;
        header.Add(193);
        list.Validate(&header);
        EXPECT_EQ(r->flags, 0x8000u);
        list.Validate(nullptr);
        EXPECT_EQ(r->flags, 0u) << "no sound velocity record";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r->levels[i], c.levelsAfter[i]) << c.levels[0] << " " << c.levels[1];
        EXPECT_EQ(r->value424, c.value424After);
        EXPECT_EQ(r->value432, c.value432After);
    }
}

TEST(EsDtmDefList, OptionsAndReferences)
{
    sEsDtmDef r;
    r.flags = 0x80;
    r.optionFlags = 0x3;
    CEsDtmDefList::SetEsDtmOptions(&r, 1, 0, 1);
    EXPECT_EQ(r.flags, 0x80u);
    EXPECT_EQ(r.optionFlags, 0x2);
    CEsDtmDefList::SetEsDtmOptions(&r, 0, 1, 0);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.optionFlags, 0);

    r.parameter468 = 9;
    r.references[2] = 3;
    CEsDtmDefList::ResetEsDtmReferences(&r, false);
    EXPECT_EQ(r.references[0], 0) << "one reference is set";
    EXPECT_EQ(r.references[2], 3);
    r.references[2] = 0;
    CEsDtmDefList::ResetEsDtmReferences(&r, false);
    EXPECT_EQ(r.references[2], -1);
    EXPECT_EQ(r.parameter468, 9);
    CEsDtmDefList::ResetEsDtmReferences(&r, true);
    EXPECT_EQ(r.parameter468, 0);
    EXPECT_EQ(CEsDtmDefList::ResetEsDtmReferences(nullptr, true), nullptr);
}

// Objects 1 to 5, each with node i and a pseudo-range 10 + i of system i; observation 40 is a tide gauge.
struct HeightFixture
{
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    Vek::Tides::CTideModel tides;
    CHeightDefList heights;

    HeightFixture()
    {
        for (int i = 1; i <= 5; ++i)
        {
            sObjDef object{};
            object.objectId = i;
            object.SetDefaults();
            object.idList3[0] = 77;
            object.idList3[1] = 78;
            Add(objects, object);
            Add(nodes, Node(i, i, i, 4));
            Add(observations, Obs(10 + i, i, 20, i));
        }
        Add(observations, Obs(40, 4, 59, 4));
    }
    ~HeightFixture()
    {
        objects.DeleteAll();
        observations.DeleteAll();
        nodes.DeleteAll();
        heights.DeleteAll();
    }
    int TideType(int objectId) const
    {
        const auto* strategy =
            tides.strategies().find(static_cast<uint32_t>(objects.FindObject(objectId)->tideSettings[0]));
        return strategy ? strategy->get_type() : 0;
    }
};

TEST(HeightDefList, OldHeightBlocksMoveIntoTheObjectsAndTheTideModel)
{
    HeightFixture f;
    const Bytes image = ReadFixture("heights.vdb");
    auto file = MemFile(image);
    file->Seek(4, CFile::begin);
    for (int i = 0; i < 5; ++i)
    {
        const int type = Get<int32_t>(image, static_cast<size_t>(file->GetPosition()));
        ASSERT_TRUE(f.heights.ReadOldHeightBlock(*file, type, &f.objects, &f.observations, &f.nodes,
                                                 &f.computations, &f.tides))
            << type;
    }
    EXPECT_EQ(file->GetPosition(), image.size());

    const int expected[][2] = {{1, 5}, {2, 6}, {3, 7}, {9, 8}, {4, 9}, {5, 10}, {6, 60}, {7, 70}};
    ASSERT_EQ(f.heights.GetCount(), 8);
    POSITION at = f.heights.GetHeadPosition();
    for (const auto& [system, value] : expected)
    {
        const auto* r = static_cast<const sHeightDef*>(f.heights.GetNext(at));
        EXPECT_EQ(r->systemId, system);
        EXPECT_EQ(r->value, value) << system;
        EXPECT_EQ(r->recordSize, 16);
        EXPECT_EQ(r->version, 1);
    }

    const int lists[][2] = {{202, 201}, {301, 0}, {0, 0}, {602, 601}, {0, 0}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(f.objects.FindObject(i + 1)->idList3[0], lists[i][0]) << i + 1;
        EXPECT_EQ(f.objects.FindObject(i + 1)->idList3[1], lists[i][1]) << i + 1;
    }
    const sObjDef* gauge = f.objects.FindObject(4);
    EXPECT_EQ(f.TideType(4), 1);
    EXPECT_EQ(f.TideType(5), -1) << "the tide of system 5 is not enabled";
    EXPECT_EQ(gauge->heightParameters[0], -1);
    EXPECT_EQ(gauge->heightParameters[1], 13);
    EXPECT_EQ(gauge->heightParameters[2], 14);
    EXPECT_EQ(gauge->heightParameters[3], 11);
    EXPECT_EQ(f.objects.FindObject(1)->tideSettings[0], 0) << "only block 30 carries tides";
}

// The tide records of one old block are one pass of the tide loader: an object with another gauge than the
// first object's gets its own strategy on that gauge, not the first object's.
TEST(HeightDefList, OldTideRecordsOfOneBlockKeepTheirOwnGauges)
{
    HeightFixture f;
    Add(f.observations, Obs(50, 5, 59, 5));
    const auto gaugeRecord = [](int system, int observation)
    {
        Bytes r(3456);
        Put<int32_t>(r, 0, system);
        Put<int32_t>(r, 8, 2);
        Put<int32_t>(r, 324, 1);
        Put<int32_t>(r, 336, observation);
        return r;
    };
    Bytes payload;
    for (const auto& [system, observation] : {std::pair{4, 40}, std::pair{5, 50}})
    {
        const Bytes r = gaugeRecord(system, observation);
        payload.insert(payload.end(), r.begin(), r.end());
    }
    auto file = MemFile(FileOfBlocks({{30, payload}}));
    file->Seek(4, CFile::begin);
    ASSERT_TRUE(f.heights.ReadOldHeightBlock(*file, 30, &f.objects, &f.observations, &f.nodes,
                                             &f.computations, &f.tides));
    const auto gaugeOf = [&](int objectId)
    {
        const auto* strategy = dynamic_cast<const Vek::Tides::CTideStrategyGauge*>(f.tides.strategies().find(
            static_cast<uint32_t>(f.objects.FindObject(objectId)->tideSettings[0])));
        if (!strategy || strategy->source_ids().size() != 1)
            return 0u;
        const auto* source = dynamic_cast<const Vek::Tides::CTideSourceObservation*>(
            f.tides.sources().find(strategy->source_ids()[0]));
        return source ? source->get_observation_id() : 0u;
    };
    EXPECT_EQ(gaugeOf(4), 40u);
    EXPECT_EQ(gaugeOf(5), 50u) << "its own gauge, not the first object's";
    EXPECT_NE(f.objects.FindObject(4)->tideSettings[0], f.objects.FindObject(5)->tideSettings[0]);
}

TEST(HeightDefList, CurrentBlockRoundTrip)
{
    HeightFixture f;
    sHeightDef r{};
    CHeightDefList::InitHeightDef(&r);
    EXPECT_EQ(r.recordSize, 16);
    EXPECT_EQ(r.version, 1);
    r.systemId = 3;
    r.value = 12;
    r.version = 9;
    Add(f.heights, r);
    EXPECT_EQ(f.heights.FindHeight(3)->value, 12);
    EXPECT_EQ(f.heights.FindHeight(0), nullptr);

    CMemFile file;
    ASSERT_TRUE(f.heights.WriteBlock(file));
    EXPECT_EQ(Get<int32_t>(Contents(file), 0), 31);
    file.SeekToBegin();
    CHeightDefList again;
    ASSERT_TRUE(again.ReadBlock(file));
    EXPECT_EQ(again.Compare(f.heights), 0);
    EXPECT_EQ(f.heights.FindHeight(3)->version, 1);
    again.DeleteAll();

    file.SeekToBegin();
    EXPECT_TRUE(f.heights.ReadOldHeightBlock(file, 26, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(file.GetPosition(), 0u) << "another block type is not read";
}
} // namespace
