// The geodetic set-up built from a header list and the transformation engine over it.
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/FakeGeo2Library.h"
#include "classicgeo/tests/SurveyHeaderList.h"
#include "database/header/HdrList.h"
#include "database/lists/SysDefList.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
using Vek::TestSupport::Header;
using Vek::testsupport::LoadRows;
using Vek::TestSupport::PutAt;

const double kHelmert[7] = {-87.0, -96.0, -120.0, 0.2, -0.3, 0.4, 1.5};
const double kRates[7] = {0.01, -0.02, 0.03, 0.001, 0.002, -0.001, 0.01};

// ED50 in UTM zone 31 as the survey datum, WGS 84 as datum 2, the shift from ED50 to WGS 84 with rates.
void SurveyHeader(Header& header)
{
    header.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    header.Datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    header.Shift(1, 2, kHelmert, kRates);
    header.Utm(3.0);
}

struct DefaultsCleared : ::testing::Test
{
    void TearDown() override
    {
        ClearDefaultEllipsoid();
        ClearDefaultProjection();
    }
};

using GeodeticSetup = DefaultsCleared;
using DatumTrafo = DefaultsCleared;

TEST_F(GeodeticSetup, BuildsFromHeaderList)
{
    Header header;
    SurveyHeader(header);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    EXPECT_FLOAT_EQ(setup.utcToGps, 18.0f);
    EXPECT_EQ(setup.surveyUnitFactor, 1.0);
    EXPECT_EQ(setup.wgs84DatumIndex, 1);
    EXPECT_EQ(setup.projectionType, 1);
    EXPECT_NEAR(setup.projectionParams[1], 3.0 * kDeg, 1e-12);
    EXPECT_EQ(setup.projectionParams[2], 500000.0);
    EXPECT_EQ(setup.projectionParams[4], 0.9996);
    EXPECT_EQ(setup.datums[1].datumNumber, 2);
    // The shift from the survey datum is stored reversed, leading to datum 1, with its epoch records.
    EXPECT_EQ(setup.shifts[0].fromDatum, 2);
    EXPECT_EQ(setup.shifts[0].toDatum, 1);
    EXPECT_EQ(setup.epochs[0].fromDatum, 2);
    EXPECT_EQ(setup.epochExts[0].fromDatum, 2);
    EXPECT_EQ(setup.epochExts[0].totalY, 2020.0);
}

TEST_F(GeodeticSetup, ShiftNamedByIdTakesItsMethodAndGivesTheRdProjectionItsCorrectionGrid)
{
    Header header;
    header.Datum(1, "Amersfoort", "Bessel 1841", 6377397.155, 299.1528128);
    header.Datum(2, "ETRS89", "GRS 1980", 6378137.0, 298.257222101);
    const double none[7] = {};
    header.Shift(2, 1, none, none);
    BYTE* shift = header.GetRecord(206, 1);
    PutAt<int32_t>(shift, 16, 59);
    PutAt<int32_t>(shift, 24, 1);
    PutAt<int32_t>(header.Add(16, 80), 0, 14);
    BYTE* stereo = header.Add(22);
    PutAt(stereo, 0, DegreesToDmsRecord(52.156160556, false));
    PutAt(stereo, 16, DegreesToDmsRecord(5.387638889, true));
    PutAt(stereo, 40, 155000.0);
    PutAt(stereo, 32, 463000.0);
    PutAt(stereo, 48, 0.9999079);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    EXPECT_EQ(setup.shifts[0].shiftId, 59);
    EXPECT_EQ(setup.shifts[0].shiftKind, 9) << "RDNAPTRANS 2018";
    EXPECT_EQ(setup.epochs[0].shiftKind, 9) << "copied into the epoch record";
    EXPECT_EQ(setup.epochs[0].method, 1);
    EXPECT_EQ(setup.projectionType, 14);
    EXPECT_EQ(setup.projectionShiftId, 159);
    EXPECT_EQ(setup.projectionShiftMethod, 19);
    // The header list's records were changed in place.
    int32_t method;
    std::memcpy(&method, header.GetRecord(206, 1) + 20, sizeof method);
    EXPECT_EQ(method, 9);
}

