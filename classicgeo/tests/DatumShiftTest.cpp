// The seven-parameter datum shift, its factory and epoch propagation.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/Molodensky.h"
#include "classicgeo/shifts/NTv2Shift.h"
#include "classicgeo/shifts/NadConShift.h"
#include "classicgeo/shifts/OSTNShift.h"
#include "classicgeo/shifts/RdnaptransShift.h"

#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/DatumShiftTestSupport.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace Vek::classicgeo::testing;
using Vek::classicgeo::kArcSecond;

struct Pair
{
    std::shared_ptr<CEllipsoid> source = MakeEllipsoid("WGS 84", 6378137.0, 298.257223563);
    std::shared_ptr<CEllipsoid> target = MakeEllipsoid("International 1924", 6378388.0, 297.0);
};

std::unique_ptr<CDatumShift> Shift(const Pair& pair, const sDatumShiftParams& record,
                                   const sDatumShiftAccumulator& extension = {})
{
    auto shift = std::make_unique<CDatumShift>();
    shift->SetEllipsoids(pair.source, pair.target);
    shift->SetParameters(record);
    shift->SetRotationPoint(extension);
    return shift;
}

CCartesianPoint CartesianAt(const std::shared_ptr<CEllipsoid>& datum, double x, double y, double z)
{
    CCartesianPoint p(datum);
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

TEST(DatumShift, TranslationMovesByTAndBackByMinusT)
{
    const Pair pair;
    for (int convention : {0, 1, 2, 3, 4})
    {
        auto shift = Shift(pair, ShiftRecord(100, 200, 300, 0, 0, 0, 0, convention));
        const CCartesianPoint start = CartesianAt(pair.source, 3e6, 1e6, 5e6);
        CCartesianPoint there, back;
        ASSERT_TRUE(shift->CartesianToCartesian(start, there));
        EXPECT_EQ(there.datum, pair.target);
        EXPECT_DOUBLE_EQ(there.x, 3e6 + 100);
        EXPECT_DOUBLE_EQ(there.y, 1e6 + 200);
        EXPECT_DOUBLE_EQ(there.z, 5e6 + 300);
        ASSERT_TRUE(shift->CartesianToCartesian(there, back));
        EXPECT_EQ(back.datum, pair.source);
        EXPECT_NEAR(back.x, start.x, 1e-8) << convention;
        EXPECT_NEAR(back.y, start.y, 1e-8) << convention;
        EXPECT_NEAR(back.z, start.z, 1e-8) << convention;
    }
}

// Geographic points with heights from below the sea to above the mountains, at the poles and on both sides
// of the antimeridian, go through the geocentric shift as through PROJ's Helmert step, and come back.
TEST(DatumShift, GeographicHeightsOverTheGlobeAgreeWithProjBothWays)
{
    const Pair pair;
    std::vector<Vek::TestSupport::CctPoint> points;
    for (const double lat : {-90.0, -60.0, 0.0, 45.0, 89.999, 90.0})
        for (const double lon : {-180.0, 0.0, 179.99999, 180.0})
            for (const double h : {-100.0, 0.0, 1000.0, 8000.0})
                points.push_back({lon, lat, h});
    struct Case
    {
        int convention, sign;
        const char* proj;
    };
    for (const Case& c :
         {Case{0, 0, "+exact +convention=position_vector"}, Case{0, 1, "+exact +convention=coordinate_frame"},
          Case{1, 0, "+convention=position_vector"}})
    {
        auto shift = Shift(pair, ShiftRecord(-87, -96, -120, 0.2, -0.3, 0.4, 1.5, c.convention, c.sign));
        const std::string operation = std::string("+proj=pipeline +step +proj=cart +ellps=WGS84 +step "
                                                  "+proj=helmert +x=-87 +y=-96 +z=-120 +rx=0.2 +ry=-0.3 "
                                                  "+rz=0.4 +s=1.5 ") +
                                      c.proj + " +step +inv +proj=cart +ellps=intl";
        const auto there = Vek::TestSupport::RunCct(operation, points);
        const auto back = Vek::TestSupport::RunCct(operation, there, {.inverse = true});
        ASSERT_EQ(there.size(), points.size());
        ASSERT_EQ(back.size(), points.size());
        const auto expectAt =
            [&](const CGeographicPoint& p, const Vek::TestSupport::CctPoint& r, const std::string& label)
        {
            EXPECT_NEAR(p.latitude, r[1] * kDeg, 2e-10) << label;
            EXPECT_NEAR(std::remainder(p.longitude - r[0] * kDeg, 2 * kPi) * std::cos(r[1] * kDeg), 0, 2e-10)
                << label;
            EXPECT_NEAR(p.height, r[2], 1e-3) << label;
            EXPECT_LE(std::fabs(p.longitude), kPi + 1e-8) << label;
        };
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto [lon, lat, h] = points[i];
            const std::string label = "convention " + std::to_string(c.convention) + "/" +
                                      std::to_string(c.sign) + " at " + std::to_string(lat) + ", " +
                                      std::to_string(lon) + ", " + std::to_string(h) + " m";
            CGeographicPoint start;
            start.Set(lat * kDeg, lon * kDeg, h, pair.source);
            CGeographicPoint shifted, returned;
            ASSERT_TRUE(shift->GeographicToGeographic(start, shifted)) << label;
            EXPECT_EQ(shifted.datum, pair.target);
            expectAt(shifted, there[i], label);
            ASSERT_TRUE(shift->GeographicToGeographic(shifted, returned)) << label;
            EXPECT_EQ(returned.datum, pair.source);
            expectAt(returned, back[i], label + " and back");
            EXPECT_NEAR(returned.height, h, 1e-3) << label;
        }
    }
}

