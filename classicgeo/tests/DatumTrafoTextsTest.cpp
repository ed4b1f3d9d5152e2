// The texts and row counts that describe the datums, shifts and projection of a transformation engine.
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/tests/SetupTextsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
using Vek::TestSupport::BuildTextsSetup;

// The engine on the set-up between the survey datum (target) and WGS 84 (source), or another pair; change
// edits the set-up in use afterwards without setting the engine up again.
std::unique_ptr<CDatumTrafo> Engine(const sGeodeticSetup& setup, int source = 1,
                                    const std::function<void(sGeodeticSetup&)>& change = {})
{
    // The 0 is the target datum and source is the other end of the pair, so passing 0 as source
    // puts the same datum at both ends.
    auto engine = std::make_unique<CDatumTrafo>(&setup, 0, source);
    // An empty std::function tests false, so a call without change returns the engine just as its
    // constructor left it.
    if (change)
    {
        // The edit happens on a local copy and reaches the engine only through SetSetup. The
        // caller's set-up stays as it was, which lets several engines with different edits start
        // from the same one.
        sGeodeticSetup working = engine->GetSetup();
        change(working);
        engine->SetSetup(&working);
    }
    return engine;
}

// Members are initialised in declaration order, so setup has to stay first: the Engine calls below
// it read it. The case tables borrow raw pointers from these members, so an Engines object must
// outlive the tables built from it.
struct Engines
{
    sGeodeticSetup setup = BuildTextsSetup();
    std::unique_ptr<CDatumTrafo> pair = Engine(setup);
    // Source and target are both datum 0. The datum rows still answer, but there is no shift to
    // describe, so shift and epoch rows come back as "Undefined".
    std::unique_ptr<CDatumTrafo> same = Engine(setup, 0);
    std::unique_ptr<CDatumTrafo> notSetUp = std::make_unique<CDatumTrafo>();
    // Holds the second valid choice of three codes: convention 1 reads "Coordinate Frame", shift
    // mode 0 reads "Default" and epoch mode 2 reads "Observation Epoch". The pair engine covers
    // the other wording of each.
    std::unique_ptr<CDatumTrafo> frame = Engine(setup, 1,
                                                [](sGeodeticSetup& s)
                                                {
                                                    s.shifts[0].rotationConvention = 1;
                                                    s.shiftExts[0].mode = 0;
                                                    s.epochExts[0].mode = 2;
                                                });
    // Holds codes that have no text. Convention 2 and mode 3 keep their label but give an empty
    // value, while the unknown shiftId 9999 gives "Not Available".
    std::unique_ptr<CDatumTrafo> odd = Engine(setup, 1,
                                              [](sGeodeticSetup& s)
                                              {
                                                  s.shifts[0].rotationConvention = 2;
                                                  s.shiftExts[0].mode = 3;
                                                  s.shifts[0].shiftId = 9999;
                                              });
};

// Selects which of the three text getters the loop calls for a row. It is unscoped, so it prints
// as 0, 1 or 2 in a failure message.
enum Kind
{
    kDatum,
    kShift,
    kEpoch
};