TEST_F(GeodeticSetup, FailuresAndBounds)
{
    Header empty;
    sGeodeticSetup setup;
    EXPECT_EQ(BuildGeodeticSetup(&setup, &empty, nullptr, 0), 0);
    EXPECT_EQ(BuildGeodeticSetup(nullptr, &empty, nullptr, 0), 0);

    Header noProjection;
    noProjection.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    EXPECT_EQ(BuildGeodeticSetup(&setup, &noProjection, nullptr, 0), 0);

    // A datum numbered beyond 9 and shifts beyond the fourth have no place: they stay out.
    Header crowded;
    SurveyHeader(crowded);
    crowded.Datum(12, "Far", "Bessel 1841", 6377397.155, 299.1528128);
    crowded.Datum(0, "None", "Bessel 1841", 6377397.155, 299.1528128);
    crowded.Datum(3, "Other", "Bessel 1841", 6377397.155, 299.1528128);
    for (int k = 0; k < 4; ++k)
        crowded.Shift(3, 1, kHelmert);
    ASSERT_EQ(BuildGeodeticSetup(&setup, &crowded, nullptr, 0), 1);
    for (const auto& datum : setup.datums)
        EXPECT_TRUE(datum.datumNumber == 0 || datum.datumNumber == 1 || datum.datumNumber == 2 ||
                    datum.datumNumber == 3);
    EXPECT_EQ(setup.shifts[3].fromDatum, 3);
    EXPECT_EQ(setup.wgs84DatumIndex, 1);

    // A shift between two other datums fills no shift slot, but its epoch records are kept.
    Header sideways;
    sideways.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    sideways.Datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    sideways.Datum(3, "Other", "Bessel 1841", 6377397.155, 299.1528128);
    sideways.Shift(2, 3, kHelmert, kRates);
    sideways.Utm(3.0);
    ASSERT_EQ(BuildGeodeticSetup(&setup, &sideways, nullptr, 0), 1);
    EXPECT_EQ(setup.shifts[0].fromDatum, 0);
    EXPECT_EQ(setup.epochs[0].fromDatum, 2);
}

struct Systems : CSysDefList
{
    explicit Systems(int type)
    {
        auto* system = new sSysDef();
        system->systemType = type;
        AddTail(system);
    }
    ~Systems() override { DeleteAll(); }
};

// Whoever gives the process-wide defaults up also stops a geo2 library that the guards started, and
// leaves one that another module started running.
TEST_F(GeodeticSetup, GivingUpTheDefaultsStopsOnlyAGeo2StartedHere)
{
    const struct
    {
        const char* what;
        void (*giveUp)();
    } cases[] = {
        {"a set-up without a projection",
         []
         {
             Header noProjection;
             noProjection.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
             sGeodeticSetup setup;
             EXPECT_EQ(BuildGeodeticSetup(&setup, &noProjection, nullptr, 0), 0);
         }},
        {"an engine destroyed",
         []
         {
             Header header;
             SurveyHeader(header);
             CDatumTrafo engine(&header, nullptr, 1, 0, 0);
             EXPECT_TRUE(GetDefaultEllipsoid());
         }},
    };
    for (const auto& c : cases)
        for (const bool startedElsewhere : {false, true})
        {
            Vek::TestSupport::FakeGeo2Library library;
            library.Register(startedElsewhere);
            c.giveUp();
            EXPECT_FALSE(GetDefaultEllipsoid()) << c.what;
            EXPECT_EQ(library.stops, startedElsewhere ? 0 : 1)
                << c.what << ", started elsewhere " << startedElsewhere;
            EXPECT_EQ(library.active, startedElsewhere) << c.what;
        }
}

