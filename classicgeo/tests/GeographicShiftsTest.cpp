// The Molodensky, fixed-height, North Sea and Irish datum shifts.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/ED50WGS84Sea.h"
#include "classicgeo/shifts/FixedHeightShift.h"
#include "classicgeo/shifts/Molodensky.h"
#include "classicgeo/shifts/OsiOsniShift.h"
#include "classicgeo/tests/Angles.h"
#include "testsupport/Cct.h"
#include "testsupport/LogCapture.h"
#include "testsupport/ReferenceRows.h"

#include "classicgeo/tests/DatumShiftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vek::classicgeo::testing;
using Vek::testsupport::LoadRows;

// 1 mm of arc on the earth, in radians.
constexpr double kMillimetre = 1.6e-10;

const auto kWgs84Shared = MakeEllipsoid("WGS 84", 6378137.0, 298.257223563);
const auto kIntl = MakeEllipsoid("International 1924", 6378388.0, 297.0);
const auto kGrs80 = MakeEllipsoid("GRS 80", 6378137.0, 298.257222101);
const auto kBessel = MakeEllipsoid("Bessel 1841", 6377397.155, 299.1528128);
const auto kIrish = MakeEllipsoid("Airy Modified 1849", 6377340.189, 299.3249646);

std::unique_ptr<CDatumShift> Factory(int shiftId, int method, const sDatumShiftParams& record,
                                     std::shared_ptr<CEllipsoid> source, std::shared_ptr<CEllipsoid> target)
{
    return NewDatumShift(shiftId, method, record, {}, {}, {}, std::move(source), std::move(target), nullptr);
}

CGeographicPoint Geo(const std::shared_ptr<CEllipsoid>& datum, double latDeg, double lonDeg, double h)
{
    CGeographicPoint p;
    p.Set(latDeg * kDeg, lonDeg * kDeg, h, datum);
    return p;
}

std::unique_ptr<CMolodensky> Molodensky(int form, const sDatumShiftParams& record,
                                        std::shared_ptr<CEllipsoid> source,
                                        std::shared_ptr<CEllipsoid> target)
{
    auto shift = std::make_unique<CMolodensky>();
    shift->SetEllipsoids(std::move(source), std::move(target));
    shift->SetParameters(record);
    shift->SetForm(form);
    shift->Init();
    return shift;
}

TEST(Molodensky, AgreesWithProj)
{
    const auto rows = LoadRows("molodensky_reference.txt");
    ASSERT_EQ(rows.size(), 96u);
    for (const auto& r : rows)
    {
        auto shift = Molodensky(static_cast<int>(r[0]), ShiftRecord(-87, -98, -121), kWgs84Shared, kIntl);
        CGeographicPoint out;
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(kWgs84Shared, r[1], r[2], r[3]), out));
        EXPECT_EQ(out.datum, kIntl);
        EXPECT_NEAR(out.latitude, r[4] * kDeg, kMillimetre) << r[0] << " " << r[1] << " " << r[2];
        EXPECT_NEAR(out.longitude, r[5] * kDeg, kMillimetre / std::cos(r[1] * kDeg));
        EXPECT_NEAR(out.height, r[6], 1e-3);
    }
}

