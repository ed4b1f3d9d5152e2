#include "database/lists/ObsDefList.h"
#include "database/lists/NodeDefList.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace DbTest;

class ObsDefListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Add(list, Obs(1, 10, 30, 1, -1, 5, "GGA", "gga"));
        Add(list, Obs(2, 10, 11, 1, 2, -5, "HDT", "GGA"));
        Add(list, Obs(3, 20, 91, 3, -1, 7));
        Add(list, Obs(4, 20, 11, 3, 4, -7));
        Add(list, Obs(5, 10, 30, 2, -1, 8));
        Add(list, Obs(6, 30, 97, 4, -1, 9));
        Add(list, Obs(7, 30, 51, 4, 1, -9));
        Add(list, Obs(8, 30, 54, 4, -1, 0));
        Add(nodes, Node(1, 101, 1));
        Add(nodes, Node(2, 102, 1));
        Add(nodes, Node(3, 201, 2));
        Add(nodes, Node(4, 202, 2));
    }
    void TearDown() override
    {
        list.DeleteAll();
        nodes.DeleteAll();
    }
    CObsDefList list;
    CNodeDefList nodes;
};

int IdOf(const sObsDef* r)
{
    return r ? r->id : 0;
}

TEST_F(ObsDefListTest, LookUpsReturnTheFirstMatchInListOrder)
{
    const struct
    {
        const char* label;
        const sObsDef* got;
        int want;
    } rows[] = {
        {"by id", list.FindObservation(4), 4},
        {"id 0 is none", list.GetObservation(0), 0},
        {"by link", list.FindByLinkNumber(-7), 4},
        {"link 0 is none", list.FindByLinkNumber(0), 0},
        {"second of a system, any type", list.FindBySystem(10, 0, 2), 2},
        {"second of a system and type", list.FindBySystem(10, 30, 2), 5},
        {"system 0 is none", list.FindBySystem(0, 0, 1), 0},
        {"second of a type", list.FindByType(11, 2), 4},
        {"system with from-node filter", list.FindBySystemAndNodes(10, 0, 2, 0), 5},
        {"system with to-node filter", list.FindBySystemAndNodes(10, 0, 0, 2), 2},
        {"type and nodes", list.FindByTypeAndNodes(11, 3, 0), 4},
        {"derived of a system", list.FindDerivedBySystem(20, 0, 0, 0), 4},
        {"derived of a type", list.FindDerivedByType(51, 0, 0), 7},
        {"by to-node", list.FindByNode(nodes.FindNode(2), false, true), 2},
        {"missing node", list.FindByNode(nullptr, true, true), 0},
        {"negated link", list.FindByNegatedLink(list.FindObservation(1)), 2},
        {"pressure falls back to a bearing partner", list.FindPartnerObservation(list.FindObservation(3)), 4},
        {"layback partner is a bearing", list.FindPartnerObservation(list.FindObservation(6)), 0},
        {"other types have no partner", list.FindPartnerObservation(list.FindObservation(1)), 0},
        {"sensor observation", list.FindSensorObservation(30, 1), 8},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IdOf(row.got), row.want) << row.label;
}

TEST_F(ObsDefListTest, Counts)
{
    EXPECT_EQ(list.CountByType(11), 2);
    EXPECT_EQ(list.CountByType(-1), -1);
    EXPECT_EQ(list.CountBySystem(10), 3);
    EXPECT_EQ(list.CountBySystem(0), -1);
    EXPECT_EQ(list.CountByNodes(1, 0), 2);
    EXPECT_EQ(list.CountByNodes(1, 2), 1);
    EXPECT_EQ(list.CountByNodes(0, 2), -1);
    EXPECT_EQ(list.CountTagUses(10, "gga", 0, 0, 0), 3) << "both tags of one record count";
    EXPECT_EQ(list.CountTagUses(10, "gga", 1, 0, 0), 1);
    EXPECT_EQ(list.CountTagUses(10, "", 0, 0, 0), -1);
    list.ClearTag(10, "GGA");
    EXPECT_EQ(list.CountTagUses(10, "gga", 0, 0, 0), 0);
    EXPECT_STREQ(list.FindObservation(2)->tag1, "HDT");
}

TEST_F(ObsDefListTest, CopiesAcrossObjects)
{
    CObsDefList target;
    list.CopyFromObject(target, &nodes, 1);
    EXPECT_EQ(target.GetCount(), 0) << "2 joins two nodes of object 1";
    list.CopyFromObject(target, &nodes, 2);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(static_cast<sObsDef*>(target.GetHead())->id, 7);
    list.CopyToObject(target, &nodes, 1);
    EXPECT_EQ(target.GetCount(), 1) << "the target is emptied first";
    list.CopyByTypeAndObject(target, &nodes, 11, 2);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(static_cast<sObsDef*>(target.GetHead())->id, 4);
    list.CopyBySystem(target, 30);
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_NE(target.FindObservation(6), list.FindObservation(6)) << "copies, not the records";
    CUIntArray ids;
    ids.Add(20);
    list.CollectSystemIds(ids);
    ASSERT_EQ(ids.GetSize(), 3);
    EXPECT_EQ(ids[1], 10u);
    EXPECT_EQ(ids[2], 30u);
    target.DeleteAll();
}

