#include "core/survey/GeoidModelSelection.h"
#include "database/header/HdrList.h"
#include "database/header/HdrSubList.h"
#include "database/lists/ObjDef.h"
#include "database/tests/HeaderBuilders.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DbTest;

void PutText(BYTE* data, size_t offset, const char* text)
{
    std::strcpy(reinterpret_cast<char*>(data) + offset, text);
}

TEST(HdrKeyLookups, GnssPositionOfASystem)
{
    const struct
    {
        int kind;
        int dataId;
    } kinds[] = {{-1, 98}, {0, 165}, {2, 259}};
    for (const auto& row : kinds)
    {
        TestHeader header;
        header.Add(205, {{0, 1}, {4, 7}, {8, 0}});
        BYTE* current = header.Add(258, {{0, row.kind}, {8, 1}, {12, 7}, {16, 0}}, 44);
        const sSysDef system = Sys(9, 12, 1, 7, 0);
        BYTE* r258 = nullptr;
        BYTE* r205 = nullptr;
        int link = 0;
        int dataId = 0;
        EXPECT_EQ(header.FindGnssPositionForSystem(&system, &r258, &r205, &link, &dataId), 258);
        EXPECT_EQ(r258, current);
        EXPECT_EQ(r205, nullptr);
        EXPECT_EQ(link, 44);
        EXPECT_EQ(dataId, row.dataId) << row.kind;
        EXPECT_EQ(GetAt<int32_t>(current, 4), 9);
        EXPECT_EQ(header.FindGnssPositionExtForSystem(&system, nullptr, nullptr), current);
    }

    TestHeader header;
    BYTE* older = header.Add(205, {{0, 1}, {4, 7}, {8, 0}, {16 + 8, 33}});
    const sSysDef system = Sys(9, 12, 1, 7, 0);
    BYTE* r258 = older;
    BYTE* r205 = nullptr;
    int dataId = 0;
    EXPECT_EQ(header.FindGnssPositionForSystem(&system, &r258, &r205, nullptr, &dataId), 205);
    EXPECT_EQ(r258, nullptr);
    EXPECT_EQ(r205, older);
    EXPECT_EQ(dataId, 165);
    sGeoidModelSelection selection;
    EXPECT_TRUE(header.GetSystemHeightSelection(selection, &system));
    EXPECT_EQ(selection.geoidModelId, 33);

    const sSysDef satellite = Sys(9, 11, 1, 7, 0);
    r205 = older;
    EXPECT_EQ(header.FindGnssPositionForSystem(&satellite, &r258, &r205, nullptr, nullptr), 0);
    EXPECT_EQ(r205, nullptr);
    EXPECT_FALSE(header.GetSystemHeightSelection(selection, &satellite));
}

TEST(HdrKeyLookups, UsblOfASystem)
{
    const sSysDef usbl = Sys(3, 2, 5, 6);
    TestHeader header;
    BYTE* system202 = header.Add(202, {{0, 5}, {4, 6}}, 11);
    int link = 0;
    int dataId = 0;
    BYTE* r202 = nullptr;
    BYTE* r195 = nullptr;
    EXPECT_EQ(header.FindUsblSystemForSystem(&usbl, &r202, &r195, &link, &dataId), 0);
    BYTE* system195 = header.Add(195, {{0, 5}, {4, 6}}, 12);
    EXPECT_EQ(header.FindUsblSystemForSystem(&usbl, &r202, &r195, &link, &dataId), 128);
    EXPECT_EQ(r202, system202);
    EXPECT_EQ(r195, system195);
    EXPECT_EQ(link, 12);
    EXPECT_EQ(dataId, 86);

    BYTE* target = header.Add(260, {{0, 1}, {4, 5}, {8, 6}, {12, 99}});
    EXPECT_EQ(header.FindUsblSystemForSystem(&usbl, &r202, &r195, &link, &dataId), 260);
    EXPECT_EQ(dataId, 261);
    EXPECT_EQ(header.FindUsblSystemExtForSystem(&usbl, &link, &dataId), system202);
    EXPECT_EQ(link, 11);
    EXPECT_EQ(header.FindUsblSystemOldForSystem(&usbl, nullptr, &dataId), system195);
    EXPECT_EQ(dataId, 261);

    BYTE* r260 = nullptr;
    BYTE* r128 = nullptr;
    EXPECT_EQ(header.FindUsblForSystem(&usbl, &r260, &r128, nullptr, &dataId), 260);
    EXPECT_EQ(r260, target);

    BYTE replacement[72] = {};
    PutAt(replacement, 4, int32_t{5});
    PutAt(replacement, 8, int32_t{6});
    PutAt(replacement, 12, int32_t{99});
    PutAt(replacement, 40, int32_t{1234});
    EXPECT_TRUE(header.StoreUsblRecordExt(replacement));
    EXPECT_EQ(GetAt<int32_t>(target, 40), 1234);
    EXPECT_EQ(GetAt<int32_t>(target, 0), 0);
    PutAt(replacement, 12, int32_t{98});
    EXPECT_FALSE(header.StoreUsblRecordExt(replacement));
    BYTE old[36] = {};
    EXPECT_FALSE(header.StoreUsblRecord(old));
}

