#include "database/filters/FiltDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "platform/resources/ResourceStrings.h"
#include "platform/unit/Unit.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using namespace DbTest;

struct FiltList : CFiltDefList
{
    ~FiltList() { DeleteAll(); }
};

struct NodeList : CNodeDefList
{
    ~NodeList() { DeleteAll(); }
};

struct ObsFiltList : CObsFiltDefList
{
    ~ObsFiltList() { DeleteAll(); }
};

sFiltDef Defaults(uint32_t mode = 0)
{
    sFiltDef r;
    std::memset(&r, 0, sizeof r);
    r.computationId = 4;
    r.objectId = 9;
    SetFiltDefDefaults(&r);
    if (mode != 0)
    {
        r.mode = mode;
        r.options2 = 0;
        NormalizeFiltDef(&r);
    }
    return r;
}

// A bound that is NaN in a stored filter passes every comparison unseen: it is taken as the lowest value the
// bound's rule knows, so that the filter opens with a number it can use.
TEST(FiltDef, NaNBoundsTakeTheirRulesLowValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* label;
        double sFiltDef::*field;
        double expected;
    } doubles[] = {
        {"24", &sFiltDef::setting24, MetersToUnits(0.2)},
        {"136", &sFiltDef::setting136, MetersToUnits(0.1)},
        {"144", &sFiltDef::setting144, MetersToUnits(0.5)},
        {"152", &sFiltDef::setting152, MetersToUnits(0.5)},
        {"88", &sFiltDef::setting88, 1.0},
        {"96", &sFiltDef::setting96, MetersToUnits(0.1)},
        {"104", &sFiltDef::setting104, 1.0},
        {"112", &sFiltDef::setting112, MetersToUnits(0.05)},
        {"200", &sFiltDef::setting200, 0.0},
        {"208", &sFiltDef::setting208, 0.1},
        {"time-out", &sFiltDef::timeout, 1.0},
        {"240", &sFiltDef::setting240, 0.1},
    };
    for (const auto& c : doubles)
    {
        sFiltDef r = Defaults();
        r.*c.field = nan;
        NormalizeFiltDef(&r);
        EXPECT_DOUBLE_EQ(r.*c.field, c.expected) << c.label;
    }
    const double stages[] = {0.5, 0.05, MetersToUnits(0.05), MetersToUnits(0.05), MetersToUnits(0.5)};
    for (int i = 0; i < 5; ++i)
    {
        sFiltDef r = Defaults();
        r.stageValue[i] = nan;
        NormalizeFiltDef(&r);
        EXPECT_DOUBLE_EQ(r.stageValue[i], stages[i]) << "stage " << i;
    }
    for (int i = 0; i < 3; ++i)
    {
        sFiltDef r = Defaults();
        r.slotValue[i] = nan;
        NormalizeFiltDef(&r);
        EXPECT_EQ(r.slotValue[i], 0.0) << "slot " << i;
    }
    sFiltDef age = Defaults();
    age.maxAge = nan;
    NormalizeFiltDef(&age);
    EXPECT_EQ(age.maxAge, 30.0) << "1 at least, and then the time-out of 5 s times 30 / 5";
}

TEST(FiltDef, DefaultsNormaliseTheLevelWords)
{
    const sFiltDef r = Defaults();
    EXPECT_EQ(r.computationId, 4) << "the ids stay";
    EXPECT_EQ(r.objectId, 9);
    EXPECT_EQ(r.options, 0x1100u);
    EXPECT_EQ(r.options2, 0x2200u) << "0 becomes 0x1100, then both levels 1 become 2 for mode 0";
    EXPECT_EQ(r.slotRef[1], -2);
    EXPECT_EQ(r.slotLink[2], 0);
    EXPECT_EQ(r.setting216, 5);
    EXPECT_EQ(r.layoutMark, 10);
    EXPECT_TRUE(IsValidFiltDef(&r));
    EXPECT_EQ(Defaults(5).options2, 0x2100u) << "mode 5 keeps the first level";
}

TEST(FiltDef, DefaultLengthsFollowTheSurveyUnit)
{
    SetUnit("Feet", 0.3048, 0);
    const sFiltDef r = Defaults();
    SetUnit(1);
    EXPECT_DOUBLE_EQ(r.setting24, 0.2 / 0.3048);
    EXPECT_DOUBLE_EQ(r.stageValue[4], 0.5 / 0.3048);
    EXPECT_DOUBLE_EQ(r.stageValue[0], 0.5) << "stage 0 is a plain number";
}