TEST_F(GeodeticSetup, SatelliteSystemAndChartDatumNeedAWayToWgs84)
{
    const Systems gnss(11);
    sGeodeticSetup setup;

    Header alone;
    alone.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    alone.Utm(3.0);
    EXPECT_EQ(BuildGeodeticSetup(&setup, &alone, &gnss, 1), 0);
    EXPECT_EQ(BuildGeodeticSetup(&setup, &alone, nullptr, 1), 1);
    EXPECT_EQ(setup.flags, 0u);

    Header linked;
    SurveyHeader(linked);
    ASSERT_EQ(BuildGeodeticSetup(&setup, &linked, &gnss, 1), 1);
    EXPECT_EQ(setup.flags, 1u);

    // A WGS 84 survey datum needs no shift.
    Header wgs;
    wgs.Datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    wgs.Utm(3.0);
    EXPECT_EQ(BuildGeodeticSetup(&setup, &wgs, &gnss, 1), 1);
    EXPECT_EQ(setup.wgs84DatumIndex, 0);

    // A chart-datum model needs the WGS 84 datum as well; an offset of 0.5 mm is no model.
    sGeoidModelSelection selection{};
    selection.value1 = 0.0005;
    std::memcpy(alone.Add(228, 1168) + 16, &selection, sizeof selection);
    EXPECT_FALSE(HasVerticalModel(selection));
    EXPECT_EQ(BuildGeodeticSetup(&setup, &alone, nullptr, 1), 1);
    selection.geoidModelId = 5;
    EXPECT_TRUE(HasVerticalModel(selection));
    std::memcpy(alone.GetRecord(228, 1) + 16, &selection, sizeof selection);
    EXPECT_EQ(BuildGeodeticSetup(&setup, &alone, nullptr, 1), 0);
    EXPECT_FALSE(HasVerticalModel(static_cast<const unsigned char*>(nullptr)));
}

TEST_F(DatumTrafo, GridToOtherDatumAgreesWithProj)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 1, 0, 0);
    ASSERT_EQ(engine.GetShiftState(), 2);
    const auto rows = LoadRows("engine_reference.txt");
    ASSERT_EQ(rows.size(), 30u);
    for (const auto& r : rows)
    {
        double p[3] = {r[0], r[1], r[2]};
        const double change = engine.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 1);
        EXPECT_NEAR(p[0], r[3], 1e-3 / 111000) << r[0] << " " << r[1];
        EXPECT_NEAR(p[1], r[4], 1e-3 / 111000 / std::cos(r[3] * kDeg)) << r[0] << " " << r[1];
        EXPECT_NEAR(p[2], r[5], 1e-3);
        EXPECT_NEAR(change, r[5] - r[2], 1e-3);
        // And back to the survey grid.
        engine.Transform(p, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, 1, 0);
        EXPECT_NEAR(p[0], r[0], 1e-3);
        EXPECT_NEAR(p[1], r[1], 1e-3);
    }
}

// A Molodensky shift in the set-up carries heights both ways, and the engine gives no position at a pole,
// where the shift has none: the point is left as it was.
TEST_F(DatumTrafo, MolodenskyShiftCarriesHeightsAndRefusesThePoles)
{
    Header header;
    header.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    header.Datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    const double translation[7] = {87, 98, 121};
    header.Shift(1, 2, translation);
    PutAt<int32_t>(header.GetRecord(206, 1), 20, 11);
    header.Utm(3.0);
    CDatumTrafo engine(&header, nullptr, 1, 0, 0);
    ASSERT_EQ(engine.GetShiftState(), 2);
    for (const double h : {-100.0, 0.0, 1000.0, 8000.0})
    {
        double p[3] = {52.0, 4.0, h};
        double change = 0;
        ASSERT_TRUE(
            engine.TryTransform(p, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 1, 0, false, change));
        EXPECT_NEAR(change, p[2] - h, 1e-9);
        EXPECT_GT(std::fabs(change), 50) << "the ellipsoids differ by 251 m in their axes";
        ASSERT_TRUE(
            engine.TryTransform(p, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 0, 1, false, change));
        EXPECT_NEAR(p[0], 52.0, 1e-8) << h;
        EXPECT_NEAR(p[1], 4.0, 1e-8) << h;
        EXPECT_NEAR(p[2], h, 1e-3);
        for (const double latitude : {90.0, -90.0})
        {
            double pole[3] = {latitude, 4.0, h};
            EXPECT_FALSE(engine.TryTransform(pole, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 1, 0,
                                             false, change));
            EXPECT_EQ(pole[0], latitude);
            EXPECT_EQ(pole[1], 4.0);
            EXPECT_EQ(pole[2], h);
        }
    }
}