TEST(DatumShift, RotationSignChoosesPositionVectorOrCoordinateFrame)
{
    const Pair pair;
    for (auto [sign, towards] : {std::pair{0, 1.0}, std::pair{1, -1.0}})
    {
        auto shift = Shift(pair, ShiftRecord(0, 0, 0, 0, 0, 1.0, 0, 0, sign));
        CCartesianPoint out;
        ASSERT_TRUE(shift->CartesianToCartesian(CartesianAt(pair.source, 6e6, 0, 0), out));
        EXPECT_NEAR(out.y, towards * 6e6 * std::sin(kArcSecond), 1e-9) << sign;
        EXPECT_NEAR(out.x, 6e6 * std::cos(kArcSecond), 1e-9);
    }
}

TEST(DatumShift, LinearisedConventionDoesNotReturnExactlyButSmallAngleDoes)
{
    const Pair pair;
    const CCartesianPoint start = CartesianAt(pair.source, 3e6, 1e6, 5e6);
    const auto roundTrip = [&](int convention)
    {
        auto shift = Shift(pair, ShiftRecord(10, -20, 30, 2.0, -1.0, 3.0, 10.0, convention));
        CCartesianPoint there, back;
        shift->CartesianToCartesian(start, there);
        shift->CartesianToCartesian(there, back);
        return std::hypot(back.x - start.x, back.y - start.y, back.z - start.z);
    };
    EXPECT_GT(roundTrip(2), 1e-4);
    EXPECT_LT(roundTrip(1), 1e-8);
    for (int convention : {0, 3, 4})
        EXPECT_LT(roundTrip(convention), 1e-8) << convention;
}

TEST(DatumShift, RotationAboutTheInputPointMovesByTranslationOnly)
{
    const Pair pair;
    sDatumShiftAccumulator extension{};
    extension.mode = 1;
    extension.totalX = 3e6;
    extension.totalY = 1e6;
    extension.totalZ = 5e6;
    auto shift = Shift(pair, ShiftRecord(1, 2, 3, 5.0, 6.0, 7.0, 20.0), extension);
    CCartesianPoint out, back;
    ASSERT_TRUE(shift->CartesianToCartesian(CartesianAt(pair.source, 3e6, 1e6, 5e6), out));
    EXPECT_NEAR(out.x, 3e6 + 1, 1e-9);
    EXPECT_NEAR(out.y, 1e6 + 2, 1e-9);
    EXPECT_NEAR(out.z, 5e6 + 3, 1e-9);
    ASSERT_TRUE(shift->CartesianToCartesian(out, back));
    EXPECT_NEAR(back.x, 3e6, 1e-8);
}

TEST(DatumShift, PointOnNeitherDatumIsRefusedAndOutputUntouched)
{
    const Pair pair;
    auto shift = Shift(pair, ShiftRecord(100, 200, 300, 0, 0, 0, 0));
    const auto other = MakeEllipsoid("Bessel 1841", 6377397.155, 299.1528128);
    CCartesianPoint out = CartesianAt(pair.target, 1, 2, 3);
    EXPECT_FALSE(shift->CartesianToCartesian(CartesianAt(other, 3e6, 1e6, 5e6), out));
    EXPECT_EQ(out.x, 1.0);
    EXPECT_EQ(out.datum, pair.target);
    CGeographicPoint geographic(other), outGeographic(pair.target);
    EXPECT_FALSE(shift->GeographicToGeographic(geographic, outGeographic));
}

TEST(DatumShift, IdentityAndIgnoredZeroScale)
{
    const Pair pair;
    EXPECT_EQ(Shift(pair, ShiftRecord(0, 0, 0, 0, 0, 0, 0))->IsIdentity(), 1);
    EXPECT_EQ(Shift(pair, ShiftRecord(0, 0, 0, 0, 0.001, 0, 0))->IsIdentity(), 0);
    // -1e6 ppm would make the scale 0: the previous scale (1) stays.
    auto shift = Shift(pair, ShiftRecord(0, 0, 0, 0, 0, 0, -1e6));
    EXPECT_EQ(shift->IsIdentity(), 1);
}

