// Oblique and polar stereographic and the RD projection against PROJ (data/*stere*_reference.txt, made by
// data/make_azimuthal_reference.py) and the EPSG Guidance Note 7-2 examples.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjRDNAPTRANS.h"
#include "classicgeo/projections/ProjStereo.h"
#include "classicgeo/projections/RdCorrectionLibrary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

std::shared_ptr<CEllipsoid> Bessel()
{
    return std::make_shared<CEllipsoid>("Bessel 1841", 6377397.155, 299.1528128, 1.0, 1.0);
}

// Amersfoort / RD New: the oblique stereographic example of the guidance note.
constexpr double kRdLat0 = 52.15616055555555;
constexpr double kRdLon0 = 5.38763888888889;

std::shared_ptr<CProjection> Rd(int type)
{
    return MakeProjection(type, Bessel(), kRdLat0, kRdLon0, 155000.0, 463000.0, 0.9999079);
}

TEST(ProjStereo, AgreesWithProj)
{
    struct Case
    {
        const char* table;
        std::shared_ptr<CProjection> projection;
    };
    const Case cases[] = {
        {"sterea_reference.txt", Rd(10)},
        {"stere_north_reference.txt",
         MakeProjection(10, Wgs84(), 90.0, 0.0, 2000000.0, 2000000.0, 0.994, 90.0 * kDeg)},
        // A latitude of origin parameter of 0 still works about the pole.
        {"stere_north_ts_reference.txt", MakeProjection(10, Wgs84(), 0.0, -45.0, 0.0, 0.0, 1.0, 70.0 * kDeg)},
        {"stere_south_reference.txt",
         MakeProjection(10, Wgs84(), -90.0, 70.0, 6000000.0, 6000000.0, 1.0, -71.0 * kDeg)},
    };
    for (const auto& c : cases)
        ExpectAgreesWithTable(*c.projection, c.table, {2e-8, 2e-8});
}

TEST(ProjStereo, GuidanceNoteExamples)
{
    for (int type : {10, 14})
    {
        const auto rd = Rd(type);
        const CGridPoint p = Forward(*rd, 53.0, 6.0);
        EXPECT_NEAR(p.easting, 196105.283, 5e-4) << type;
        EXPECT_NEAR(p.northing, 557057.739, 5e-4) << type;
        const CGeographicPoint back = Inverse(*rd, p.easting, p.northing);
        EXPECT_NEAR(back.latitude / kDeg, 53.0, 1e-13) << type;
        EXPECT_NEAR(back.longitude / kDeg, 6.0, 1e-13) << type;
    }

    const auto variantA = MakeProjection(10, Wgs84(), 90.0, 0.0, 2000000.0, 2000000.0, 0.994, 90.0 * kDeg);
    const CGridPoint a = Forward(*variantA, 73.0, 44.0);
    EXPECT_NEAR(a.easting, 3320416.75, 5e-3);
    EXPECT_NEAR(a.northing, 632668.43, 5e-3);

    const auto variantB = MakeProjection(10, Wgs84(), -90.0, 70.0, 6000000.0, 6000000.0, 1.0, -71.0 * kDeg);
    EXPECT_NEAR(variantB->scaleFactor, 0.972769013, 5e-10);
    const CGridPoint b = Forward(*variantB, -75.0, 120.0);
    EXPECT_NEAR(b.easting, 7255380.79, 5e-3);
    EXPECT_NEAR(b.northing, 7053389.56, 5e-3);
    const CGeographicPoint back = Inverse(*variantB, b.easting, b.northing);
    EXPECT_NEAR(back.latitude / kDeg, -75.0, 1e-12);
    EXPECT_NEAR(back.longitude / kDeg, 120.0, 1e-12);
}

TEST(ProjStereo, NorthPoleOfTheObliqueAspect)
{
    // PROJ's sterea for RD at the north pole.
    const auto rd = Rd(10);
    const CGridPoint pole = Forward(*rd, 90.0, kRdLon0);
    EXPECT_NEAR(pole.easting, 155000.0, 1e-3);
    EXPECT_NEAR(pole.northing, 4842954.188318, 1e-3);
    EXPECT_NEAR(Inverse(*rd, pole.easting, pole.northing).latitude / kDeg, 90.0, 1e-9);
}

TEST(ProjStereo, FactoryVariantsNamesAndPrint)
{
    struct Case
    {
        double lat0Deg;
        double p6;
        int variant;
        double latitudeOfOrigin;
        const char* name;
    };
    const Case cases[] = {
        {60.0, 0.0, 0, 60.0, "Oblique Stereographic"},
        {90.0, 0.0, 0, 90.0, "Oblique Stereographic"},
        {0.0, 80.0 * kDeg, 1, 90.0, "North Polar Stereographic"},
        {0.0, -71.0 * kDeg, 2, -90.0, "South Polar Stereographic"},
    };
    for (const auto& c : cases)
    {
        const auto p = MakeProjection(10, Wgs84(), c.lat0Deg, 0.0, 0.0, 0.0, 1.0, c.p6);
        const auto& stereo = dynamic_cast<ProjStereo&>(*p);
        EXPECT_EQ(stereo.variant, c.variant) << c.name;
        EXPECT_NEAR(p->latitudeOfOrigin / kDeg, c.latitudeOfOrigin, 1e-12) << c.name;
        EXPECT_STREQ(p->GetName(), c.name);
        EXPECT_EQ(p->IsConformal(), 1);
    }
    EXPECT_STREQ(Rd(14)->GetName(), "Oblique Stereographic");
    EXPECT_EQ(Rd(14)->IsConformal(), 1);

    std::ostringstream out;
    MakeProjection(10, Wgs84(), -90.0, 0.0, 0.0, 0.0, 1.0, -71.0 * kDeg)->Print(out);
    EXPECT_EQ(out.str(), "Projection:           South Polar Stereographic\n"
                         "Ellipsoid:            WGS 84\n"
                         "Latitude of origin:   90:00:00.0000S\n"
                         "Longitude of origin:    0:00:00.0000E\n"
                         "False Easting:        0\n"
                         "False Northing:       0\n"
                         "Scale factor:         0.972769\n"
                         "Standard parallel:    71:00:00.0000S\n");
}