// A grid position the projection refuses is refused by the engine, in and out, and the point left alone: the
// engine's last geographic position went out as this one's.
TEST_F(DatumTrafo, GridPositionsTheProjectionRefusesAreRefused)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 1, 0, 0);
    double change = 0;
    for (const int to : {0, 1})
    {
        double valid[3] = {431234.5, 5812345.25, 12.5};
        ASSERT_TRUE(
            engine.TryTransform(valid, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, to, false, change));
        double far[3] = {5e7, 5812345.25, 12.5};
        EXPECT_FALSE(
            engine.TryTransform(far, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, to, false, change));
        EXPECT_EQ(far[0], 5e7);
        EXPECT_EQ(far[1], 5812345.25);
        EXPECT_EQ(far[2], 12.5);
        double noLatitude[3] = {std::numeric_limits<double>::quiet_NaN(), 3.0, 12.5};
        EXPECT_FALSE(engine.TryTransform(noLatitude, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, to, 0,
                                         false, change));
        EXPECT_EQ(noLatitude[1], 3.0);
        // Nor is a height that is no number carried through the datum shift as one.
        for (const int kind : {CDatumTrafo::kGeographic, CDatumTrafo::kCartesian})
        {
            double noHeight[3] = {52.0, 4.0, std::numeric_limits<double>::infinity()};
            EXPECT_FALSE(engine.TryTransform(noHeight, kind, kind, to, 1 - to, false, change)) << kind;
            EXPECT_EQ(noHeight[0], 52.0) << kind;
        }
    }
}

TEST_F(DatumTrafo, NoShiftWithinOneSystem)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 0, 1, 0);
    // Grid to grid within the survey datum returns the input exactly.
    double grid[3] = {431234.5, 5812345.25, 12.5};
    EXPECT_EQ(engine.Transform(grid, CDatumTrafo::kGrid, CDatumTrafo::kGrid, 0, 0), 0.0);
    EXPECT_EQ(grid[0], 431234.5);
    EXPECT_EQ(grid[1], 5812345.25);
    // Grid to geographic with from = to = 0 uses the survey projection and no shift.
    double p[3] = {500000.0, 0.0, 7.0};
    EXPECT_EQ(engine.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kGeographic, 0, 0), 0.0);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[1], 3.0, 1e-12);
    // A longitude of 190 degrees is stored as -170.
    double far[3] = {10.0, 190.0, 0.0};
    engine.Transform(far, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 0, 0);
    EXPECT_NEAR(far[1], -170.0, 1e-12);
    // The geocentre becomes (a, 0, 0) in the forward direction (towards the target, datum 0) only.
    double forward[3] = {0.0, 0.0, 0.0};
    engine.Transform(forward, CDatumTrafo::kCartesian, CDatumTrafo::kGeographic, 0, 0);
    EXPECT_NEAR(forward[0], 0.0, 1e-9);
    EXPECT_NEAR(forward[1], 0.0, 1e-9);
    EXPECT_NEAR(forward[2], 0.0, 1e-6);
    double reverse[3] = {0.0, 0.0, 0.0};
    engine.Transform(reverse, CDatumTrafo::kCartesian, CDatumTrafo::kGeographic, 1, 1);
    EXPECT_LT(reverse[2], -6e6);
}