TEST(DatumShift, PrintGivesParametersInArcSeconds)
{
    const Pair pair;
    auto shift = Shift(pair, ShiftRecord(1, 2, 3, 0.5, 0, 0, 2.0, 0, 1));
    std::ostringstream out;
    shift->Print(out);
    EXPECT_NE(out.str().find("Datumshift From WGS 84 To International 1924\n"), std::string::npos);
    EXPECT_NE(out.str().find("Coordinate Frame Rotation:  RX: 0.5\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("scale: 2"), std::string::npos);
}

TEST(BuildShiftParameters, RatesApplyOnlyForValidEpochs)
{
    sDatumShiftParams shift = ShiftRecord(1, 2, 3, 0.1, 0.2, 0.3, 1.0);
    sDatumShiftParams rates = ShiftRecord(0.1, 0.2, 0.3, 0.01, 0.02, 0.03, 0.5);
    struct Case
    {
        int kind;
        double t0, t1, t2;
        int result;
        double years;
    };
    const Case cases[] = {
        {1, 2010.0, 2020.0, 0.0, 1, 10.0}, {1, 2010.0, 1899.0, 0.0, 4, 0.0},
        {2, 2010.0, 2015.0, 0.0, 2, 5.0},  {2, 2010.0, 2015.0, 2030.0, 2, 20.0},
        {1, 1800.0, 2020.0, 0.0, 4, 0.0},  {1, 2010.0, 2010.0, 0.0, 4, 0.0},
        {0, 2010.0, 2020.0, 0.0, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        sDatumShiftAccumulator epochExtension{};
        epochExtension.mode = c.kind;
        epochExtension.totalX = c.t0;
        epochExtension.totalY = c.t1;
        epochExtension.totalZ = c.t2;
        sDatumShiftParams out;
        sDatumShiftAccumulator outExtension;
        EXPECT_EQ(BuildShiftParameters(out, outExtension, shift, {}, rates, epochExtension), c.result);
        EXPECT_DOUBLE_EQ(out.dX, 1 + 0.1 * c.years) << c.kind << " " << c.t1;
        EXPECT_DOUBLE_EQ(out.rZ, 0.3 + 0.03 * c.years);
        EXPECT_DOUBLE_EQ(out.scale, 1.0 + 0.5 * c.years);
    }
}

TEST(NewDatumShift, ClassByMethodCode)
{
    const Pair pair;
    const sDatumEllipsoid entry{};
    const auto make = [&](int method)
    {
        return NewDatumShift(0, method, ShiftRecord(1, 2, 3, 0, 0, 0, 0), {}, entry, entry, pair.source,
                             pair.target, nullptr);
    };
    for (int method : {13, 14, 15, 17})
        EXPECT_EQ(make(method), nullptr) << method;
    const struct
    {
        int method;
        const std::type_info& type;
    } gridShifts[] = {{2, typeid(CNadConShift)}, {3, typeid(CNadConShift)}, {6, typeid(COSTNShift)},
                      {16, typeid(COSTNShift)},  {9, typeid(CRDNAPTRANS)},  {12, typeid(CNTv2Shift)}};
    for (const auto& c : gridShifts)
    {
        auto shift = make(c.method);
        ASSERT_NE(shift, nullptr) << c.method;
        EXPECT_EQ(typeid(*shift), c.type) << c.method;
    }
    for (int method : {0, 4, 5, 8, 10, 20, 30, 8900})
    {
        auto shift = make(method);
        ASSERT_NE(shift, nullptr) << method;
        EXPECT_EQ(typeid(*shift), typeid(CDatumShift)) << method;
        EXPECT_EQ(shift->GetWorkingSpace(), 0);
    }
    auto molodensky = make(11);
    ASSERT_NE(dynamic_cast<CMolodensky*>(molodensky.get()), nullptr);
    EXPECT_EQ(molodensky->GetMethodState(), CMolodensky::kAveragedAbridged);
    EXPECT_EQ(molodensky->GetWorkingSpace(), 1);
}

TEST(NewDatumShift, HarnDatumWorksGeographically)
{
    const Pair pair;
    sDatumEllipsoid harn{};
    const int16_t method = 3;
    std::memcpy(reinterpret_cast<unsigned char*>(&harn) + 46, &method, sizeof method);
    EXPECT_EQ(Vek::classicgeo::DatumGridMethod(harn), 3);
    auto shift = NewDatumShift(0, 0, ShiftRecord(1, 2, 3, 0, 0, 0, 0), {}, harn, {}, pair.source, pair.target,
                               nullptr);
    EXPECT_EQ(shift->GetWorkingSpace(), 1);
}
} // namespace