TEST(HdrKeyLookups, SensorsOfASystem)
{
    TestHeader header;
    BYTE* prh = header.Add(226, {{0, 1}, {4, 2}, {8, 3}});
    BYTE* singlebeam = header.Add(219, {{0, 0}, {4, 4}, {8, 5}});
    BYTE* multibeam = header.Add(220, {{0, 2}, {4, 6}});
    BYTE* transducer = header.Add(221, {{4, 7}});
    BYTE* sidescan = header.Add(173, {{0, 8}});
    BYTE* raw = header.Add(234, {{4, 4}, {8, 5}});
    const struct
    {
        sSysDef system;
        BYTE* (CHdrList::*find)(const sSysDef*, int*, int*) const;
        BYTE* expected;
        int dataId;
    } rows[] = {
        {Sys(1, 3, 2, 3), &CHdrList::FindPrhSensorForSystem, prh, 227},
        {Sys(1, 5, 2, 3), &CHdrList::FindPrhSensorForSystem, nullptr, -7},
        {Sys(1, 35, 4, 5), &CHdrList::FindSinglebeamForSystem, singlebeam, 85},
        {Sys(6, 20), &CHdrList::FindMultibeamForSystem, multibeam, 223},
        {Sys(7, 26), &CHdrList::FindMultitransducerForSystem, transducer, 172},
        {Sys(8, 27), &CHdrList::FindSideScanForSystem, sidescan, 175},
        {Sys(9, 27), &CHdrList::FindSideScanForSystem, nullptr, -7},
    };
    for (const auto& row : rows)
    {
        int dataId = -7;
        EXPECT_EQ((header.*row.find)(&row.system, nullptr, &dataId), row.expected) << row.system.systemType;
        EXPECT_EQ(dataId, row.dataId) << row.system.systemType;
        EXPECT_EQ((header.*row.find)(nullptr, nullptr, nullptr), nullptr);
    }
    const sSysDef sounder = Sys(1, 1, 4, 5);
    EXPECT_EQ(header.FindRawDataForSystem(&sounder), raw);
    EXPECT_EQ(header.FindRawDataLike(raw), raw);
    EXPECT_EQ(header.FindSinglebeamLike(singlebeam), singlebeam);
}

TEST(HdrKeyLookups, SonarValueFromTheFirstMatchingKind)
{
    TestHeader header;
    header.Add(221, {{4, 5}, {68, 1}});
    PutAt(header.GetRecord(221, 1), 72, 2.5);
    header.Add(220, {{4, 5}, {76, 0}});
    header.Add(173, {{0, 6}, {8, 1}});
    PutAt(header.GetRecord(173, 1), 12, 1.25f);
    // Record 220 decides for system 5 although its value is not in use.
    EXPECT_EQ(header.GetSonarSystemValue(5, 9.0), 9.0);
    EXPECT_EQ(header.GetSonarSystemValue(6, 9.0), 1.25);
    EXPECT_EQ(header.GetSonarSystemValue(7, 9.0), 9.0);
}

TEST(HdrKeyLookups, PositionHeightSelection)
{
    TestHeader header;
    header.Add(205, {{4, 12}, {8, 1}, {16 + 8, 50}});
    sGeoidModelSelection selection;
    EXPECT_TRUE(header.GetPositionHeightSelection(selection, 10012, -1));
    EXPECT_EQ(selection.geoidModelId, 50);
    EXPECT_FALSE(header.GetPositionHeightSelection(selection, 12, 2));
    // Once records 258 exist, records 205 are not looked at.
    header.Add(258, {{12, 13}, {16, 1}, {32 + 8, 60}});
    EXPECT_FALSE(header.GetPositionHeightSelection(selection, 12, -1));
    EXPECT_EQ(selection.geoidModelId, 0);
    EXPECT_TRUE(header.GetPositionHeightSelection(selection, 13, 1));
    EXPECT_EQ(selection.geoidModelId, 60);
}