TEST_F(DatumTrafo, NotSetUpAndRefusedPairsLeaveThePointAlone)
{
    CDatumTrafo idle;
    double p[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(idle.Transform(p, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(idle.GetShiftState(), 0);
    EXPECT_EQ(p[0], 1.0);

    Header header;
    SurveyHeader(header);
    header.Datum(3, "Other", "Bessel 1841", 6377397.155, 299.1528128);
    header.Shift(3, 1, kHelmert);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    // Neither datum 2 nor 3 is the survey datum: no shift between them exists in the set-up.
    CDatumTrafo sideways(&setup, 2, 1);
    EXPECT_EQ(sideways.GetShiftState(), 0);
    double q[3] = {52.0, 4.0, 0.0};
    EXPECT_EQ(sideways.Transform(q, 0, 0, 1, 2), 0.0);
    EXPECT_EQ(q[0], 52.0);

    CDatumTrafo unknownMethod(&setup, 0, 2);
    EXPECT_EQ(unknownMethod.GetShiftState(), 2);
    setup.shifts[1].shiftKind = 13;
    CDatumTrafo noShift(&setup, 0, 2);
    EXPECT_EQ(noShift.GetShiftState(), 1);
    EXPECT_EQ(noShift.Transform(q, 0, 0, 2, 0), 0.0);
    EXPECT_EQ(q[0], 52.0);
}

TEST_F(DatumTrafo, SetSetupRecordSetsUpAgainAndSetSetupOnlyCopies)
{
    Header header;
    SurveyHeader(header);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    CDatumTrafo engine(&setup, 1, 0);
    CDatumTrafo same(&setup, 1, 0);
    EXPECT_TRUE(engine == same);
    sGeodeticSetup changed = setup;
    changed.projectionParams[1] = 9.0 * kDeg;
    engine.SetSetup(&changed);
    EXPECT_TRUE(engine.IsSetupEqual(&changed));
    EXPECT_TRUE(engine != same);
    // The objects still follow the old record until the engine is set up again.
    const double onOldMeridian[3] = {52.0, 3.0, 0.0};
    EXPECT_NEAR(engine.GetGridConvergence(onOldMeridian, CDatumTrafo::kGeographic, 1, false), 0.0, 1e-12);
    // Set up again after a reset: the pair is the survey datum with itself.
    engine.SetSetupRecord(&changed);
    EXPECT_EQ(engine.GetShiftState(), 1);
    EXPECT_EQ(engine.GetTargetIndex(), 0);
    const double onNewMeridian[3] = {52.0, 9.0, 0.0};
    EXPECT_NEAR(engine.GetGridConvergence(onNewMeridian, CDatumTrafo::kGeographic, 0, false), 0.0, 1e-12);
}

TEST_F(DatumTrafo, SystemChoiceAndSelectors)
{
    Header header;
    SurveyHeader(header);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    CDatumTrafo wgs(&setup, -2, -2);
    EXPECT_EQ(wgs.GetTargetIndex(), 1);
    EXPECT_EQ(wgs.GetSourceIndex(), 1);
    CDatumTrafo pair(&setup, 0, 1);
    EXPECT_EQ(pair.ResolveSystem(7), 0);
    EXPECT_EQ(pair.ResolveSystem(-2), 1);
    EXPECT_EQ(pair.ResolveSystem(1), 1);
    // Without a WGS 84 datum, -2 falls back to the survey datum on both sides.
    Header noWgs;
    noWgs.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
    noWgs.Datum(2, "DHDN", "Bessel 1841", 6377397.155, 299.1528128);
    noWgs.Shift(2, 1, kHelmert);
    noWgs.Utm(3.0);
    sGeodeticSetup other;
    ASSERT_EQ(BuildGeodeticSetup(&other, &noWgs, nullptr, 0), 1);
    CDatumTrafo fallback(&other, -2, -2);
    EXPECT_EQ(fallback.GetTargetIndex(), 0);
    EXPECT_EQ(fallback.GetSourceIndex(), 0);
    CDatumTrafo copy;
    copy = pair;
    EXPECT_EQ(copy.GetSourceIndex(), 1);
    EXPECT_EQ(copy.GetTargetIndex(), 0);
}

TEST_F(DatumTrafo, GridConvergenceOnAndOffTheCentralMeridian)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 0, 1, 0);
    const double onMeridian[3] = {52.0, 3.0, 0.0};
    EXPECT_NEAR(engine.GetGridConvergence(onMeridian, CDatumTrafo::kGeographic, 0, false), 0.0, 1e-12);
    const double east[3] = {52.0, 5.0, 0.0};
    const double gamma = engine.GetGridConvergence(east, CDatumTrafo::kGeographic, 0, false);
    // About (lon - cm) sin(lat) near the central meridian.
    EXPECT_NEAR(gamma, 2.0 * std::sin(52.0 * kDeg), 0.01);
    EXPECT_DOUBLE_EQ(engine.GetLastGridConvergence(0, false), gamma);
}

TEST_F(DatumTrafo, ScaleFactorsOfConformalAndOtherProjections)
{
    Header header;
    SurveyHeader(header);
    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    CDatumTrafo utm(&setup, 0, 1);
    const double onMeridian[3] = {500000.0, 5800000.0, 0.0};
    EXPECT_NEAR(utm.GetMeanScaleFactorAt(onMeridian, CDatumTrafo::kGrid, 0, false), 0.9996, 1e-9);
    const double east[3] = {52.0, 5.0, 0.0};
    EXPECT_EQ(utm.ComputeScaleFactorsAt(east, CDatumTrafo::kGeographic, 0, false), 1);
    EXPECT_EQ(utm.GetLastScaleFactorEast(0), utm.GetLastScaleFactorNorth(0));
    EXPECT_EQ(utm.GetLastMeanScaleFactor(0), utm.GetLastScaleFactorEast(0));
    // The convergence computed with the scale factors is kept.
    EXPECT_NEAR(utm.GetLastGridConvergence(0, false), 2.0 * std::sin(52.0 * kDeg), 0.01);
    EXPECT_EQ(utm.GetLastScaleFactorEast(3), 1.0);

    // Cassini (with the set-up's scale 0.9996) keeps its scale across the central meridian and
    // stretches along grid north, measured by chords of 2 x 100 m.
    setup.projectionType = 8;
    CDatumTrafo cassini(&setup, 0, 1);
    const double away[3] = {600000.0, 5800000.0, 0.0};
    EXPECT_EQ(cassini.ComputeScaleFactorsAt(away, CDatumTrafo::kGrid, 0, false), 1);
    EXPECT_NEAR(cassini.GetLastScaleFactorEast(0), 0.9996, 1e-6);
    EXPECT_NEAR(cassini.GetLastScaleFactorNorth(0), 0.9996 * (1.0 + 1e10 / (2 * 6381000.0 * 6381000.0)),
                2e-6);
    EXPECT_NEAR(cassini.GetLastMeanScaleFactor(0),
                MeanScaleFactor(cassini.GetLastScaleFactorEast(0), cassini.GetLastScaleFactorNorth(0)),
                1e-15);
}

TEST_F(DatumTrafo, LineQuantityShortFormsAreTheFullFormWithTheirModes)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 0, 1, 0);
    const double p1[3] = {52.0, 4.0, 0.0};
    const double p2[3] = {52.3, 4.6, 0.0};
    const int geographic = CDatumTrafo::kGeographic;
    double all[6] = {};
    ASSERT_EQ(engine.ComputeLineQuantities(p1, p2, &all[0], &all[1], &all[2], &all[3], &all[4], &all[5], 243,
                                           geographic, 0, false),
              1);
    EXPECT_NEAR(std::abs(all[2]), (4.0 - 3.0) * std::sin(52.0 * kDeg), 0.01)
        << "degrees: about (lon - cm) sin(lat)";

    double scale = 0.0, convergence = 0.0, arcToChord = 0.0;
    EXPECT_EQ(engine.ComputeLineScale(p1, p2, &scale, geographic, 0, false), 1);
    EXPECT_DOUBLE_EQ(scale, all[0]);
    EXPECT_EQ(engine.ComputeLineConvergence(p1, p2, &convergence, &arcToChord, geographic, 0, false), 1);
    EXPECT_DOUBLE_EQ(convergence, all[2]);
    EXPECT_DOUBLE_EQ(arcToChord, all[3]);
    scale = convergence = arcToChord = 0.0;
    EXPECT_EQ(engine.ComputeLineScaleAndConvergence(p1, p2, &scale, &convergence, &arcToChord, geographic, 0,
                                                    false),
              1);
    EXPECT_DOUBLE_EQ(scale, all[0]);
    EXPECT_DOUBLE_EQ(convergence, all[2]);
    EXPECT_DOUBLE_EQ(arcToChord, all[3]);
    double again[6] = {};
    EXPECT_EQ(engine.ComputeAllLineQuantities(p1, p2, &again[0], &again[1], &again[2], &again[3], &again[4],
                                              &again[5], geographic, 0, false),
              1);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(again[i], all[i]) << i;
    const double p1Radians[3] = {52.0 * kDeg, 4.0 * kDeg, 0.0};
    const double p2Radians[3] = {52.3 * kDeg, 4.6 * kDeg, 0.0};
    EXPECT_EQ(
        engine.ComputeLineConvergence(p1Radians, p2Radians, &convergence, &arcToChord, geographic, 0, true),
        1);
    EXPECT_NEAR(convergence, all[2] * kDeg, 1e-15) << "radians when asked";
}

