/*
 * Runs the maintenance passes of the header list on small hand-made records and reads single
 * fields back by byte offset. The passes renumber datums and systems, repair datum indexes, set
 * epochs, rebuild counts and corrections, and collect object definitions. Add takes pairs of
 * offset and 32-bit value, and the pointer it returns serves to place text and floating-point
 * fields. Records refer to one another by number, so several tests build a chain of them and check
 * that the pass follows it. The last test holds single-record builders against the full upgrade.
 */
#include "core/survey/GeoidModelSelection.h"
#include "database/objects/ObjDefList.h"
#include "database/tests/HeaderBuilders.h"
#include "database/upgrade/HeaderUpgrade.h"
#include "platform/unit/Unit.h"

#include <gtest/gtest.h>

namespace
{
using namespace DbTest;

// n counts from 1 among the records with this id, and offset is in bytes from the start of the
// record data.
int32_t IntAt(const CHdrList& list, int recordId, int n, size_t offset)
{
    return GetAt<int32_t>(list.GetRecord(recordId, n), offset);
}

TEST(HdrMaintenance, RenumberingDatumsAndSystems)
{
    TestHeader list;
    list.Add(13, {{0, 2}});
    list.Add(206, {{0, 1}, {4, 2}});
    list.Add(247, {{0, 2}, {4, 2}});
    list.Add(71, {{0, 5}, {16, 2}});
    list.Add(200, {{20, 2}});
    list.Add(204, {{32, 1}, {36, 2}, {308, 1}});
    list.Add(205, {{0, 5}, {16, 0}, {292, 1}});
    list.Add(72, {{0, 5}});
    list.Add(258, {{0, 5}, {8, 5}});
    // Some fields hold a datum number from 1, others an index from 0, and both have to move.
    // Number 2 becomes 3, so index 1 becomes 2, as at offsets 32 and 308 of record 204. The 2 at
    // offset 36 is an index that already means datum 3, so it stays.
    list.ReplaceDatumNumber(2, 3);
    // In record 258 the system id sits at offset 8. The 5 at offset 0 is no system id and must
    // survive.
    list.ReplaceSystemId(5, 8);

    const struct
    {
        int recordId;
        size_t offset;
        int32_t expected;
    } rows[] = {
        {13, 0, 3},   {206, 0, 1},  {206, 4, 3},  {247, 0, 3},   {247, 4, 3},  {71, 16, 3},
        {200, 20, 3}, {204, 32, 2}, {204, 36, 2}, {204, 308, 2}, {205, 16, 0}, {205, 292, 2},
        {71, 0, 8},   {72, 0, 8},   {205, 0, 8},  {258, 0, 5},   {258, 8, 8},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IntAt(list, row.recordId, 1, row.offset), row.expected)
            << row.recordId << " at " << row.offset;
}

TEST(HdrMaintenance, DatumIndexRepair)
{
    TestHeader none;
    none.Add(204, {{36, 4}});
    EXPECT_FALSE(none.RepairFixedNodeDatums()) << "no datum records";

    TestHeader list;
    // Two datum records make 0 and 1 the valid indexes. In record 204 the 4 is therefore reset to
    // 0, while -1 and 1 are left alone.
    list.Add(13, {{0, 1}});
    list.Add(13, {{0, 2}});
    list.Add(71, {{0, 44}, {16, 1}});
    list.Add(204, {{32, -1}, {36, 4}, {308, 1}});
    list.Add(258, {{8, 3}, {32, 2}, {36, 1}});
    list.Add(205, {{0, 3}, {16, 1}, {20, 7}});
    EXPECT_TRUE(list.RepairFixedNodeDatums());
    EXPECT_EQ(IntAt(list, 204, 1, 32), -1);
    EXPECT_EQ(IntAt(list, 204, 1, 36), 0);
    EXPECT_EQ(IntAt(list, 204, 1, 308), 1);
    // The result tells whether something changed, so a second pass over repaired records returns
    // false.
    EXPECT_FALSE(list.RepairFixedNodeDatums());

    // Index 2 at offset 32 is out of range and becomes 0, which is datum 1. Record 71 ties datum 1
    // to system 44, and that replaces the 3 at offset 8.
    EXPECT_TRUE(list.RepairGnssPositionDatums());
    EXPECT_EQ(IntAt(list, 258, 1, 32), 0);
    EXPECT_EQ(IntAt(list, 258, 1, 8), 44) << "a reset first index takes the GNSS system of datum 1";
    // Here the first index, 1 at offset 16, is valid. Only the 7 at offset 20 is reset, so the
    // system id stays 3.
    EXPECT_TRUE(list.RepairGnssPosition205Datums());
    EXPECT_EQ(IntAt(list, 205, 1, 20), 0);
    EXPECT_EQ(IntAt(list, 205, 1, 0), 3) << "only the first index takes the system";
}

TEST(HdrMaintenance, DatumEpochs)
{
    TestHeader list;
    BYTE* unset = list.Add(247, {{8, 2}});
    BYTE* set = list.Add(247, {{8, 2}});
    PutAt(set, 32, 2010.0);
    BYTE* other = list.Add(247, {{8, 1}});
    // An epoch of 1850 is refused even though the flag allows overwriting.
    EXPECT_FALSE(list.SetDatumEpoch(1850.0, true));
    // With false, only an epoch that is still 0 is filled, and only where offset 8 holds 2. That
    // is why the later call with 2023 finds nothing to do.
    EXPECT_TRUE(list.SetDatumEpoch(2022.5, false));
    EXPECT_EQ(GetAt<double>(unset, 32), 2022.5);
    EXPECT_EQ(GetAt<double>(set, 32), 2010.0);
    EXPECT_EQ(GetAt<double>(other, 32), 0.0);
    EXPECT_FALSE(list.SetDatumEpoch(2023.0, false));
    EXPECT_TRUE(list.SetDatumEpochToday(true));
    EXPECT_GT(GetAt<double>(set, 32), 2020.0);
    EXPECT_EQ(GetAt<double>(set, 32), GetAt<double>(unset, 32));
}

TEST(HdrMaintenance, SummaryAndUsageCounts)
{
    TestHeader list;
    for (int id : {1, 2})
        list.Add(166, {{40, id}});
    list.Add(267, {{40, 12}});
    list.Add(168, {{40, 12}});
    list.Add(13);
    list.Add(204);
    // These records tie node 31 to object 12 and node 32 to object 2, so that a record naming only
    // a node can be counted for its object.
    list.Add(201, {{4, 31}, {28, 12}});
    list.Add(201, {{4, 32}, {28, 2}});
    list.Add(167, {{44, 2}});
    list.Add(169, {{44, 12}});
    list.Add(219, {{4, 2}});
    list.Add(220, {{32, 32}});
    list.Add(221, {{8, 2}});
    list.Add(65, {{0, 20}, {28, 32}});
    list.Add(65, {{0, 20}, {28, 31}});
    list.Add(73, {{12, 2}});
    list.Add(258, {{20, 12}});
    list.Add(57, {{4, 12}});
    BYTE* unit = list.Add(153);
    PutAt(unit, 40, GetConvToMeters(2));

    list.UpdateSummary();
    list.UpdateObjectUsage();
    list.UpdateGunArrayUsage();
    ASSERT_EQ(list.GetRecordCount(24), 1);
    EXPECT_EQ(IntAt(list, 24, 1, 0), 2);
    EXPECT_EQ(IntAt(list, 24, 1, 4), 1);
    EXPECT_EQ(IntAt(list, 24, 1, 8), 2) << "one node of an object from 10 to 99 and one fixed node";
    EXPECT_EQ(IntAt(list, 24, 1, 12), 1);
    EXPECT_EQ(IntAt(list, 24, 1, 16), 1);
    EXPECT_EQ(IntAt(list, 24, 1, 20), 1);

    const struct
    {
        int recordId, n;
        std::vector<int32_t> counts;
    } rows[] = {
        {166, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {166, 2, {1, 0, 0, 3, 0, 0, 2, 1}},
        {267, 1, {0, 0, 1, 0, 0, 0, 2, 1}},
        {168, 1, {1, 2, 1, 1}},
    };
    for (const auto& row : rows)
        for (size_t i = 0; i < row.counts.size(); ++i)
            EXPECT_EQ(IntAt(list, row.recordId, row.n, (row.recordId == 168 ? 48 : 44) + 4 * i),
                      row.counts[i])
                << row.recordId << "/" << row.n << " field " << i;
}

TEST(HdrMaintenance, Corrections)
{
    TestHeader list;
    list.Add(140, {{0, 4}, {16, 9}, {32, 9}, {36, 9}});
    list.Add(140, {{0, 5}, {16, 9}});
    // Traces correction 4: this record names it at offset 44 and points to node 21, whose record
    // 204 supplies 1.5. The pair 1 and 7 at offsets 0 and 32 selects the second 141 record, giving
    // 11 and 12; the first one differs in its leading 0, so its 99 must not appear.
    list.Add(65, {{0, 1}, {28, 21}, {32, 7}, {44, 4}});
    PutAt(list.Add(204, {{0, 21}}), 672, 1.5);
    list.Add(141, {{0, 0}, {4, 7}, {8, 99}});
    list.Add(141, {{0, 1}, {4, 7}, {8, 11}, {12, 12}});
    list.UpdateCorrections();
    EXPECT_EQ(GetAt<float>(list.GetRecord(140, 1), 16), 1.5f);
    EXPECT_EQ(IntAt(list, 140, 1, 32), 11);
    EXPECT_EQ(IntAt(list, 140, 1, 36), 12);
    EXPECT_EQ(IntAt(list, 140, 2, 16), 0) << "a correction without an observation is cleared";
}

TEST(HdrMaintenance, ObjectDefinitionsFromHeaderRecords)
{
    TestHeader list;
    std::memcpy(list.Add(166, {{40, 1}}) + 4, "Survey vessel", 14);
    list.Add(167, {{40, 11}});
    list.Add(229, {{0, 5}});
    // The model ids 3 and 1002 in this one record go, packed together, into the definitions of
    // objects 1 and 11 alike.
    list.Add(228, {{600, 3}, {872, 1002}});
    BYTE* point = list.Add(197, {{0, 1}, {4, 3}});
    PutAt(point, 12, 2.5f);

    CObjDefList definitions;
    list.GetObjectDefinitions(definitions);
    ASSERT_EQ(definitions.GetCount(), 3);
    const sObjDef* vessel = definitions.FindObject(1);
    ASSERT_NE(vessel, nullptr);
    EXPECT_STREQ(vessel->name, "Survey vessel");
    EXPECT_EQ(vessel->objectType, 3);
    EXPECT_EQ(vessel->referenceValue, 2.5);
    EXPECT_EQ(vessel->heightParameters[3], MakePackedId(3, 1002));
    ASSERT_NE(definitions.FindObject(5), nullptr);
    EXPECT_EQ(definitions.FindObject(11)->heightParameters[3], MakePackedId(3, 1002));

    list.FillObjectDefinition(nullptr);
    sObjDef other{};
    // The object id alone is enough to find the matching records; the null call before it must
    // simply do nothing.
    other.objectId = 1;
    list.FillObjectDefinition(&other);
    EXPECT_EQ(other.objectType, 3);
    definitions.DeleteAll();
}
} // namespace

namespace
{
TEST(HdrMaintenance, SingleRecordBuildersMatchTheUpgrade)
{
    const struct
    {
        int oldId, newId;
        void (*make)(const BYTE*, BYTE*);
    } rows[] = {
        {73, 258, MakeGnssPositionFromOld}, {205, 258, MakeGnssPositionFrom205}, {128, 260, MakeUsblFromOld}};
    for (const auto& row : rows)
    {
        TestHeader list;
        BYTE* old = list.Add(row.oldId);
        // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a field
        // copied from a nearby wrong offset shows up. Byte 0 is 1, byte 1 is 8, and byte 37 wraps
        // from 260 to 4.
        for (int i = 0; i < FixedRecordSize(row.oldId); ++i)
            old[i] = static_cast<BYTE>(i * 7 + 1);
        // The 0xCC filling exposes bytes that a builder leaves unwritten. The builder also has to
        // run before the upgrade, because old points into the list being upgraded.
        std::vector<BYTE> built(static_cast<size_t>(FixedRecordSize(row.newId)), 0xCC);
        row.make(old, built.data());
        Vek::database::UpgradeHeaderRecords(list, true);
        ASSERT_EQ(list.GetRecordCount(row.newId), 1) << row.oldId;
        const BYTE* upgraded = list.GetRecord(row.newId, 1);
        // The upgrade then marks the data kind and normalises the selection; the rest is the same.
        const size_t from = row.newId == 258 ? 608 : 4;
        EXPECT_TRUE(
            std::equal(built.begin() + static_cast<std::ptrdiff_t>(from), built.end(), upgraded + from))
            << row.oldId;
        EXPECT_EQ(GetAt<int32_t>(built.data(), 8), GetAt<int32_t>(upgraded, 8)) << row.oldId;
    }
}
} // namespace