TEST(HdrKeyLookups, ByKey)
{
    TestHeader header;
    BYTE* object1 = header.Add(166, {{40, 1}});
    BYTE* object2 = header.Add(166, {{40, 2}});
    BYTE* variable = header.Add(201, {{4, 12}, {28, 3}});
    PutAt(variable, 36, 1.5f);
    BYTE* reference = header.Add(197, {{0, 4}});
    BYTE* squat = header.Add(213, {{0, 4}});
    BYTE* shape = header.Add(268, {{0, 2}, {4, 1}});
    BYTE* gnssOld = header.Add(73, {{4, 7}, {8, 2}});
    BYTE* gnss = header.Add(205, {{4, 7}, {8, 3}});
    BYTE* gnssExt = header.Add(258, {{12, 7}, {16, 4}});
    BYTE* gnssSystem = header.Add(71, {{16, 3}});
    BYTE* att = header.Add(244, {{8, 2}, {12, 9}});
    BYTE* adcp = header.Add(262, {{4, 8}}, 77);
    BYTE* dumping = header.Add(264, {{4, 8}});
    BYTE* dredging217 = header.Add(217, {{4, 1}, {8, 2}});
    BYTE* pps = header.Add(241, {{4, 6}});
    BYTE* observation = header.Add(68, {{4, 15}});

    EXPECT_EQ(header.FindObject(2), object2);
    EXPECT_EQ(header.FindObject(-1), object1);
    EXPECT_EQ(header.FindObject(3), nullptr);
    EXPECT_EQ(header.FindVariableNode(10012), variable);
    EXPECT_EQ(header.FindVariableNodeAt(3, 0.0f, 1.5f, 0.0f), variable);
    EXPECT_EQ(header.FindVariableNodeAt(3, 0.0f, 1.5001f, 0.0f), nullptr);
    sObjDef object{};
    object.objectId = 4;
    EXPECT_EQ(header.FindReferencePointForObject(&object), reference);
    EXPECT_EQ(header.FindSquatModelForObject(&object), squat);
    EXPECT_EQ(header.FindReferencePointForObject(nullptr), nullptr);
    EXPECT_EQ(header.FindShape(2, 1), shape);
    EXPECT_EQ(header.FindShape(2, 2), nullptr);
    EXPECT_EQ(header.FindShape(-1, 5), shape);
    EXPECT_EQ(header.FindGnssPositionOld(7, 2), gnssOld);
    EXPECT_EQ(header.FindGnssPosition(10007, -1), gnss);
    EXPECT_EQ(header.FindGnssPosition(7, 2), nullptr);
    EXPECT_EQ(header.FindGnssPositionExt(7, 4), gnssExt);
    EXPECT_EQ(header.FindGnssSystemForDatum(3), gnssSystem);
    EXPECT_EQ(header.FindSimplifiedAtt(9, -1), att);
    EXPECT_EQ(header.FindSimplifiedAtt(9, 3), nullptr);
    int link = 0;
    EXPECT_EQ(header.FindAdcp(8, &link), adcp);
    EXPECT_EQ(link, 77);
    EXPECT_EQ(header.FindDumping(8), dumping);
    EXPECT_EQ(header.FindDredging217(2, 1), dredging217);
    EXPECT_EQ(header.FindDredging217(1, 2), nullptr);
    EXPECT_EQ(header.FindPpsRecord(6), pps);
    EXPECT_EQ(header.FindObservationExt(15), observation);
    EXPECT_EQ(header.FindObservation(15), nullptr);
}