TEST(EngineFormulas, MeanScaleFactorAndAuthalicRadius)
{
    EXPECT_DOUBLE_EQ(MeanScaleFactor(0.9996, 0.9996), 0.9996);
    EXPECT_NEAR(MeanScaleFactor(1.0, 1.002), 1.001, 1e-6);
    EXPECT_NEAR(AuthalicRadius(6378137.0, 6356752.314245), 6371007.181, 1e-3);
}

TEST_F(DatumTrafo, SeparationLocalVectorsAndGeodesics)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 1, 0, 0);
    const auto rows = LoadRows("engine_reference.txt");
    const double grid[3] = {rows[0][0], rows[0][1], rows[0][2]};
    EXPECT_NEAR(engine.GetSeparationToWgs84(grid, CDatumTrafo::kGrid, 0, false), rows[0][5] - rows[0][2],
                1e-3);

    // Geocentric offsets at (0, 0) on the target datum: Y is east, Z north, X up.
    const double base[3] = {6378137.0, 0.0, 0.0};
    struct Case
    {
        double dx, dy, dz, east, north, up;
    };
    for (const Case& c : {Case{0, 1, 0, 1, 0, 0}, Case{0, 0, 1, 0, 1, 0}, Case{1, 0, 0, 0, 0, 1}})
    {
        double other[3] = {base[0] + c.dx, base[1] + c.dy, base[2] + c.dz};
        EXPECT_EQ(engine.ToLocalVector(base, other, CDatumTrafo::kCartesian, 1, false), 1);
        EXPECT_NEAR(other[0], c.east, 1e-9);
        EXPECT_NEAR(other[1], c.north, 1e-9);
        EXPECT_NEAR(other[2], c.up, 1e-9);
    }

    // Node records carry their geocentric position from byte 88.
    unsigned char nodeBase[128] = {}, nodeOther[128] = {};
    const double offset[3] = {base[0], base[1] + 2.0, base[2]};
    std::memcpy(nodeBase + 88, base, sizeof base);
    std::memcpy(nodeOther + 88, offset, sizeof offset);
    EXPECT_EQ(engine.NodeToLocalVector(nodeBase, nodeOther, 1), 1);
    double local[3];
    std::memcpy(local, nodeOther + 88, sizeof local);
    EXPECT_NEAR(local[0], 2.0, 1e-9);
    EXPECT_NEAR(local[2], 0.0, 1e-9);

    // Along the central meridian the grid azimuth is 0 and the distance the grid one over the scale.
    const double south[3] = {500000.0, 5800000.0, 0.0}, north[3] = {500000.0, 5810000.0, 0.0};
    double distance = 0.0, azimuth = 1.0;
    engine.GridInverse(south, north, distance, azimuth, 0, false);
    EXPECT_NEAR(azimuth, 0.0, 1e-9);
    EXPECT_NEAR(distance, 10000.0 / 0.9996, 1e-3);
    double e = 0.0, n = 0.0, h = 0.0;
    engine.GridDirect(south[0], south[1], 5.0, azimuth, distance, e, n, h, 0, false);
    EXPECT_NEAR(e, north[0], 1e-3);
    EXPECT_NEAR(n, north[1], 1e-3);
    EXPECT_EQ(h, 5.0);
}