TEST(DatumTrafoTextsTest, ParameterRowsGiveLabelAndValue)
{
    Engines e;
    const struct
    {
        CDatumTrafo* engine;
        Kind kind;
        // For kDatum this is the datum's index from 0. For kShift and kEpoch it is one above the
        // slot in the set-up: frame and odd edit shifts[0], and the change shows at index 1, while
        // index 0 is "Undefined".
        int index;
        int item;
        const char* label;
        const char* value;
    } cases[] = {
        {e.pair.get(), kDatum, 0, 0, "Datum Transformation", "None"},
        {e.pair.get(), kDatum, 0, 1, "Datum", "ED50"},
        {e.pair.get(), kDatum, 0, 2, "Ellipsoid", "International 1924"},
        {e.pair.get(), kDatum, 0, 3, "Semi-Major Axis", "6378388.000"},
        {e.pair.get(), kDatum, 0, 4, "Semi-Minor Axis", "6356911.946"},
        {e.pair.get(), kDatum, 0, 5, "Inverse Flattening", "297.0000000"},
        {e.pair.get(), kDatum, 0, 6, "Axis Unit Factor", "1.00000000000000"},
        {e.pair.get(), kDatum, 0, 7, "Datum Grid", "Not Available"},
        {e.pair.get(), kDatum, 1, 0, "Datum Transformation", "Not Used"},
        {e.pair.get(), kDatum, 2, 0, "Datum Transformation", ""},
        {e.pair.get(), kDatum, 2, 1, "Datum", "None"},
        {e.pair.get(), kDatum, 2, 2, "Ellipsoid", "Undefined"},
        {e.pair.get(), kDatum, 2, 4, "Semi-Minor Axis", "0.000"},
        {e.pair.get(), kDatum, 3, 1, "Datum", "NTF (Paris)"},
        {e.pair.get(), kDatum, 3, 7, "Prime Meridian", "Paris"},
        {e.pair.get(), kDatum, 0, 8, "Undefined", ""},
        {e.pair.get(), kDatum, 5, 1, "Undefined", ""},
        {e.pair.get(), kDatum, -1, 1, "Undefined", ""},
        {e.same.get(), kDatum, 0, 1, "Datum", "ED50"},
        {e.notSetUp.get(), kDatum, 0, 1, "Undefined", ""},

        {e.pair.get(), kShift, 1, 0, "Datum Shift", "Datum Shift"},
        {e.pair.get(), kShift, 1, 1, "Datums", "WGS 84 to ED50"},
        {e.pair.get(), kShift, 1, 2, "Shift X", "-87.000000"},
        {e.pair.get(), kShift, 1, 3, "Shift Y", "-96.000000"},
        {e.pair.get(), kShift, 1, 4, "Shift Z", "-120.000000"},
        {e.pair.get(), kShift, 1, 5, "Rotation X", "+0.20000000 \""},
        {e.pair.get(), kShift, 1, 6, "Rotation Y", "-0.30000000 \""},
        {e.pair.get(), kShift, 1, 7, "Rotation Z", "+0.40000000 \""},
        {e.pair.get(), kShift, 1, 8, "Scale", "+1.5000000000 ppm"},
        {e.pair.get(), kShift, 1, 9, "Rotation Convention", "Position Vector"},
        {e.pair.get(), kShift, 1, 10, "Shift Definition", "Helmert 7-Parameter Transformation"},
        {e.pair.get(), kShift, 1, 11, "Rotation Point", "Given Point"},
        {e.pair.get(), kShift, 1, 12, "Rotation Point X", "+3900000.500000"},
        {e.pair.get(), kShift, 1, 13, "Rotation Point Y", "+300000.250000"},
        {e.pair.get(), kShift, 1, 14, "Rotation Point Z", "-5000000.125000"},
        {e.pair.get(), kShift, 1, 15, "Undefined", ""},
        {e.pair.get(), kShift, 0, 2, "Undefined", ""},
        {e.pair.get(), kShift, 4, 2, "Undefined", ""},
        {e.frame.get(), kShift, 1, 9, "Rotation Convention", "Coordinate Frame"},
        {e.frame.get(), kShift, 1, 11, "Rotation Point", "Default"},
        {e.odd.get(), kShift, 1, 9, "Rotation Convention", ""},
        {e.odd.get(), kShift, 1, 10, "Shift Definition", "Not Available"},
        {e.odd.get(), kShift, 1, 11, "Rotation Point", ""},
        {e.same.get(), kShift, 1, 2, "Undefined", ""},
        {e.notSetUp.get(), kShift, 1, 2, "Undefined", ""},

        {e.pair.get(), kEpoch, 1, 0, "Datum Shift", "Datum Shift"},
        {e.pair.get(), kEpoch, 1, 1, "Datums", "WGS 84 to ED50"},
        {e.pair.get(), kEpoch, 1, 2, "Shift X", "+0.010000"},
        {e.pair.get(), kEpoch, 1, 6, "Rotation Y", "+0.00200000 \""},
        {e.pair.get(), kEpoch, 1, 8, "Scale", "+0.0100000000 ppm"},
        {e.pair.get(), kEpoch, 1, 11, "Epoch", "Reference Epoch"},
        {e.pair.get(), kEpoch, 1, 12, "Epoch", "2010.0000"},
        {e.pair.get(), kEpoch, 1, 13, "Reference Epoch", "2020.0000"},
        {e.pair.get(), kEpoch, 1, 14, "Observation Epoch", "0.0000"},
        {e.frame.get(), kEpoch, 1, 11, "Epoch", "Observation Epoch"},
        {e.pair.get(), kEpoch, 1, 15, "Undefined", ""},
        {e.same.get(), kEpoch, 1, 12, "Undefined", ""},
    };
    for (const auto& c : cases)
    {
        // Both strings start with a text no row expects, so a getter that returns early without
        // writing them fails. This matters for the "Undefined" rows, where the value must be
        // emptied and not just left alone.
        CString label = "stale", value = "stale";
        const int length = c.kind == kDatum ? c.engine->GetDatumParameterText(c.index, c.item, label, value)
                           : c.kind == kShift
                               ? c.engine->GetDatumShiftParameterText(c.index, c.item, label, value)
                               : c.engine->GetDatumEpochParameterText(c.index, c.item, label, value);
        // The engine is not part of this message. Where rows share the three numbers, as 1 1 9
        // does for pair, frame and odd, the expected text tells them apart.
        const auto where = testing::Message() << c.kind << ' ' << c.index << ' ' << c.item;
        EXPECT_EQ(label, c.label) << where;
        EXPECT_EQ(value, c.value) << where;
        // The return value is the length of the value text without the label: 4 for "ED50", and 0
        // for an "Undefined" row.
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.value))) << where;
    }
}