TEST(FiltDef, NormalisationBounds)
{
    struct Case
    {
        const char* what;
        void (*change)(sFiltDef&);
        bool (*holds)(const sFiltDef&);
    };
    const Case cases[] = {
        {"timeout above the age raises the age", [](sFiltDef& r) { r.timeout = 40, r.maxAge = 20; },
         [](const sFiltDef& r) { return r.maxAge == 240; }},
        {"timeout below 1", [](sFiltDef& r) { r.timeout = 0.5; },
         [](const sFiltDef& r) { return r.timeout == 1; }},
        {"old layout moves stage 4", [](sFiltDef& r) { r.layoutMark = 0, r.stageValue[4] = 0.2; },
         [](const sFiltDef& r)
         { return r.setting136 == 0.2 && r.stageValue[4] == 2.0 && r.layoutMark == 10; }},
        {"stage 2 floor", [](sFiltDef& r) { r.stageValue[2] = 0.001; },
         [](const sFiltDef& r) { return r.stageValue[2] == 0.05 * 0.1; }},
        {"stage 0 of 0", [](sFiltDef& r) { r.stageValue[0] = 0; },
         [](const sFiltDef& r) { return r.stageValue[0] == 0.5; }},
        {"slot 1 angle of 360", [](sFiltDef& r) { r.slotValue[0] = 360; },
         [](const sFiltDef& r) { return r.slotValue[0] == 0; }},
        {"stage 4 switch gives a second mode",
         [](sFiltDef& r) { r.options |= 0x10, r.mode = 2, r.setting136 = 0; },
         [](const sFiltDef& r) { return r.secondMode == 11; }},
        {"slot 2 switch clears stage 0 from mode 2", [](sFiltDef& r) { r.options |= 0x3, r.mode = 2; },
         [](const sFiltDef& r) { return (r.options & 1) == 0; }},
        {"count clamped", [](sFiltDef& r) { r.setting196 = 5000; },
         [](const sFiltDef& r) { return r.setting196 == 3600; }},
        {"int 216 of 1", [](sFiltDef& r) { r.setting216 = 1; },
         [](const sFiltDef& r) { return r.setting216 == 2; }},
        {"int 256 copied", [](sFiltDef& r) { r.setting256 = 7; },
         [](const sFiltDef& r) { return r.setting252 == 7; }},
    };
    for (const Case& c : cases)
    {
        sFiltDef r = Defaults();
        c.change(r);
        NormalizeFiltDef(&r);
        EXPECT_TRUE(c.holds(r)) << c.what;
    }
}

TEST(FiltDef, SlotsAndModes)
{
    sFiltDef r = Defaults();
    r.slotRef[2] = 5;
    r.slotValue[2] = 3;
    r.slotLink[0] = 4;
    r.options |= 0xE;
    ResetFiltDefSlot(&r, 8);
    EXPECT_EQ(r.slotRef[2], -2);
    EXPECT_EQ(r.slotValue[2], 0);
    EXPECT_EQ(r.options & 0xE, 0x6u) << "selector 8 clears bit 3 only";
    ResetFiltDefSlot(&r, 14);
    EXPECT_EQ(r.options & 0xE, 0u);
    ResetFiltDefSlot(&r, 3);
    ClearFiltDefSlotLink(&r, 2);
    EXPECT_EQ(r.slotLink[0], 0);

    EXPECT_TRUE(IsFilterOrderInRange(1, 0, 0));
    EXPECT_FALSE(IsFilterOrderInRange(13, 0, 2));
    EXPECT_FALSE(IsFilterOrderInRange(0, 0, 3));
    const struct
    {
        uint32_t mode, secondMode;
        bool has, atLeast1, atLeast2, is1, order3OrSecond;
    } modes[] = {
        {0, 0, false, false, false, false, false}, {1, 0, true, false, false, false, false},
        {3, 0, true, true, false, true, false},    {12, 0, true, true, true, false, false},
        {14, 0, true, true, true, false, true},    {16, 0, false, false, false, false, false},
        {1, 2, true, false, false, false, true},
    };
    for (const auto& m : modes)
    {
        r.mode = m.mode;
        r.secondMode = m.secondMode;
        EXPECT_EQ(FiltDefHasMode(&r), m.has) << m.mode;
        EXPECT_EQ(FiltDefOrderAtLeast1(&r), m.atLeast1) << m.mode;
        EXPECT_EQ(FiltDefOrderAtLeast2(&r), m.atLeast2) << m.mode;
        EXPECT_EQ(FiltDefOrderIs1(&r), m.is1) << m.mode;
        EXPECT_EQ(FiltDefOrder3OrSecondMode(&r), m.order3OrSecond) << m.mode;
        EXPECT_EQ(FiltDefOrder1OrSecondMode(&r), m.atLeast1 || m.secondMode >= 2) << m.mode;
    }
    EXPECT_FALSE(FiltDefHasMode(nullptr));
}