TEST_F(DatumTrafo, LocalGridAndTheGridBeneathIt)
{
    Header header;
    SurveyHeader(header);
    BYTE* local = header.Add(236, 176);
    PutAt<int32_t>(local, 0, 1001);
    std::memcpy(local + 16, "Site grid", 10);
    const double params[12] = {0, 0, 0, 0, 1, 1, 500000, 5800000, 0, 0, 1, 1};
    std::memcpy(local + 80, params, sizeof params);
    CDatumTrafo engine(&header, nullptr, 0, 1, 0);
    EXPECT_STREQ(engine.GetSetup().name, "Site grid");
    int zone = 0;
    EXPECT_FALSE(engine.GetUtmZone(zone));
    EXPECT_EQ(zone, 31);

    double p[3] = {100.0, 200.0, 0.0};
    engine.Transform(p, CDatumTrafo::kGrid, CDatumTrafo::kBaseGrid, 0, 0);
    EXPECT_NEAR(p[0], 500100.0, 1e-3);
    EXPECT_NEAR(p[1], 5800200.0, 1e-3);
    engine.Transform(p, CDatumTrafo::kBaseGrid, CDatumTrafo::kGrid, 0, 0);
    EXPECT_NEAR(p[0], 100.0, 1e-3);
    EXPECT_NEAR(p[1], 200.0, 1e-3);
    // With the local grid switched off, grid coordinates are those of the projection beneath.
    engine.UseLocalGrid(false);
    double q[3] = {500100.0, 5800200.0, 0.0};
    engine.Transform(q, CDatumTrafo::kGrid, CDatumTrafo::kBaseGrid, 0, 0);
    EXPECT_NEAR(q[0], 500100.0, 1e-3);
    EXPECT_NEAR(q[1], 5800200.0, 1e-3);
    engine.UseLocalGrid(true);
    engine.Transform(q, CDatumTrafo::kBaseGrid, CDatumTrafo::kGrid, 0, 0);
    EXPECT_NEAR(q[0], 100.0, 1e-3);
}

TEST_F(DatumTrafo, QuestionsOnThePair)
{
    Header header;
    SurveyHeader(header);
    CDatumTrafo engine(&header, nullptr, 0, 1, 0);
    int zone = 0;
    EXPECT_TRUE(engine.GetUtmZone(zone));
    EXPECT_EQ(zone, 31);
    EXPECT_TRUE(engine.IsWgs84System(1, 2));
    EXPECT_FALSE(engine.IsWgs84System(0, 1));
    EXPECT_FALSE(engine.IsWgs84System(3, 0));
    EXPECT_TRUE(engine.IsShiftMethod0or20(0));
    EXPECT_FALSE(engine.IsShiftMethod10or30(0));
    EXPECT_FALSE(engine.IsShiftMethod8900(1));
    CDatumTrafo idle;
    EXPECT_FALSE(idle.IsShiftMethod0or20(0));
}
} // namespace
