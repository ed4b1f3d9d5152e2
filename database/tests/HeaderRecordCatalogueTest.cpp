#include "database/catalogue/HeaderRecordCatalogue.h"
#include "database/tests/HeaderBuilders.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DbTest;

TEST(HeaderRecordCatalogue, NamesAndCodes)
{
    const struct
    {
        int id;
        const char* name;
        const char* code;
    } rows[] = {
        {0, "Undefined", "undef"},
        {1, "Line Name", "iHxxxx"},
        {139, "UTC to GPS", "iH0020"},
        {206, "Datum Shift", "iH0120"},
        {266, "Sub Bottom Profiling", "iV9005n"},
        {272, "WKT1", "iH0110"},
        {273, "Unsupported (273)", ""},
        {-4, "Unsupported (-4)", ""},
    };
    for (const auto& row : rows)
    {
        EXPECT_STREQ(GetHeaderRecordName(row.id, false).GetString(), row.name) << row.id;
        EXPECT_STREQ(GetHeaderRecordName(row.id, true).GetString(), row.code) << row.id;
    }
}

TEST(HeaderRecordCatalogue, EntryLabels)
{
    TestHeader header;
    BYTE* pps = header.Add(249, {{4, 7}});
    BYTE* gnss = header.Add(258);
    std::strcpy(reinterpret_cast<char*>(gnss) + 632, "Antenna A");
    BYTE* unterminated = header.Add(71);
    std::memset(unterminated + 39, 'x', 84 - 39);
    EXPECT_STREQ(GetHeaderEntryLabel(249, pps).GetString(), "PPS timetag 7");
    EXPECT_STREQ(GetHeaderEntryLabel(258, gnss).GetString(), "Antenna A");
    // A text that fills the record to its end stops there.
    EXPECT_EQ(GetHeaderEntryLabel(71, unterminated).GetLength(), 84 - 39);
    EXPECT_STREQ(GetHeaderEntryLabel(151, nullptr).GetString(), "--- Version Info");
    EXPECT_STREQ(GetHeaderEntryLabel(12, header.Add(12)).GetString(), "iH0101");
}

TEST(HeaderRecordCatalogue, KeysByRecordId)
{
    TestHeader header;
    const struct
    {
        BYTE* data;
        int id;
        int keys[3];
    } rows[] = {
        {header.Add(73, {{0, 1}, {4, 2}, {8, 3}}), 73, {1, 2, 3}},
        {header.Add(204, {{0, 5}, {32, 8}}), 204, {5, 9, -1}},
        {header.Add(258, {{8, 11}, {12, 12}, {16, 13}}), 258, {11, 12, 13}},
        {header.Add(244, {{8, 21}, {16, 22}}), 244, {22, 21, -1}},
        {header.Add(166, {{40, 31}}), 166, {31, -1, -1}},
        {header.Add(2, {{0, 41}}), 2, {-1, -1, -1}},
    };
    for (const auto& row : rows)
    {
        int keys[3] = {0, 0, 0};
        GetHeaderRecordKeys(row.id, row.data, &keys[0], &keys[1], &keys[2]);
        EXPECT_EQ(keys[0], row.keys[0]) << row.id;
        EXPECT_EQ(keys[1], row.keys[1]) << row.id;
        EXPECT_EQ(keys[2], row.keys[2]) << row.id;
    }
    int first = 0;
    GetHeaderRecordKeys(204, rows[1].data, &first, nullptr, nullptr);
    EXPECT_EQ(first, 5);
}

TEST(HeaderRecordCatalogue, GroupsKeepListOrder)
{
    TestHeader header;
    header.Add(2);
    BYTE* first = header.Add(13);
    BYTE* second = header.Add(13);
    header.Add(153);
    const HeaderRecordGroups geodetic = GroupGeodeticHeaderRecords(header);
    ASSERT_EQ(geodetic.size(), 2u);
    EXPECT_EQ(geodetic.at(13), (std::vector<BYTE*>{first, second}));
    EXPECT_EQ(geodetic.at(153).size(), 1u);
    EXPECT_EQ(GroupHeaderRecordsById(header).size(), 3u);
    EXPECT_TRUE(IsGeodeticHeaderRecord(272));
    EXPECT_FALSE(IsGeodeticHeaderRecord(14));
}

TEST(HeaderRecordCatalogue, DefiningRecordOfObservations)
{
    CNodeDefList nodes;
    Add(nodes, Node(1, 7, 1));
    sNodeDef satellite = Node(2, 8, 1, 5);
    satellite.satelliteNumber = 22;
    Add(nodes, satellite);
    CSysDefList systems;
    Add(systems, Sys(4, 12, 1, 7, 0));
    Add(systems, Sys(5, 3, 9, 10));

    TestHeader header;
    header.Add(65, {{4, 3}});
    BYTE* observation = header.Add(65, {{4, 6}});
    BYTE* gnss = header.Add(129, {{0, 6}, {4, 22}});
    BYTE* position = header.Add(258, {{8, 1}, {12, 7}, {16, 0}});
    BYTE* prh = header.Add(226, {{4, 9}, {8, 10}});
    BYTE* multibeam = header.Add(220, {{4, 5}});
    BYTE* sidescan = header.Add(173, {{0, 4}});

    const struct
    {
        sObsDef obs;
        BYTE* expected;
    } rows[] = {
        {Obs(1, 4, 11, 1, -1, 6), observation},
        {Obs(2, 4, 20, 1, 2, 6), gnss},
        {Obs(3, 4, 30, 1), position},
        {Obs(4, 4, 30, 99), nullptr},
        {Obs(5, 5, 46), prh},
        {Obs(6, 4, 46), nullptr},
        {Obs(7, 5, 54), multibeam},
        {Obs(8, 4, 74, 0, -1, 0), nullptr},
        {Obs(9, 4, 74, 0, -1, 173), sidescan},
        {Obs(10, 4, 11, 1, -1, -6), nullptr},
        {Obs(11, 4, 0, 1, -1, 6), nullptr},
    };
    for (const auto& row : rows)
    {
        const sHdrEntry* entry = FindDefiningHeaderRecord(&row.obs, header, nodes, systems);
        EXPECT_EQ(entry ? entry->data : nullptr, row.expected) << row.obs.id;
    }
    EXPECT_EQ(FindDefiningHeaderRecord(nullptr, header, nodes, systems), nullptr);
    nodes.DeleteAll();
    systems.DeleteAll();
}
} // namespace