// Over the globe, at heights from below the sea to above the mountains, on both sides of the antimeridian:
// the standard and the abridged forms give PROJ's position and height, and they come back to the start.
// Within a few kilometres of a pole the formulas have no answer, and none is given.
TEST(Molodensky, HeightsOverTheGlobeAgreeWithProjAndComeBack)
{
    std::vector<Vek::TestSupport::CctPoint> points;
    for (const double lat : {-90.0, -89.99, -60.0, -0.5, 0.0, 45.0, 71.0, 89.9, 90.0})
        for (const double lon : {-180.0, -179.99999, 0.0, 179.99999, 180.0})
            for (const double h : {-100.0, 0.0, 1000.0, 8000.0})
                points.push_back({lon, lat, h});
    const double da = 6378388.0 - 6378137.0;
    const double df = 1 / 297.0 - 1 / 298.257223563;
    const auto record = ShiftRecord(-87, -98, -121);
    for (const int form : {CMolodensky::kAbridged, CMolodensky::kStandard, CMolodensky::kAveragedAbridged})
    {
        auto shift = Molodensky(form, record, kWgs84Shared, kIntl);
        std::vector<Vek::TestSupport::CctPoint> reference;
        if (form != CMolodensky::kAveragedAbridged)
        {
            char operation[200];
            std::snprintf(operation, sizeof operation,
                          "+proj=molodensky +ellps=WGS84 +da=%.17g +df=%.17g +dx=-87 +dy=-98 +dz=-121%s", da,
                          df, form == CMolodensky::kAbridged ? " +abridged" : "");
            reference = Vek::TestSupport::RunCct(operation, points);
            ASSERT_EQ(reference.size(), points.size());
        }
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const auto [lon, lat, h] = points[i];
            const std::string label = "form " + std::to_string(form) + " at " + std::to_string(lat) + ", " +
                                      std::to_string(lon) + ", " + std::to_string(h) + " m";
            CGeographicPoint out;
            out.height = 12345;
            const bool shifted = shift->GeographicToGeographic(Geo(kWgs84Shared, lat, lon, h), out);
            if (std::fabs(lat) > 89.95)
            {
                EXPECT_FALSE(shifted) << label;
                EXPECT_EQ(out.height, 12345) << label;
                continue;
            }
            ASSERT_TRUE(shifted) << label;
            EXPECT_LE(std::fabs(out.longitude), std::numbers::pi + 1e-8) << label;
            if (!reference.empty())
            {
                const auto& r = reference[i];
                EXPECT_NEAR(out.latitude, r[1] * kDeg, kMillimetre) << label;
                EXPECT_NEAR(std::remainder(out.longitude - r[0] * kDeg, 2 * std::numbers::pi), 0.0,
                            kMillimetre / std::cos(lat * kDeg))
                    << label;
                EXPECT_NEAR(out.height, r[2], 1e-3) << label;
            }
            // The plain forms do not undo themselves where the meridians converge; the averaged form, which
            // the engine uses, does everywhere.
            if (form != CMolodensky::kAveragedAbridged && std::fabs(lat) > 75)
                continue;
            CGeographicPoint back;
            ASSERT_TRUE(shift->GeographicToGeographic(out, back)) << label;
            EXPECT_EQ(back.datum, kWgs84Shared);
            const double north = (back.latitude - lat * kDeg) * 6378137.0;
            const double east = std::remainder(back.longitude - lon * kDeg, 2 * std::numbers::pi) *
                                6378137.0 * std::cos(lat * kDeg);
            EXPECT_LT(std::hypot(north, east), 0.05) << label;
            EXPECT_NEAR(back.height, h, 0.05) << label;
        }
    }
}

TEST(Molodensky, IdenticalEllipsoidsWithoutTranslationChangeNothing)
{
    const auto twin = MakeEllipsoid("WGS 84", 6378137.0, 298.257223563);
    for (int form : {0, 1, 3})
    {
        auto shift = Molodensky(form, ShiftRecord(0, 0, 0), kWgs84Shared, twin);
        CGeographicPoint out;
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(kWgs84Shared, 52, 4, 10), out));
        EXPECT_DOUBLE_EQ(out.latitude, 52 * kDeg);
        EXPECT_DOUBLE_EQ(out.longitude, 4 * kDeg);
        EXPECT_DOUBLE_EQ(out.height, 10);
    }
}

TEST(Molodensky, AveragedFormIsTheMeanOfTheTwoAbridgedIncrements)
{
    const auto record = ShiftRecord(-87, -98, -121);
    auto abridged = Molodensky(0, record, kWgs84Shared, kIntl);
    auto averaged = Molodensky(3, record, kWgs84Shared, kIntl);
    const CGeographicPoint start = Geo(kWgs84Shared, 52, 4, 0);
    CGeographicPoint first, averagedOut;
    abridged->GeographicToGeographic(start, first);
    averaged->GeographicToGeographic(start, averagedOut);
    // The second increment is the abridged one at the shifted position on the target datum: the
    // abridged reverse from there subtracts exactly it.
    CGeographicPoint back;
    abridged->GeographicToGeographic(first, back);
    const auto mean = [&](double CGeographicPoint::*field)
    { return ((first.*field - start.*field) + (first.*field - back.*field)) / 2.0; };
    EXPECT_NEAR(averagedOut.latitude - start.latitude, mean(&CGeographicPoint::latitude), 1e-15);
    EXPECT_NEAR(averagedOut.longitude - start.longitude, mean(&CGeographicPoint::longitude), 1e-15);
    EXPECT_NEAR(averagedOut.height - start.height, mean(&CGeographicPoint::height), 1e-9);
    // Reverse undoes forward to well within a millimetre.
    CGeographicPoint returned;
    averaged->GeographicToGeographic(averagedOut, returned);
    EXPECT_NEAR(returned.latitude, start.latitude, kMillimetre);
    EXPECT_NEAR(returned.longitude, start.longitude, kMillimetre);
    EXPECT_NEAR(returned.height, 0.0, 1e-3);
}
} // namespace

