#include "database/objects/ObjDefList.h"
#include "database/computations/AdjDefList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "database/tests/HeaderBuilders.h"
#include "database/tides/TideModel.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
using namespace DbTest;

struct ObjList : CObjDefList
{
    ~ObjList() { DeleteAll(); }
};

sObjDef DefaultObject(int id, int type = 0)
{
    sObjDef r{};
    r.objectId = id;
    r.SetDefaults();
    r.objectType = type == 0 ? r.objectType : type;
    return r;
}

void AddObject(CObjDefList& list, const sObjDef& record)
{
    list.AddTail(new sObjDef(record));
}

TEST(ObjDef, DefaultsDeriveTheTypeFromTheObjectNumber)
{
    const struct
    {
        int id;
        int type;
    } cases[] = {{-2, 101}, {-1, 102}, {1, 0}, {199, 0}, {200, 1}, {350, 2}, {499, 3}, {500, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DefaultObject(c.id).objectType, c.type) << c.id;
    sObjDef fish = DefaultObject(350, 14);
    fish.UpdateCategory();
    EXPECT_EQ(fish.objectType, 14) << "a type already set stays";
    const sObjDef d = DefaultObject(1);
    EXPECT_EQ(d.heightParameters[3], -1);
    EXPECT_EQ(d.setupIndex, -1);
    EXPECT_EQ(d.parameter260, 5);
    EXPECT_FLOAT_EQ(d.sharedSetting320, 1.01325f);
    EXPECT_FLOAT_EQ(d.sharedSetting328, 1000.0f);
}

class ObjectBlock : public ::testing::Test
{
protected:
    bool ReadFirst(CObjDefList& list, bool peek)
    {
        auto file = MemFile(image);
        file->Seek(static_cast<LONGLONG>(BlockOffset(image, 5)), CFile::begin);
        return list.ReadBlock(*file, peek);
    }
    const Bytes image = ReadFixture("objects.vdb");
};

TEST_F(ObjectBlock, EveryStoredFormReadsIntoTheCurrentRecord)
{
    ObjList list;
    ASSERT_TRUE(ReadFirst(list, true));
    ASSERT_EQ(list.GetCount(), 4);

    const sObjDef* ship = list.FindObject(1);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(GetObjDefName(ship), "Ship");
    EXPECT_EQ(ship->objectType, 10);
    EXPECT_EQ(ship->tideSettings[9], 49) << "the current form keeps its tide settings";
    EXPECT_FLOAT_EQ(ship->sharedSetting328, 900.0f);

    const sObjDef* guns = list.FindObject(350);
    ASSERT_NE(guns, nullptr);
    EXPECT_EQ(guns->recordSize, 384);
    EXPECT_EQ(guns->versionMajor, 5);
    EXPECT_EQ(guns->option2, 0x22);
    EXPECT_EQ(guns->referenceNode, 12);
    EXPECT_EQ(guns->idList3[9], 229);
    EXPECT_EQ(guns->tideSettings[0], 0) << "the old tide definition is not taken";
    EXPECT_EQ(guns->heightParameters[3], 24);
    EXPECT_EQ(guns->parameter240, 26.5);
    EXPECT_EQ(guns->parameter264, 30);
    EXPECT_EQ(guns->parameters268[9], 40);
    EXPECT_EQ(guns->objectType, 2) << "type 0 derived from the number";
    EXPECT_EQ(guns->sharedSetting316, 42);
    EXPECT_EQ(guns->sharedSetting324, 1) << "only the low byte";
    EXPECT_FLOAT_EQ(guns->sharedSetting328, 800.0f);
    EXPECT_EQ(guns->parameters332[4], 47);

    const sObjDef* fish = list.FindObject(7);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->versionMinor, 0);
    EXPECT_EQ(fish->idList1[0], 300);
    EXPECT_EQ(fish->heightParameters[0], 51);
    EXPECT_EQ(fish->referenceValue, 55.5);
    EXPECT_EQ(fish->setupIndex, 3);
    EXPECT_EQ(fish->objectType, 14);
    EXPECT_FLOAT_EQ(fish->sharedSetting320, 3.5f);
    EXPECT_EQ(fish->sharedSetting324, 2);
    EXPECT_EQ(fish->parameters332[0], 73);

    const sObjDef* tow = list.FindObject(8);
    ASSERT_NE(tow, nullptr);
    EXPECT_EQ(tow->option1, 0) << "form 2 carries no option bytes";
    EXPECT_EQ(tow->idList2[0], 410);
    EXPECT_EQ(tow->heightParameters[0], 81);
    EXPECT_EQ(tow->parameter240, 86.5);
    EXPECT_EQ(tow->parameter252, 87);
    EXPECT_EQ(tow->parameter260, 5) << "fields form 2 lacks keep their defaults";
    EXPECT_FLOAT_EQ(tow->sharedSetting328, 1000.0f);
}