TEST(FiltDef, ClassScalesAndLabels)
{
    EXPECT_EQ(GetFilterClass(0), 2);
    EXPECT_EQ(GetFilterClass(-1), 2);
    EXPECT_EQ(GetFilterClassValue(7), 0);
    EXPECT_EQ(GetFilterClassValue2(3), 0.5);
    const struct
    {
        double value;
        int first, second;
    } classes[] = {{0.05, 0, 1}, {0.0500001, 1, 1}, {0.1375, 1, 2}, {0.35, 2, 3}, {1.0, 3, 3},
                   {1.2, 4, 3},  {0.0125, 0, 0},    {0.06, 1, 1},   {1.6, 4, 4}};
    for (const auto& c : classes)
    {
        EXPECT_EQ(GetFilterClass(c.value), c.first) << c.value;
        EXPECT_EQ(GetFilterClass2(c.value), c.second) << c.value;
    }
    EXPECT_EQ(GetFilterModeName(15), CString(Vek::platform::VekFindResourceString(20016)));
    EXPECT_FALSE(GetFilterModeName(15).IsEmpty());
    EXPECT_TRUE(GetFilterModeName(16).IsEmpty());
    EXPECT_EQ(GetFilterModeClassText(1, 2.0), CString(Vek::platform::VekFindResourceString(20001)) + " - " +
                                                  Vek::platform::VekFindResourceString(20060));
}

TEST(FiltDefList, EveryStoredVersionReadsIntoTheCurrentImage)
{
    const Bytes image = ReadFixture("filters.vdb");
    auto file = MemFile(image);
    FiltList list;
    file->Seek(static_cast<LONGLONG>(BlockOffset(image, 32)), CFile::begin);
    ASSERT_TRUE(list.ReadBlock(*file));
    ASSERT_EQ(list.GetCount(), 6);

    const sFiltDef* v0 = list.Find(7, 0x20000);
    ASSERT_NE(v0, nullptr);
    EXPECT_EQ(v0->mode, 3u);
    EXPECT_EQ(v0->options, 0x110Eu) << "switches 0 and 1-3 taken, then bit 0 cleared by the slot switch";
    EXPECT_EQ(v0->options2, 0x2101u);
    EXPECT_EQ(v0->stageValue[0], 0.3);
    EXPECT_EQ(v0->stageValue[3], 0.07);
    EXPECT_EQ(v0->slotRef[0], 6);
    EXPECT_EQ(v0->slotLink[0], 9);
    EXPECT_EQ(v0->slotRef[1], -2) << "a reference of 0 is not taken";
    EXPECT_EQ(v0->slotRef[2], 5);
    EXPECT_EQ(v0->slotLink[2], 5);
    EXPECT_EQ(v0->setting196, 21);
    EXPECT_EQ(v0->setting216, 10);
    EXPECT_EQ(v0->maxAge, 50.0);

    const sFiltDef* v1 = list.Find(7, 11);
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->mode, 4u) << "version 1 mode 2 is mode 4";
    EXPECT_EQ(v1->options, 0x1106u) << "bit 1 follows the switch at 48";
    EXPECT_EQ(v1->stageValue[0], 0.6);
    EXPECT_EQ(v1->setting152, 2.5);
    EXPECT_EQ(v1->slotLink[1], 9);
    EXPECT_EQ(v1->setting216, 3);

    const sFiltDef* v2 = list.Find(7, 12);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->mode, 2u);
    EXPECT_EQ(v2->options, 0x1105u);
    EXPECT_EQ(v2->stageValue[0], 0.8);
    EXPECT_EQ(v2->stageValue[1], 0.6);

    for (int objectId : {30, 32})
    {
        const sFiltDef* v30 = list.Find(7, objectId);
        ASSERT_NE(v30, nullptr) << objectId;
        EXPECT_EQ(v30->versionMinor, 1);
        EXPECT_EQ(v30->options, 0x110Du) << objectId;
        EXPECT_EQ(v30->stageValue[0], 0.9);
        EXPECT_EQ(v30->stageValue[1], 0.07);
        EXPECT_EQ(v30->stageValue[2], 0.02);
        EXPECT_EQ(v30->stageValue[3], 0.04);
        EXPECT_EQ(v30->stageValue[4], 0.6);
        EXPECT_EQ(v30->setting88, 1.0);
        EXPECT_EQ(v30->setting112, 1.0);
        EXPECT_EQ(v30->setting44, 1) << "the stage 0 switch stays where it was";
    }

    const sFiltDef* v31 = list.Find(7, 31);
    ASSERT_NE(v31, nullptr);
    const size_t at = BlockOffset(image, 32) + 8 + 136 + 152 * 2 + 264 * 2;
    EXPECT_EQ(std::memcmp(v31, image.data() + at, sizeof(sFiltDef)), 0) << "a current record reads as it is";

    ASSERT_FALSE(list.ReadBlock(*file)) << "version 4 fails";
    EXPECT_EQ(list.GetCount(), 7) << "the record before it stays";
}