namespace
{
TEST(FixedHeightShift, TransformsAtTheFixedHeightAndAddsTheDifferenceBack)
{
    const auto record = ShiftRecord(565.4, 50.3, 465.6, -0.4, 0.3, -1.9, 4.07);
    auto plain = Factory(160, 0, record, kGrs80, kBessel);
    auto fixed = Factory(159, 19, record, kGrs80, kBessel);
    auto unfixed = Factory(160, 19, record, kGrs80, kBessel);
    struct Case
    {
        std::shared_ptr<CEllipsoid> datum;
        double fixedHeight;
    };
    for (const Case& c : {Case{kGrs80, 43.0}, Case{kBessel, 0.0}})
    {
        CGeographicPoint viaFixed, expected, viaUnfixed, viaPlain;
        ASSERT_TRUE(fixed->GeographicToGeographic(Geo(c.datum, 52, 5, 100), viaFixed));
        plain->GeographicToGeographic(Geo(c.datum, 52, 5, c.fixedHeight), expected);
        EXPECT_NEAR(viaFixed.latitude, expected.latitude, 1e-15);
        EXPECT_NEAR(viaFixed.height, expected.height + 100 - c.fixedHeight, 1e-9);
        unfixed->GeographicToGeographic(Geo(c.datum, 52, 5, 100), viaUnfixed);
        plain->GeographicToGeographic(Geo(c.datum, 52, 5, 100), viaPlain);
        EXPECT_DOUBLE_EQ(viaUnfixed.height, viaPlain.height);
    }
}

// The fixed height is 43 metres whatever the survey unit: a survey in feet transforms as one in metres.
TEST(FixedHeightShift, FixedHeightIsMetresInAFeetSurvey)
{
    static constexpr double kFoot = 0.3048;
    const auto feet = [](const char* name, double a, double rf)
    { return std::make_shared<CEllipsoid>(name, a, rf, 1.0, kFoot); };
    const auto grs80Feet = feet("GRS 80", 6378137.0, 298.257222101);
    const auto besselFeet = feet("Bessel 1841", 6377397.155, 299.1528128);
    const double t[3] = {565.4, 50.3, 465.6};
    auto metres = Factory(159, 19, ShiftRecord(t[0], t[1], t[2], -0.4, 0.3, -1.9, 4.07), kGrs80, kBessel);
    auto inFeet =
        Factory(159, 19, ShiftRecord(t[0] / kFoot, t[1] / kFoot, t[2] / kFoot, -0.4, 0.3, -1.9, 4.07),
                grs80Feet, besselFeet);
    for (const double h : {-100.0, 0.0, 1000.0, 8000.0})
        for (const auto& [m, f] : {std::pair{kGrs80, grs80Feet}, std::pair{kBessel, besselFeet}})
        {
            CGeographicPoint viaMetres, viaFeet;
            ASSERT_TRUE(metres->GeographicToGeographic(Geo(m, 52, 5, h), viaMetres));
            ASSERT_TRUE(inFeet->GeographicToGeographic(Geo(f, 52, 5, h / kFoot), viaFeet));
            EXPECT_NEAR(viaFeet.latitude, viaMetres.latitude, 1e-13) << h;
            EXPECT_NEAR(viaFeet.longitude, viaMetres.longitude, 1e-13) << h;
            EXPECT_NEAR(viaFeet.height * kFoot, viaMetres.height, 1e-7) << h;
        }
}

TEST(NorthSea, PolynomialAtTheOrigin)
{
    double lat = 55 * kDeg, lon = 0;
    CED50WGS84Sea::Polynomial(lat, lon, false);
    EXPECT_NEAR(lat / kDeg - 55, 5.56098e-6, 1e-15);
    EXPECT_NEAR(lon / kDeg, -1.48944e-5, 1e-15);
}

std::unique_ptr<CDatumShift> NorthSea(int shiftId)
{
    return Factory(shiftId, 1, {}, kWgs84Shared, kIntl);
}

// ED50 latitude (degrees) from a WGS 84 point whose ED87 latitude is latDeg.
CGeographicPoint ToEd50(CDatumShift& shift, double latDeg, double lonDeg)
{
    // Through ED87: the WGS 84 point is made from the ED87 one by the reverse of the base step.
    CDatumShift step;
    step.SetEllipsoids(kWgs84Shared, MakeEllipsoid("International 1924", 6378388.0, 297.0));
    step.SetRotation(0, 0, 0, 0.0, 0.0, 0.0);
    step.SetRotation(0, 5.076e-7, -1.503e-7, -3.898e-7);
    step.SetTranslation(82.981048, 99.718943, 110.709098);
    step.SetScale(1.0000003143);
    CGeographicPoint ed87 = Geo(step.GetTargetEllipsoid(), latDeg, lonDeg, 0), wgs;
    step.GeographicToGeographic(ed87, wgs);
    CGeographicPoint out;
    EXPECT_TRUE(shift.GeographicToGeographic(wgs, out));
    return out;
}

TEST(NorthSea, ModesByLatitude)
{
    const auto polynomial = [](double latDeg)
    {
        double lat = latDeg * kDeg, lon = 3 * kDeg;
        CED50WGS84Sea::Polynomial(lat, lon, false);
        return lat;
    };
    auto interpolated = NorthSea(1);
    auto polynomialOnly = NorthSea(101);
    EXPECT_EQ(interpolated->GetMethodState(), CED50WGS84Sea::kInterpolated);
    EXPECT_EQ(polynomialOnly->GetMethodState(), CED50WGS84Sea::kPolynomialOnly);
    EXPECT_EQ(NorthSea(102)->GetMethodState(), CED50WGS84Sea::kAlternativeNorth);

    EXPECT_NEAR(ToEd50(*polynomialOnly, 70, 3).latitude, polynomial(70), kMillimetre);
    EXPECT_NEAR(ToEd50(*interpolated, 62, 3).latitude, polynomial(62), kMillimetre);
    // At 65 degrees only the northern step counts; it differs from the polynomial there.
    const double north65 = ToEd50(*interpolated, 65, 3).latitude;
    EXPECT_GT(std::fabs(north65 - polynomial(65)), 10 * kMillimetre);
    // Half-way the two ends weigh 0.5 each.
    const CGeographicPoint middle = ToEd50(*interpolated, 63.5, 3);
    EXPECT_NEAR(middle.latitude - 63.5 * kDeg, ((polynomial(62) - 62 * kDeg) + (north65 - 65 * kDeg)) / 2,
                kMillimetre);
    EXPECT_EQ(middle.datum, kIntl);
}

TEST(NorthSea, ForwardAndBackAgreeInEveryBand)
{
    for (int shiftId : {1, 101, 102})
    {
        auto shift = NorthSea(shiftId);
        for (double lat : {56.0, 63.0, 68.0})
        {
            const CGeographicPoint start = Geo(kWgs84Shared, lat, 2.5, 40);
            CGeographicPoint ed50, back;
            ASSERT_TRUE(shift->GeographicToGeographic(start, ed50));
            ASSERT_TRUE(shift->GeographicToGeographic(ed50, back));
            EXPECT_EQ(back.datum, kWgs84Shared);
            // The reverse polynomial is not iterated: agreement to a few centimetres.
            EXPECT_NEAR(back.latitude, start.latitude, 100 * kMillimetre) << shiftId << " " << lat;
            EXPECT_NEAR(back.longitude, start.longitude, 100 * kMillimetre / std::cos(lat * kDeg));
        }
    }
}

// The polynomial was fitted on the North Sea: where a position needs it elsewhere, both directions refuse
// it and leave the output as it was, while the northern seven-parameter step still answers north of 65.
TEST(NorthSea, RefusesThePolynomialOutsideItsArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        int shiftId;
        double lat, lon;
        bool converts;
    } cases[] = {
        {1, 56, 3, true},     {1, 51.5, -4.5, true}, {101, 61.5, 10.5, true}, {1, 70, 20, true},
        {1, 45, 3, false},    {1, 56, 20, false},    {1, 56, -10, false},     {101, 70, 3, true},
        {1, 63.5, 20, false}, {1, 56, nan, false},   {1, nan, 3, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shiftId << " at " << c.lat << ", " << c.lon);
        auto shift = NorthSea(c.shiftId);
        for (const auto& datum : {kWgs84Shared, kIntl})
        {
            CGeographicPoint out = Geo(kIntl, 1, 1, 1);
            EXPECT_EQ(shift->GeographicToGeographic(Geo(datum, c.lat, c.lon, 40), out), c.converts);
            if (!c.converts)
                EXPECT_EQ(out.latitude, 1 * kDeg);
            else
                EXPECT_NEAR(out.latitude, c.lat * kDeg, 1e-4);
        }
    }
}