// The counts are not upper limits for the item argument: pair reports 6 datum rows, yet the test
// above reads items 0 and 7 of datum 0 as well.
TEST(DatumTrafoTextsTest, RowCountsFollowThePairAndTheProjectionType)
{
    Engines e;
    // Changing only shiftKind to 1 raises the shift rows from 9 to 10, so the count depends on the
    // kind of shift as well as on the pair.
    const auto method1 = Engine(e.setup, 1, [](sGeodeticSetup& s) { s.shifts[0].shiftKind = 1; });
    const struct
    {
        CDatumTrafo* engine;
        int datum, shift;
    } pairs[] = {
        {e.notSetUp.get(), 0, 0},
        {e.same.get(), 6, 0},
        {e.pair.get(), 6, 9},
        {method1.get(), 6, 10},
    };
    for (const auto& p : pairs)
    {
        EXPECT_EQ(p.engine->GetDatumParameterCount(), p.datum);
        EXPECT_EQ(p.engine->GetShiftParameterCount(), p.shift);
        // Epoch rows are expected to match the shift rows in number, hence p.shift again and no
        // third column.
        EXPECT_EQ(p.engine->GetEpochParameterCount(), p.shift);
    }

    const struct
    {
        int type;
        // Matters for type 10, whose count is 6 when this parameter is 0 and 7 when it is 0.5.
        // Types 0, 23, -1 and 1000 have no rows at all.
        double sixth;
        int count;
    } projections[] = {
        {0, 0, 0},  {1, 0, 6},  {4, 0, 6},    {5, 0, 7},  {20, 0, 7}, {6, 0, 8},    {9, 0, 8},
        {22, 0, 8}, {10, 0, 6}, {10, 0.5, 7}, {23, 0, 0}, {-1, 0, 0}, {1000, 0, 0},
    };
    for (const auto& p : projections)
    {
        // A new engine per row keeps one projection's values from leaking into the next. The
        // lambda may capture p by reference because Engine runs it before returning.
        const auto engine = Engine(e.setup, 1,
                                   [&](sGeodeticSetup& s)
                                   {
                                       s.projectionType = p.type;
                                       s.projectionParams[5] = p.sixth;
                                   });
        EXPECT_EQ(engine->GetProjectionParameterCount(), p.count) << p.type << ' ' << p.sixth;
    }
}

TEST(DatumTrafoTextsTest, ShiftNamesComeFromTheSlotOrTheDatumGrid)
{
    Engines e;
    const struct
    {
        CDatumTrafo* engine;
        // The slot counts from 0, unlike the index of the parameter texts. When it leads to no
        // shift, the datum decides: datum 3 answers "Paris" with slot -1, and also with slot 0 on
        // the same engine, while datum 0 answers "No Datum Transformation" for slots -1 and 4.
        int datumIndex, slot;
        const char* name;
        const char* method;
    } cases[] = {
        {e.pair.get(), 0, 0, "Helmert 7-Parameter Transformation", "7-Parameter"},
        {e.odd.get(), 0, 0, "Not Available", "7-Parameter"},
        {e.pair.get(), 3, -1, "Paris", "Meridian"},
        {e.same.get(), 3, 0, "Paris", "Meridian"},
        {e.pair.get(), 0, -1, "No Datum Transformation", "No Datum Transformation"},
        {e.pair.get(), 7, -1, "No Datum Transformation", "No Datum Transformation"},
        {e.pair.get(), 0, 4, "No Datum Transformation", "No Datum Transformation"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.engine->GetDatumShiftName(c.datumIndex, c.slot), c.name) << c.datumIndex << ' ' << c.slot;
        // The method name does not hang on the shift's id: odd, with its unknown id, loses the
        // name but still answers "7-Parameter".
        EXPECT_EQ(c.engine->GetDatumShiftMethodName(c.datumIndex, c.slot), c.method)
            << c.datumIndex << ' ' << c.slot;
    }
}
} // namespace