// Views borrow: refilling one and dropping it leaves the records to their list (ASan sees a double free).
TEST_F(ObsDefListTest, ViewsDoNotOwnTheirRecords)
{
    CObsDefView view;
    list.ViewByNode(view, 4, true, false);
    ASSERT_EQ(view.GetCount(), 3);
    POSITION at = view.GetHeadPosition();
    EXPECT_EQ(view.GetRecord(at), list.FindObservation(6));
    list.ViewByNodes(view, 3, 4);
    ASSERT_EQ(view.GetCount(), 1);
    EXPECT_EQ(static_cast<sObsDef*>(view.GetHead()), list.FindObservation(4));
    EXPECT_EQ(list.GetCount(), 8);
}

TEST_F(ObsDefListTest, CompareFindsRecordsByKey)
{
    CObsDefList reversed;
    for (POSITION at = list.GetTailPosition(); at;)
        Add(reversed, *static_cast<sObsDef*>(list.GetPrev(at)));
    EXPECT_EQ(list.Compare(reversed), 0);
    list.FindObservation(3)->flag = 1;
    EXPECT_EQ(list.Compare(reversed), 1) << "the flag byte takes part";
    reversed.FindObservation(3)->flag = 2;
    EXPECT_EQ(list.Compare(reversed), -1);
    reversed.FindObservation(3)->flag = 1;
    static_cast<sObsDef*>(reversed.GetHead())->id = 0;
    EXPECT_EQ(list.Compare(reversed), 999) << "record 8 has no partner";
    delete static_cast<sObsDef*>(reversed.RemoveHead());
    EXPECT_EQ(list.Compare(reversed), 1);
    reversed.DeleteAll();

    CObsDefList copy(list);
    EXPECT_EQ(copy.Compare(list), 0);
    copy.Copy(nullptr);
    EXPECT_EQ(copy.GetCount(), 8);
    copy.DeleteAll();
}

TEST(ObsCalibration, ForwardAndInverse)
{
    const struct
    {
        const char* label;
        double o1, o2, scale, square, raw, calibrated;
    } rows[] = {
        {"offsets only", 1.5, 2.5, 0, 0, 10, 14},
        {"scale", 1.5, 2.5, 2, 0, 10, 28},
        {"square term, the nearer root", 0, 0, 1, 0.01, 10, 11},
        {"negative square term", 0.5, 0, 2, -0.001, 20, 40.6},
    };
    for (const auto& row : rows)
    {
        sObsDef r{};
        r.offset1 = row.o1;
        r.offset2 = row.o2;
        r.scale = row.scale;
        r.squareTerm = row.square;
        EXPECT_NEAR(ApplyObsCalibration(row.raw, &r), row.calibrated, 1e-12) << row.label;
        EXPECT_NEAR(RemoveObsCalibration(row.calibrated, &r), row.raw, 1e-9) << row.label;
    }
    EXPECT_TRUE(std::isnan(RemoveCalibrationTerms(-1000, 0, 1, 0.01))) << "no real root";

    sObsDef r{};
    r.ratioNumerator = 3;
    r.ratioDenominator = 4;
    EXPECT_EQ(ApplyObsRatio(8, &r), 6);
    EXPECT_EQ(RemoveObsRatio(6, &r), 8);
    EXPECT_EQ(ApplyObsScale(8, &r), 8) << "scale 0 is none";
    r.ratioDenominator = 0;
    EXPECT_EQ(ApplyObsRatio(8, &r), 8);
    EXPECT_EQ(ApplyObsRatio(8, nullptr), 8);

    CObsDefList list;
    sObsDef scaled = Obs(3, 1, 1);
    scaled.scale = 2;
    Add(list, scaled);
    EXPECT_EQ(list.ApplyScale(5, 3), 10);
    EXPECT_EQ(list.ApplyScale(5, 0), 5);
    EXPECT_EQ(list.ApplyCalibration(5, 4), 5);
    EXPECT_EQ(list.ApplyCalibration(5, 3), 10);
    list.DeleteAll();
}

TEST(ObsDefNames, InterpolatableTypesAndNames)
{
    EXPECT_TRUE(IsInterpolatableObsType(11, 0));
    EXPECT_FALSE(IsInterpolatableObsType(11, 5));
    EXPECT_FALSE(IsInterpolatableObsType(114, 0));
    EXPECT_TRUE(IsInterpolatableObsType(105, 3));
    EXPECT_FALSE(IsInterpolatableObsType(30, 0));

    sObsDef r{};
    std::memset(r.name, 'x', sizeof r.name);
    EXPECT_EQ(GetObsDefName(&r).GetLength(), 61) << "an unterminated name stops at its field";
    EXPECT_EQ(GetObsDefName(nullptr), "");
    EXPECT_EQ(GetObsDefNameOr(nullptr, "none"), "none");
}
} // namespace