// The first refused position says why, once for the shift.
TEST(NorthSea, ARefusalIsLoggedOnceWithItsReason)
{
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    {
        Vek::TestSupport::LogCapture log;
        auto shift = NorthSea(1);
        CGeographicPoint out;
        EXPECT_FALSE(shift->GeographicToGeographic(Geo(kWgs84Shared, 45, 3, 0), out));
        EXPECT_FALSE(shift->GeographicToGeographic(Geo(kIntl, 56, 20, 0), out));
        const std::vector<std::string> lines = log.Texts(VLog::Warning);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("only in the North Sea area it was fitted on"), std::string::npos)
            << lines[0];
    }
    VLog::Stop();
}

TEST(NorthSea, UnrecognisedDatumConvertsNothing)
{
    auto shift = Factory(1, 1, {}, kBessel, kIntl);
    EXPECT_EQ(shift->Init(), 0);
    CGeographicPoint out = Geo(kWgs84Shared, 1, 1, 1);
    EXPECT_FALSE(shift->GeographicToGeographic(Geo(kIntl, 56, 3, 0), out));
    CCartesianPoint cartesian;
    EXPECT_FALSE(shift->GeographicToCartesian(Geo(kIntl, 56, 3, 0), cartesian));
    EXPECT_DOUBLE_EQ(out.latitude, 1 * kDeg);
}