TEST(ProjStereo, PolarConvergenceIsTheLongitudeDifference)
{
    const auto south = MakeProjection(10, Wgs84(), -90.0, 0.0, 0.0, 0.0, 1.0, -71.0 * kDeg);
    const auto north = MakeProjection(10, Wgs84(), 90.0, 0.0, 0.0, 0.0, 1.0, 71.0 * kDeg);
    CGeographicPoint at(-75.0 * kDeg, 30.0 * kDeg, 0.0);
    EXPECT_NEAR(south->GetConvergence(at) / kDeg, -30.0, 1e-12);
    at.latitude = 75.0 * kDeg;
    EXPECT_NEAR(north->GetConvergence(at) / kDeg, 30.0, 1e-12);
    // The numerical convergence of the base agrees with the analytic one.
    EXPECT_NEAR(north->CProjection::GetConvergence(at) / kDeg, 30.0, 1e-6);
}

// A stand-in correction: RD = pseudo-RD + (1.5, -2.25).
int PseudoToRd(double x, double y, double* xOut, double* yOut)
{
    *xOut = x + 1.5;
    *yOut = y - 2.25;
    return 0;
}

int RdToPseudo(double x, double y, double* xOut, double* yOut)
{
    *xOut = x - 1.5;
    *yOut = y + 2.25;
    return 0;
}

int Unexpected(double, double, double*, double*)
{
    ADD_FAILURE() << "the Bessel entry points are kept, never called";
    return 0;
}

class RdCorrection : public ::testing::Test
{
protected:
    void TearDown() override { Vek::classicgeo::InstallRdCorrectionLibrary(nullptr); }
};

TEST_F(RdCorrection, InstalledLibraryCorrectsBothWays)
{
    const auto plain = Rd(10);
    auto library = std::make_shared<Vek::classicgeo::RdCorrectionLibrary>();
    library->TransformBESSEL2RD = Unexpected;
    library->TransformRD2BESSEL = Unexpected;
    library->TransformPSEUDORD2RD = PseudoToRd;
    library->TransformRD2PSEUDORD = RdToPseudo;
    Vek::classicgeo::InstallRdCorrectionLibrary(library);
    const auto rd = Rd(14);
    // The projection keeps what it loaded.
    Vek::classicgeo::InstallRdCorrectionLibrary(nullptr);

    const CGridPoint pseudo = Forward(*plain, 52.5, 4.9, 7.0);
    const CGridPoint corrected = Forward(*rd, 52.5, 4.9, 7.0);
    EXPECT_DOUBLE_EQ(corrected.easting, pseudo.easting + 1.5);
    EXPECT_DOUBLE_EQ(corrected.northing, pseudo.northing - 2.25);
    EXPECT_EQ(corrected.height, 7.0);
    const CGeographicPoint back = Inverse(*rd, corrected.easting, corrected.northing);
    EXPECT_NEAR(back.latitude / kDeg, 52.5, 1e-12);
    EXPECT_NEAR(back.longitude / kDeg, 4.9, 1e-12);
    CGeographicPoint at(52.5 * kDeg, 4.9 * kDeg, 0.0);
    EXPECT_DOUBLE_EQ(rd->GetConvergence(at), plain->GetConvergence(at));
    EXPECT_DOUBLE_EQ(rd->GetPointScaleFactor(at), plain->GetPointScaleFactor(at));
}

TEST_F(RdCorrection, MissingEntryPointLeavesThatDirectionUncorrected)
{
    auto library = std::make_shared<Vek::classicgeo::RdCorrectionLibrary>();
    library->TransformPSEUDORD2RD = PseudoToRd;
    Vek::classicgeo::InstallRdCorrectionLibrary(library);
    const auto rd = Rd(14);
    const auto plain = Rd(10);
    const CGridPoint corrected = Forward(*rd, 52.5, 4.9);
    EXPECT_DOUBLE_EQ(corrected.easting, Forward(*plain, 52.5, 4.9).easting + 1.5);
    const CGeographicPoint back = Inverse(*rd, corrected.easting, corrected.northing);
    const CGeographicPoint direct = Inverse(*plain, corrected.easting, corrected.northing);
    EXPECT_EQ(back.latitude, direct.latitude);
    EXPECT_EQ(back.longitude, direct.longitude);
}
} // namespace