TEST(HdrKeyLookups, Dredging)
{
    TestHeader header;
    EXPECT_EQ(header.GetLatestDredging(), nullptr);
    BYTE* first = header.Add(207, {{0, 1}, {44, 5}});
    BYTE* second = header.Add(207, {{0, 2}, {44, 9}});
    header.Add(207, {{0, 3}, {44, 9}});
    EXPECT_EQ(header.GetLatestDredging(), second);
    EXPECT_EQ(header.GetFirstDredging(), first);
    EXPECT_EQ(header.FindDredging(-1), first);
    EXPECT_EQ(header.FindDredging(2), second);

    header.Add(210, {{0, 1}, {4, 5}});
    header.Add(210, {{0, 2}, {4, 6}});
    header.Add(210, {{0, 3}, {4, 5}});
    CHdrSubList list;
    header.GetDredging210List(5, list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(GetAt<int32_t>(static_cast<BYTE*>(list.GetTail()), 0), 3);
}

TEST(HdrKeyLookups, PpsRecordsLastMatchWins)
{
    TestHeader header;
    header.Add(241, {{4, 3}, {8, 1}});
    header.Add(241, {{4, 3}, {8, 2}});
    header.Add(249, {{4, 4}});
    header.Add(251, {{8, 3}, {12, 5}});
    BYTE pps[72];
    BYTE timetag[80];
    BYTE pulse[80];
    std::memset(timetag, 0xAA, sizeof timetag);
    bool found[3] = {false, false, false};
    header.GetPpsRecords(3, pps, timetag, pulse, &found[0], &found[1], &found[2]);
    EXPECT_TRUE(found[0]);
    EXPECT_FALSE(found[1]);
    EXPECT_TRUE(found[2]);
    EXPECT_EQ(GetAt<int32_t>(pps, 8), 2);
    EXPECT_EQ(timetag[0], 0);
    EXPECT_EQ(GetAt<int32_t>(pulse, 12), 5);
    header.GetPpsRecords(3, nullptr, nullptr, pulse, &found[0], nullptr, nullptr);
    EXPECT_FALSE(found[0]);
}

TEST(HdrKeyLookups, NodeLinks)
{
    TestHeader header;
    BYTE* link1 = header.Add(230, {{0, 3}, {4, 7}});
    BYTE* link2 = header.Add(230, {{0, 7}, {4, 9}});
    EXPECT_EQ(header.GetLinkedNode(7, -1), 3);
    EXPECT_EQ(header.GetLinkedNode(10007, 2), 9);
    EXPECT_EQ(header.GetLinkedNode(7, 3), -1);
    EXPECT_EQ(header.GetLinkedNode(4, -1), -1);
    EXPECT_EQ(header.FindNodeLink(7, 2), link2);
    EXPECT_EQ(header.FindNodeLink(3, -1), link1);
    EXPECT_TRUE(header.IsNodeLinked(3, 1));
    EXPECT_FALSE(header.IsNodeLinked(3, 2));
    EXPECT_TRUE(header.IsNodeLinked(9, 2));
    const CHdrSubList only(230, TestHeader(), 112);
    EXPECT_FALSE(header.IsNodeLinked(3, 3, &only));
}

TEST(HdrKeyLookups, DriverSettings)
{
    TestHeader header;
    const struct
    {
        int system;
        const char* name;
        const char* value;
    } rows[] = {{1, "Port", "5000"}, {2, "Port", "6000"}, {1, "Mode", "fast"}, {1, "Port", "5001"}};
    for (const auto& row : rows)
    {
        BYTE* record = header.Add(256, {{0, row.system}});
        PutText(record, 8, row.name);
        PutText(record, 68, row.value);
    }
    std::map<CString, CString> settings;
    header.GetDriverSettings(settings, 1);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_STREQ(settings.at("Port").GetString(), "5001");
    EXPECT_STREQ(header.GetDriverSetting(1, "Port").GetString(), "5000");
    EXPECT_STREQ(header.GetDriverSetting(1, "port").GetString(), "");
    EXPECT_STREQ(header.GetDriverSetting(2, "Port").GetString(), "6000");
}

TEST(HdrKeyLookups, SubListLookups)
{
    TestHeader header;
    header.Add(73, {{0, 1}, {4, 2}, {8, 3}});
    header.Add(73, {{0, 4}, {4, 5}, {8, 6}});
    const CHdrSubList items(73, header, 72);
    POSITION head = items.GetHeadPosition();
    BYTE* first = items.GetItem(head);
    BYTE* second = static_cast<BYTE*>(const_cast<CHdrSubList&>(items).GetTail());
    const struct
    {
        const char* name;
        BYTE* found;
        BYTE* expected;
    } rows[] = {
        {"by id", FindSubRecordById(4, &items), second},
        {"by pair", FindSubRecordByPair(1, 2, &items), first},
        {"by triple mod", FindSubRecordByTriple(4, 5, 10006, &items), second},
        {"by triple any", FindSubRecordByTriple(4, 5, -1, &items), second},
        {"triple at 4", FindSubRecordByTripleAt4(2, 3, 0, &items), first},
        {"at 4", FindSubRecordAt4(5, &items), second},
        {"at 4 not positive", FindSubRecordAt4(0, &items), nullptr},
        {"at 4 and 8", FindSubRecordAt4And8(2, 3, &items), first},
        {"in range", FindSubRecordInRange(1, &items), first},
        {"out of range", FindSubRecordInRange(10001, &items), nullptr},
        {"at 8", FindSubRecordAt8(6, &items), second},
        {"at 8 zero", FindSubRecordAt8(0, &items), nullptr},
        {"at 8 and 4", FindSubRecordAt8And4(3, 2, &items), first},
        {"missing list", FindSubRecordById(1, nullptr), nullptr},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.found, row.expected) << row.name;
    // Items shorter than the offsets read are never matched.
    const CHdrSubList shortItems(73, header, 8);
    EXPECT_EQ(FindSubRecordAt8(3, &shortItems), nullptr);
    EXPECT_EQ(FindSubRecordById(1, &shortItems), static_cast<BYTE*>(shortItems.GetHead()));
}
} // namespace