TEST(IrishGrid, PolynomialValues)
{
    struct Case
    {
        double lat, lon, dLatSeconds, dLonSeconds;
    };
    double lat = 55.416666666666664 * kDeg, lon = -7.7 * kDeg;
    COSIOSNIShift::Polynomial(lat, lon);
    const double edgeLat = (lat / kDeg - 55.416666666666664) * 3600, edgeLon = (lon / kDeg + 7.7) * 3600;
    for (const Case& c : {Case{53.5, -7.7, 0.763, -2.81}, Case{60.0, -7.7, edgeLat, edgeLon}})
    {
        double la = c.lat * kDeg, lo = c.lon * kDeg;
        COSIOSNIShift::Polynomial(la, lo);
        EXPECT_NEAR((la / kDeg - c.lat) * 3600, c.dLatSeconds, 1e-9) << c.lat;
        EXPECT_NEAR((lo / kDeg - c.lon) * 3600, c.dLonSeconds, 1e-9) << c.lat;
    }
}

TEST(IrishGrid, InverseUndoesThePolynomial)
{
    for (auto [latDeg, lonDeg] : {std::pair{53.5, -7.7}, {52.0, -9.9}, {55.2, -6.0}})
    {
        double lat = latDeg * kDeg, lon = lonDeg * kDeg;
        COSIOSNIShift::Polynomial(lat, lon);
        COSIOSNIShift::InversePolynomial(lat, lon);
        EXPECT_NEAR(lat, latDeg * kDeg, 1e-10);
        EXPECT_NEAR(lon, lonDeg * kDeg, 1e-10);
    }
}

TEST(IrishGrid, ShiftBothWaysWithSevenParameterHeights)
{
    auto record = ShiftRecord(482.53, -130.596, 564.557, -1.042, -0.214, -0.631, 8.15);
    record.rotationConvention = 1; // coordinate frame
    auto shift = Factory(0, 7, record, kIrish, kGrs80);
    auto plain = Factory(0, 0, record, kIrish, kGrs80);
    EXPECT_EQ(shift->GetMethodState(), 1);
    const CGeographicPoint start = Geo(kIrish, 53.35, -6.26, 50);
    CGeographicPoint etrs, back;
    ASSERT_TRUE(shift->GeographicToGeographic(start, etrs));
    EXPECT_EQ(etrs.datum, kGrs80);
    double lat = start.latitude, lon = start.longitude;
    COSIOSNIShift::Polynomial(lat, lon);
    EXPECT_DOUBLE_EQ(etrs.latitude, lat);
    // The height is the seven-parameter one, corrected by half its round-trip residual.
    CGeographicPoint sevenParameter;
    plain->GeographicToGeographic(start, sevenParameter);
    EXPECT_NEAR(etrs.height, sevenParameter.height, 1e-3);
    EXPECT_GT(std::fabs(etrs.height - 50), 1.0);
    ASSERT_TRUE(shift->GeographicToGeographic(etrs, back));
    EXPECT_EQ(back.datum, kIrish);
    EXPECT_NEAR(back.latitude, start.latitude, 1e-10);
    EXPECT_NEAR(back.height, 50, 1e-3);

    auto unrecognised = Factory(0, 7, record, kBessel, kGrs80);
    EXPECT_FALSE(unrecognised->GeographicToGeographic(Geo(kBessel, 53, -7, 0), back));
}
} // namespace