TEST(FiltDefList, CutBlocksFail)
{
    const Bytes image = ReadFixture("filters.vdb");
    const size_t at = BlockOffset(image, 32);
    const uint32_t size = Get<uint32_t>(image, at + 4);
    for (uint32_t cut : {size - 1, size - 200, 4u})
    {
        Bytes bytes(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 8 + size));
        Put<uint32_t>(bytes, 4, cut);
        auto file = MemFile(bytes);
        FiltList list;
        EXPECT_FALSE(list.ReadBlock(*file)) << cut;
    }
    Bytes past(image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 8 + 100));
    auto file = MemFile(past);
    FiltList list;
    EXPECT_FALSE(list.ReadBlock(*file)) << "payload past the file";
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FiltDefList, WriteAndReadBack)
{
    FiltList list;
    Add(list, Defaults(5));
    Add(list, Defaults(13));
    static_cast<sFiltDef*>(list.GetTail())->objectId = 10;
    static_cast<sFiltDef*>(list.GetHead())->versionMinor = 0;
    const Bytes block = WrittenBlock([&](CFile& f) { list.WriteBlock(f); });
    EXPECT_EQ(Get<int32_t>(block, 0), 32);
    EXPECT_EQ(block[8 + 5], 1) << "written as 3.1";

    for (bool versioned : {true, false})
    {
        auto file = MemFile(block);
        FiltList read;
        ASSERT_TRUE(read.ReadBlock(*file, versioned));
        EXPECT_EQ(read.Compare(list), 0);
    }
    FiltList copy;
    copy.Copy(&list);
    EXPECT_EQ(copy.Compare(list), 0);
    copy.Find(4, 10)->timeout = 9;
    EXPECT_EQ(copy.Compare(list), 1);
    copy.Find(4, 10)->objectId = 0;
    EXPECT_EQ(copy.Compare(list), 999);
}

TEST(FiltDefList, LookUpsAndRemove)
{
    FiltList list;
    Add(list, Defaults());
    NodeList nodes;
    Add(nodes, Node(1, 1, 9));
    Add(nodes, Node(2, 2, 0));
    sFiltDef* record = list.Find(4, 9);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(list.Find(0, 9), nullptr);
    EXPECT_EQ(list.FindForNode(4, 1, nodes), record);
    EXPECT_EQ(list.FindForNode(4, 2, nodes), nullptr) << "a node of object 0";
    EXPECT_EQ(list.FindForNode(4, 3, nodes), nullptr);

    sFiltDef copy = *record;
    list.Remove(&copy);
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    list.Remove(record);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ObsFiltDefList, BlockLookUpsAndSwitch)
{
    const Bytes image = ReadFixture("filters.vdb");
    auto file = MemFile(image);
    file->Seek(static_cast<LONGLONG>(BlockOffset(image, 19)), CFile::begin);
    ObsFiltList list;
    ASSERT_TRUE(list.ReadBlock(*file));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindBySecondKey(2), list.GetHead());
    EXPECT_EQ(list.Find(3, 2), list.GetTail());
    EXPECT_EQ(list.Find(3, 0), nullptr);
    list.SetSwitch(2, true);
    EXPECT_EQ(list.Find(1, 2)->flags, 1);
    list.SetSwitch(2, false);
    EXPECT_EQ(list.Find(3, 2)->flags, 0);
    EXPECT_EQ(WrittenBlock([&](CFile& f) { list.WriteBlock(f); }).size(), 8u + 144);

    Bytes cut = BlockBytes(image, 19);
    Put<uint32_t>(cut, 4, 100);
    cut.resize(108);
    auto cutFile = MemFile(cut);
    ObsFiltList partial;
    EXPECT_FALSE(partial.ReadBlock(*cutFile)) << "a record cut by the payload's end";
    EXPECT_EQ(partial.GetCount(), 1);
}
} // namespace