TEST_F(ObjectBlock, WithoutPeekingEveryRecordIsTheOldestForm)
{
    ObjList list;
    EXPECT_FALSE(ReadFirst(list, false)) << "the block does not hold whole oldest-form records";
    ASSERT_EQ(list.GetCount(), 2);
    const auto* first = static_cast<const sObjDef*>(list.GetHead());
    EXPECT_EQ(first->objectId, 1);
    EXPECT_EQ(first->idList1[0], 0) << "not the current record's 100: the lists lie 28,056 bytes on";
}

TEST_F(ObjectBlock, ARefusedVersionEndsTheReadAndKeepsEarlierRecords)
{
    ObjList list;
    auto file = MemFile(image);
    file->Seek(static_cast<LONGLONG>(BlockOffset(image, 5)), CFile::begin);
    SkipDatabaseBlock(*file);
    EXPECT_FALSE(list.ReadBlock(*file, true));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(ObjectBlock, WriteThenReadKeepsTheRecords)
{
    ObjList read;
    ASSERT_TRUE(ReadFirst(read, true));
    CMemFile out;
    ASSERT_TRUE(read.WriteBlock(out));
    out.SeekToBegin();
    ObjList again;
    ASSERT_TRUE(again.ReadBlock(out, true));
    EXPECT_EQ(again.Compare(read), 0);
}

TEST(ObjDefList, LookUps)
{
    ObjList list;
    sObjDef second = DefaultObject(2, 10), first = DefaultObject(1, 0), bundle = DefaultObject(5, 13);
    second.setupIndex = 3;
    first.referenceNode = 77;
    AddObject(list, DefaultObject(220));
    AddObject(list, second);
    AddObject(list, first);
    AddObject(list, bundle);
    EXPECT_EQ(list.FindMainVessel()->objectId, 1) << "number 1 before an earlier vessel";
    EXPECT_EQ(list.FindPipeBundle()->objectId, 5);
    EXPECT_EQ(list.FindByIndex(3)->objectId, 2);
    EXPECT_EQ(list.FindByIndex(-1), nullptr);
    EXPECT_EQ(list.GetReferenceNodeId(1), 77);
    EXPECT_EQ(list.GetObjectType(220), 1);
    EXPECT_EQ(list.GetObjectType(0), -1);
    EXPECT_EQ(list.FindObject(-2), nullptr);
    EXPECT_EQ(list.CountObjectsOfType(0), 1);

    ObjList streamers;
    AddObject(streamers, DefaultObject(220));
    EXPECT_EQ(streamers.FindMainVessel()->objectId, 220) << "no vessel: the first object";
    EXPECT_EQ(ObjList().FindMainVessel(), nullptr);
}

TEST(ObjDefList, NodeIndexAndTypeLookUps)
{
    CNodeDefList nodes;
    DbTest::Add(nodes, Node(21, 1, 5));
    DbTest::Add(nodes, Node(22, 2, 0));
    ObjList list;
    sObjDef withReference = DefaultObject(5, 13), noName = DefaultObject(0, 13), other = DefaultObject(6, 13);
    withReference.referenceNode = 21;
    withReference.setupIndex = 4;
    std::strcpy(withReference.name, "Bundle");
    other.setupIndex = 2;
    AddObject(list, withReference);
    AddObject(list, noName);
    AddObject(list, other);
    EXPECT_EQ(list.GetObjectReferenceNode(5, nodes)->id, 21);
    EXPECT_TRUE(list.IsReferenceNode(21));
    EXPECT_FALSE(list.IsReferenceNode(-1));
    EXPECT_EQ(list.GetNodeObjectDef(21, nodes)->objectId, 5);
    EXPECT_EQ(list.GetNodeObjectDef(22, nodes), nullptr) << "a node of object 0";
    EXPECT_EQ(list.GetMaxIndex(), 4);
    EXPECT_EQ(list.GetMinIndex(), 2);
    EXPECT_EQ(ObjList().GetMaxIndex(), INT_MIN);
    EXPECT_EQ(ObjList().GetMinIndex(), -1);

    CStringArray names;
    CDWordArray ids;
    list.GetObjectNames(names, ids);
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(names[0], "Bundle");
    EXPECT_EQ(ids[1], 6u);

    ObjList target;
    AddObject(target, DefaultObject(6, 13));
    EXPECT_TRUE(CObjDefList::CopyObjectsOfType(target, 13, list, true));
    EXPECT_EQ(target.GetCount(), 3) << "object 6 was there already; object 0 is always copied";
    EXPECT_FALSE(CObjDefList::CopyObjectsOfType(target, 2, list, false));
    EXPECT_EQ(target.GetCount(), 0);
    nodes.DeleteAll();
}

TEST(ObjDefList, TowPointsAndTowingObjects)
{
    CNodeDefList nodes;
    DbTest::Add(nodes, Node(1, 1, 1, 4));
    DbTest::Add(nodes, Node(2, 2, 2, 2));
    DbTest::Add(nodes, Node(3, 3, 3, 3));
    DbTest::Add(nodes, Node(4, 4, 2, 3));
    CObsDefList observations;
    DbTest::Add(observations, Obs(1, 1, 30, 2, 3));
    DbTest::Add(observations, Obs(2, 1, 30, 1, 2));
    DbTest::Add(observations, Obs(3, 1, 30, 4, 2));
    DbTest::Add(observations, Obs(4, 1, 30, 3, 4));
    ObjList known;
    AddObject(known, DefaultObject(1));
    AddObject(known, DefaultObject(3));
    EXPECT_EQ(known.GetTowPointNodeId(2, 0, nodes, observations), 1);
    EXPECT_EQ(known.GetSystemObjectDef(1, &observations, nodes)->objectId, 1)
        << "the fixed node of the first observation is passed over";
    EXPECT_EQ(known.GetSystemObjectDef(1, nullptr, nodes), nullptr);
    EXPECT_EQ(known.GetSystemRecordObjectDef(nullptr, &observations, nodes), nullptr);
    EXPECT_EQ(known.GetTowPointNodeId(2, 3, nodes, observations), 3);
    EXPECT_EQ(known.GetTowPointNodeId(5, 0, nodes, observations), -1);
    EXPECT_EQ(known.GetTowPointNodeId(1, 0, nodes, observations), 0) << "an object of the list";
    EXPECT_EQ(known.GetTowPointNodeId(2, 9, nodes, observations), 0) << "a parent not in the list";

    ObjList objects;
    AddObject(objects, DefaultObject(1));
    AddObject(objects, DefaultObject(2));
    AddObject(objects, DefaultObject(3));
    ObjList towing;
    EXPECT_TRUE(CObjDefList::CollectTowedObjects(towing, 2, objects, nodes, observations, false));
    ASSERT_EQ(towing.GetCount(), 2);
    EXPECT_NE(towing.FindObject(1), nullptr);
    EXPECT_NE(towing.FindObject(3), nullptr);
    EXPECT_FALSE(CObjDefList::CollectTowedObjects(towing, 1, objects, nodes, observations, true))
        << "nothing tows object 1";
    EXPECT_EQ(towing.GetCount(), 2);
    nodes.DeleteAll();
    observations.DeleteAll();
}

TEST(ObjDefList, LinkedObjectsAndPipeBundleGroups)
{
    CNodeDefList nodes;
    for (auto [id, object] : {std::pair{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 1}})
        DbTest::Add(nodes, Node(id, id, object, 4));
    TestHeader header;
    for (auto [a, b] : {std::pair{11, 12}, {15, 12}, {12, 13}, {13, 14}, {0, 11}})
        header.Add(230, {{0, a}, {4, b}});
    ObjList objects;
    AddObject(objects, DefaultObject(1));
    AddObject(objects, DefaultObject(2));
    AddObject(objects, DefaultObject(3, 13));
    AddObject(objects, DefaultObject(4));

    EXPECT_EQ(objects.CountLinkedObjects(1, nodes, header), 1) << "two links to the same object count once";
    EXPECT_EQ(objects.CountLinkedObjects(2, nodes, header), 2);
    ObjList linked;
    EXPECT_TRUE(CObjDefList::CollectLinkedObjects(linked, 2, objects, nodes, header, false));
    ASSERT_EQ(linked.GetCount(), 2);
    EXPECT_EQ(static_cast<sObjDef*>(linked.GetHead())->objectId, 1);
    EXPECT_FALSE(CObjDefList::CollectLinkedObjects(linked, 9, objects, nodes, header, false));
    EXPECT_TRUE(linked.IsEmpty());

    ObjList groups;
    EXPECT_TRUE(CObjDefList::CollectPipeBundleGroups(groups, objects, nodes, header, false));
    std::vector<int> ids;
    for (POSITION at = groups.GetHeadPosition(); at;)
        ids.push_back(static_cast<sObjDef*>(groups.GetNext(at))->objectId);
    EXPECT_EQ(ids, (std::vector<int>{3, 2, 4}));

    ObjList single;
    AddObject(single, DefaultObject(1));
    EXPECT_EQ(single.CountLinkedObjects(1, nodes, header), 0);
    nodes.DeleteAll();
}

TEST(ObjDefList, OldRecordFormsConvert)
{
    struct Case
    {
        size_t size;
        size_t id;
        size_t firstList;
        size_t tideType;
        long settingId;
        size_t names;
        long index;
    };
    const Case cases[] = {
        {28060, 0, 28048, 0, 0, 0, -1},
        {29288, 8, 28056, 28176, -1, 28212, -1},
        {29296, 8, 28056, 28176, -1, 28212, 29288},
        {29432, 8, 28056, 28176, 28180, 28208, 29288},
        {1424, 8, 52, 172, 176, 204, 1280},
    };
    for (const Case& c : cases)
    {
        Bytes stored(c.size, 0);
        Put<int32_t>(stored, c.id, 350);
        Put<int32_t>(stored, c.firstList, 7);
        if (c.tideType != 0)
        {
            Put<int32_t>(stored, c.tideType, 2);
            if (c.settingId > 0)
                Put<int32_t>(stored, static_cast<size_t>(c.settingId), 9);
            std::memcpy(stored.data() + c.names + 261, "gauge.txt", 9);
        }
        if (c.index > 0)
            Put<int32_t>(stored, static_cast<size_t>(c.index), 4);
        if (c.size == 28060)
            Put<int32_t>(stored, 28056, 1000001);
        sObjDef record{};
        sTideDef tide{};
        tide.type = 77;
        ASSERT_TRUE(ConvertOldObjDef(stored.data(), stored.size(), record, &tide)) << c.size;
        EXPECT_EQ(record.objectId, 350) << c.size;
        EXPECT_EQ(record.objectType, 2) << "derived from the number: " << c.size;
        EXPECT_EQ(record.idList1[0], 7) << c.size;
        EXPECT_EQ(record.recordSize, 384);
        EXPECT_EQ(record.versionMajor, 5);
        EXPECT_EQ(record.setupIndex, c.index > 0 ? 4 : -1) << c.size;
        EXPECT_FLOAT_EQ(record.sharedSetting328, c.size == 1424 || c.size == 29432 ? 0.0f : 1000.0f)
            << c.size;
        if (c.tideType == 0)
        {
            EXPECT_EQ(record.idList3[0], 1000003);
            EXPECT_EQ(tide.type, 77) << "the oldest form holds no tide definition";
            continue;
        }
        EXPECT_EQ(tide.type, 2) << c.size;
        EXPECT_EQ(tide.settingId, c.settingId > 0 ? 9 : -1) << c.size;
        EXPECT_STREQ(tide.fileNames[1], "gauge.txt") << c.size;
    }
    sObjDef untouched{};
    untouched.objectId = 5;
    const Bytes other(100, 0);
    EXPECT_FALSE(ConvertOldObjDef(other.data(), other.size(), untouched, nullptr));
    EXPECT_EQ(untouched.objectId, 5);
}

TEST(ObjDefList, FixUpTakesTheHeaderRecords)
{
    TestHeader header;
    header.Add(197, {{0, 350}, {4, 14}});
    BYTE* vesselPoint = header.Add(197, {{0, 1}});
    PutAt(vesselPoint, 12, 2.5f);
    header.Add(213, {{0, 1}, {28, 44}});
    header.Add(213, {{0, 2}, {28, 45}});
    ObjList list;
    sObjDef vessel = DefaultObject(1), keeps = DefaultObject(2), guns = DefaultObject(350);
    vessel.parameter256 = -1;
    vessel.heightParameters[0] = 0;
    vessel.sharedSetting328 = 0;
    const int32_t second[10] = {1000001, 5, 2000000};
    std::memcpy(vessel.idList2, second, sizeof second);
    EXPECT_EQ(guns.objectType, 2);
    AddObject(list, vessel);
    AddObject(list, keeps);
    AddObject(list, guns);
    list.FixUp(header);

    const sObjDef& v = *list.FindObject(1);
    EXPECT_EQ(v.parameter256, 0);
    EXPECT_EQ(v.referenceValue, 2.5);
    EXPECT_EQ(v.heightParameters[0], 44);
    EXPECT_EQ(v.idList3[0], 1000003);
    EXPECT_EQ(v.idList3[1], 2000002);
    EXPECT_EQ(v.idList3[2], 0);
    EXPECT_FLOAT_EQ(v.sharedSetting328, 1000.0f);
    const sObjDef& k = *list.FindObject(2);
    EXPECT_EQ(k.heightParameters[0], -1) << "-1 stays although a squat model exists";
    EXPECT_EQ(k.parameter256, -1) << "no reference point";
    EXPECT_EQ(list.FindObject(350)->objectType, 14) << "the reference point's kind";
}

TEST(ObjDefList, RenumberIndexes)
{
    const struct
    {
        std::vector<int> ids, before, after;
    } cases[] = {
        {{5, 6, 7}, {0, 0, 7}, {0, -1, -1}},
        {{5, 1, 7}, {-1, 3, 3}, {1, 0, 2}},
        {{5}, {4}, {0}},
    };
    for (const auto& c : cases)
    {
        ObjList list;
        for (size_t i = 0; i < c.ids.size(); ++i)
        {
            sObjDef r = DefaultObject(c.ids[i]);
            r.setupIndex = c.before[i];
            AddObject(list, r);
        }
        list.RenumberIndexes();
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(list.FindObject(c.ids[i])->setupIndex, c.after[i]) << c.ids[i];
    }
}

TEST(ObjDefList, SharingSettings)
{
    ObjList list;
    AddObject(list, DefaultObject(1));
    AddObject(list, DefaultObject(2));
    EXPECT_FALSE(list.ShareCommonSettings(nullptr)) << "all hold the defaults";
    EXPECT_FLOAT_EQ(list.FindObject(1)->sharedSetting328, 1000.0f);
    list.FindObject(2)->sharedSetting328 = 1025.0f;
    EXPECT_TRUE(list.ShareCommonSettings(nullptr));
    EXPECT_FLOAT_EQ(list.FindObject(1)->sharedSetting328, 1025.0f);

    list.FindObject(1)->tideSettings[0] = -1;
    list.FindObject(2)->tideSettings[0] = 6;
    EXPECT_TRUE(list.ShareTideSettings(nullptr));
    EXPECT_EQ(list.FindObject(1)->tideSettings[0], 6);
    EXPECT_FALSE(ObjList().ShareTideSettings(nullptr));
}

TEST(ObjDefList, SettingsBufferRoundTrip)
{
    CIpcBufferClient client(VekTest::unique("objects").c_str(), 1);
    ASSERT_TRUE(client.Lock());
    const int types[] = {1};
    const int sizes[] = {384 * 2};
    const int records[] = {384};
    client.AddBlocks(1, types, sizes, records);
    ObjList list;
    sObjDef named = DefaultObject(3);
    std::strcpy(named.name, "Crane");
    AddObject(list, named);
    AddObject(list, DefaultObject(220));
    ASSERT_TRUE(list.WriteToIpcBuffer(client, 1));
    ObjList read;
    ASSERT_TRUE(read.ReadFromIpcBuffer(client, 1));
    EXPECT_EQ(read.Compare(list), 0);
    AddObject(list, DefaultObject(4));
    EXPECT_FALSE(list.WriteToIpcBuffer(client, 1)) << "three records, room for two";
}

class ObjectStream : public ::testing::Test
{
protected:
    ~ObjectStream() override
    {
        nodes.DeleteAll();
        observations.DeleteAll();
    }
    bool Read(ObjList& list, const Bytes& bytes, bool hasVersion = true)
    {
        auto file = MemFile(bytes);
        return list.ReadStream(*file, &nodes, &observations, &computations, &model, hasVersion);
    }
    CNodeDefList nodes;
    CObsDefList observations;
    CAdjDefList computations;
    Vek::Tides::CTideModel model;
};

TEST_F(ObjectStream, CarriesTheSettingsButNotTheIdentity)
{
    ObjList source;
    sObjDef set = DefaultObject(4, 14);
    std::strcpy(set.name, "Source");
    for (int i = 0; i < 10; ++i)
        set.idList3[i] = set.tideSettings[i] = set.parameters268[i] = 60 + i;
    set.heightParameters[2] = 7;
    set.heightParameters[3] = 8;
    set.referenceValue = 2.5;
    set.parameter240 = 3.5;
    set.parameter264 = 9;
    set.sharedSetting320 = 2.0f;
    set.parameters352[31] = 0xAB;
    AddObject(source, set);
    CMemFile out;
    ASSERT_TRUE(source.WriteStream(out));
    EXPECT_EQ(out.GetLength(), 5u + 332u);

    ObjList target;
    AddObject(target, DefaultObject(4));
    ASSERT_TRUE(Read(target, Contents(out)));
    const sObjDef& got = *target.FindObject(4);
    EXPECT_EQ(GetObjDefName(&got), "") << "the name stays";
    EXPECT_EQ(got.objectType, 0) << "the type stays";
    EXPECT_EQ(got.heightParameters[3], -1) << "skipped";
    EXPECT_EQ(got.referenceValue, 0.0) << "skipped";
    EXPECT_EQ(got.heightParameters[2], 7);
    EXPECT_EQ(got.idList3[9], 69);
    EXPECT_EQ(got.tideSettings[9], 69);
    EXPECT_EQ(got.parameter240, 3.5);
    EXPECT_EQ(got.parameter264, 9);
    EXPECT_EQ(got.parameters268[9], 69);
    EXPECT_FLOAT_EQ(got.sharedSetting320, 2.0f);
    EXPECT_EQ(got.parameters352[31], 0xAB);
}

// A stream of the format with two entries: an unknown object, then object 4.
Bytes OldStream(uint8_t format, size_t entrySize)
{
    Bytes bytes(5 + 2 * entrySize);
    bytes[0] = format;
    Put<int32_t>(bytes, 1, 2);
    Put<int32_t>(bytes, 5, 99);
    const size_t at = 5 + entrySize;
    Put<int32_t>(bytes, at, 4);
    Put<int32_t>(bytes, at + 4, 123);
    Put<int32_t>(bytes, at + 124, -9);
    return bytes;
}

TEST_F(ObjectStream, OldFormatsStayAlignedAndMakeTheTideStrategy)
{
    const struct
    {
        uint8_t format;
        size_t entrySize;
    } formats[] = {{1, 1232}, {2, 1240}, {3, 1372}, {4, 1372}};
    for (const auto& f : formats)
    {
        ObjList target;
        AddObject(target, DefaultObject(4));
        ASSERT_TRUE(Read(target, OldStream(f.format, f.entrySize))) << int(f.format);
        const sObjDef& got = *target.FindObject(4);
        EXPECT_EQ(got.idList1[0], 123) << int(f.format);
        const auto* strategy = model.find_strategy_by_type(-9);
        ASSERT_NE(strategy, nullptr);
        EXPECT_EQ(got.tideSettings[0], static_cast<int32_t>(strategy->get_id())) << int(f.format);
    }
}

TEST_F(ObjectStream, NewerFormatsAndCutStreamsAreRejected)
{
    ObjList target;
    AddObject(target, DefaultObject(4));
    Bytes newer = OldStream(6, 332);
    EXPECT_FALSE(Read(target, newer));
    EXPECT_EQ(target.FindObject(4)->idList1[0], 0) << "nothing taken from a format it cannot step over";

    Bytes cut = OldStream(5, 332);
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(Read(target, cut));

    Bytes unversioned(4 + 2 * 16);
    Put<int32_t>(unversioned, 0, 2);
    Put<int32_t>(unversioned, 20, 4);
    EXPECT_TRUE(Read(target, unversioned, false)) << "format 0 skips 12 bytes per entry";
}
} // namespace
