// The datum shifts by grid files as the factory makes them: NADCON, HARN, NTv2, RDNAPTRANS and OSTN.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/engine/PositionRecords.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/NTv2Shift.h"
#include "classicgeo/shifts/NadConShift.h"
#include "classicgeo/shifts/OSTNShift.h"
#include "classicgeo/shifts/RdnaptransShift.h"
#include "classicgeo/shifts/SpheroidList.h"
#include "classicgeo/tests/Angles.h"

#include "classicgeo/tests/CctReference.h"
#include "classicgeo/tests/DatumShiftTestSupport.h"
#include "classicgeo/tests/ShiftGridFixture.h"
#include "database/lists/NodeDef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace
{
using namespace Vek::classicgeo::testing;

sDatumEllipsoid Entry(const char* ellipsoidName, double a, double rf)
{
    // Zero-initialised so that the fields not set here, among them a datum grid, mean "none". The
    // names used below are shorter than 20 characters, so strncpy also writes their terminating
    // zero.
    sDatumEllipsoid entry{};
    entry.datumNumber = 1;
    std::strncpy(entry.ellipsoidName, ellipsoidName, 20);
    entry.semiMajorAxis = a;
    entry.axisUnitFactor = 1.0;
    entry.inverseFlattening = rf;
    return entry;
}

const sDatumEllipsoid kClarke1866 = Entry("Clarke 1866", 6378206.4, 294.9786982);
// The inverse flattening is worked out from the two axes as a / (a - b): 6378249.2 / 21734.2,
// about 293.466.
const sDatumEllipsoid kClarke1880 = Entry("Clarke 1880 IGN", 6378249.2, 6378249.2 / (6378249.2 - 6356515.0));
const sDatumEllipsoid kGrs80 = Entry("GRS 1980", 6378137.0, 298.257222101);
const sDatumEllipsoid kBessel = Entry("Bessel 1841", 6377397.155, 299.1528128);
const sDatumEllipsoid kAiry = Entry("Airy 1830", 6377563.396, 299.3249646);

// A datum pair with an ellipsoid object for each side. The entries must stay declared before the
// pointers, because members are initialised in order and the pointers are built from them. Every
// Datums gets new ellipsoids, so a grid attached to one in a test does not reach the next pair.
struct Datums
{
    sDatumEllipsoid sourceEntry;
    sDatumEllipsoid targetEntry;
    std::shared_ptr<CEllipsoid> source = std::make_shared<CEllipsoid>(sourceEntry);
    std::shared_ptr<CEllipsoid> target = std::make_shared<CEllipsoid>(targetEntry);
};

std::unique_ptr<CDatumShift> Make(int shiftId, int method, const Datums& d,
                                  const sDatumShiftParams& record = {}, const double* projection = nullptr)
{
    // The shift receives the very ellipsoids held by d, which lets tests compare datums by pointer
    // and see grids that were attached to them.
    return NewDatumShift(shiftId, method, record, {}, d.sourceEntry, d.targetEntry, d.source, d.target,
                         projection);
}

// Takes degrees and stores radians, the unit of a point's latitude and longitude. Checks therefore
// divide by kDeg before comparing with degrees.
CGeographicPoint Geo(const std::shared_ptr<CEllipsoid>& datum, double latitude, double longitude,
                     double height)
{
    CGeographicPoint p(datum);
    p.latitude = latitude * kDeg;
    p.longitude = longitude * kDeg;
    p.height = height;
    return p;
}

// The source ellipsoid is Clarke 1866 for every model made here; a test that needs another one
// replaces it afterwards. The flattening is stored directly, whereas the datum entries hold its
// inverse.
Vek::classicgeo::ShiftModelDescription Model(int code, int epsgMethod, const char* file)
{
    Vek::classicgeo::ShiftModelDescription model;
    model.code = code;
    model.epsgMethodCode = epsgMethod;
    model.dataFileName = file;
    model.source = {"Clarke 1866", 6378206.4, 1 / 294.9786982, 7008};
    return model;
}

constexpr int kNadConMethod = 9613;
constexpr int kNTv2Method = 9615;

// Adds to the grid folder a list of spheroids and the catalogue entries that the shift ids below
// refer to. Tests add further entries or files before they make a shift, since the grid is looked
// up when the shift is made or initialised.
class GridFileShifts : public ShiftGridFixture
{
protected:
    void SetUp() override
    {
        ShiftGridFixture::SetUp();
        // Remembered before it is replaced: the file name is a global setting, and TearDown puts
        // it back for later tests.
        m_previousSpheroids = GetSpheroidFileName();
        SetSpheroidFileName(m_spheroids
                                .Write("SPHEROID.DAT", "V1\n24*GRS 1980*6378137*298.257222101*7019\n"
                                                       "5*Clarke 1866*6378206.4*294.9786982*7008\n")
                                .c_str());
        models[3001] = Model(3001, kNadConMethod, "test");
        models[3002] = Model(3002, kNadConMethod, "testhpgn");
        models[3003] = Model(3003, kNTv2Method, "nested.gsb");
        // Entries 3005 and 3006 name files that do not exist, for the case of a known model
        // without its grid.
        models[3005] = Model(3005, kNadConMethod, "absent");
        models[3006] = Model(3006, kNTv2Method, "absent.gsb");
    }
    void TearDown() override { SetSpheroidFileName(m_previousSpheroids); }

    // Links one of Debian proj-data's grids into the data folder.
    void LinkProjGrid(const std::string& name)
    {
        const std::string source = "/usr/share/proj/" + name;
        ASSERT_TRUE(std::filesystem::exists(source)) << source << " (Debian package proj-data)";
        std::filesystem::create_symlink(source, std::filesystem::path(DataFolder(25)) / "Shift" / name);
    }

private:
    Vek::TestSupport::TempFolder m_spheroids;
    CString m_previousSpheroids;
};

TEST_F(GridFileShifts, NadConShiftsForwardFromTheClarkeDatumAndBackOntoIt)
{
    // The same grid read directly, without a shift around it, gives the expected values.
    const CNadConGrid reference("test", 2);
    ASSERT_EQ(reference.Status(), 2);
    for (const bool clarkeIsSource : {true, false})
    {
        // The grid runs from Clarke 1866 to GRS 80. Swapping the pair shows that the direction
        // follows the datum of the point and not its place as source or target.
        const Datums d = clarkeIsSource ? Datums{kClarke1866, kGrs80} : Datums{kGrs80, kClarke1866};
        const auto& clarke = clarkeIsSource ? d.source : d.target;
        const auto& grs80 = clarkeIsSource ? d.target : d.source;
        auto shift = Make(3001, 2, d);
        ASSERT_NE(dynamic_cast<CNadConShift*>(shift.get()), nullptr);
        EXPECT_EQ(shift->Init(), 1) << "the grid is attached through the Clarke datum's entry";
        EXPECT_EQ(shift->GetWorkingSpace(), 1);

        double lat = 40.6 * kDeg, lon = -98.3 * kDeg;
        // Forward works in place: lat and lon go in as the start position and come out as the
        // expected one.
        ASSERT_TRUE(reference.Forward(lat, lon));
        CGeographicPoint out;
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(clarke, 40.6, -98.3, 12.5), out)) << clarkeIsSource;
        EXPECT_EQ(out.datum, grs80);
        EXPECT_DOUBLE_EQ(out.latitude, lat);
        EXPECT_DOUBLE_EQ(out.longitude, lon);
        // The grid shifts latitude and longitude only; the height passes through.
        EXPECT_EQ(out.height, 12.5);

        CGeographicPoint back;
        // No direction is passed: out now carries the GRS 80 datum, and that alone makes the shift
        // apply the grid backwards.
        ASSERT_TRUE(shift->GeographicToGeographic(out, back));
        EXPECT_EQ(back.datum, clarke);
        // 1e-10 degrees is about a hundredth of a millimetre on the ground.
        EXPECT_NEAR(back.latitude / kDeg, 40.6, 1e-10);
        EXPECT_NEAR(back.longitude / kDeg, -98.3, 1e-10);
    }
}

TEST_F(GridFileShifts, NadConRefusesPositionsOutsideItsGridAndShiftsCartesianPoints)
{
    const Datums d{kClarke1866, kGrs80};
    auto shift = Make(3001, 2, d);
    // Filled with recognisable values, because a refused conversion must leave the caller's point,
    // name included, as it was.
    CGeographicPoint out = Geo(d.target, 1.0, 2.0, 3.0);
    out.SetName("kept");
    EXPECT_FALSE(shift->GeographicToGeographic(Geo(d.source, 30.0, -98.3, 0.0), out));
    EXPECT_EQ(out.latitude, 1.0 * kDeg);
    EXPECT_STREQ(out.GetName(), "kept");

    const CGeographicPoint start = Geo(d.source, 40.9, -95.1, 250.0);
    CGeographicPoint shifted;
    ASSERT_TRUE(shift->GeographicToGeographic(start, shifted));
    CCartesianPoint in, expected, cartesian;
    ASSERT_TRUE(Vek::classicgeo::ToCartesian(start, in));
    // The grid works on geographic positions, so the expected Cartesian point takes the long way:
    // shift the geographic point, then convert the result.
    ASSERT_TRUE(Vek::classicgeo::ToCartesian(shifted, expected));
    ASSERT_TRUE(shift->CartesianToCartesian(in, cartesian));
    EXPECT_EQ(cartesian.datum, d.target);
    EXPECT_NEAR(cartesian.x, expected.x, 1e-3);
    EXPECT_NEAR(cartesian.y, expected.y, 1e-3);
    EXPECT_NEAR(cartesian.z, expected.z, 1e-3);
}

TEST_F(GridFileShifts, HarnGridGoesToTheDatumWhoseEllipsoidItBelongsTo)
{
    const std::filesystem::path nadcon = std::filesystem::path(DataFolder(25)) / "NadCon";
    // The test grid serves again under the name of entry 3002; its contents are the same, so what
    // changes is only how the grid is used.
    std::filesystem::copy_file(nadcon / "test.las", nadcon / "testhpgn.las");
    std::filesystem::copy_file(nadcon / "test.los", nadcon / "testhpgn.los");
    for (const bool clarkeIsSource : {true, false})
    {
        const Datums d = clarkeIsSource ? Datums{kClarke1866, kGrs80} : Datums{kGrs80, kClarke1866};
        const auto& clarke = clarkeIsSource ? d.source : d.target;
        const auto& grs80 = clarkeIsSource ? d.target : d.source;
        auto shift = Make(3002, 3, d);
        ASSERT_NE(dynamic_cast<CNadConShift*>(shift.get()), nullptr);
        // Init returns 0 although a grid was found: with method 3 the grid hangs on the GRS 80
        // ellipsoid, not on the shift, whichever side of the pair that is.
        EXPECT_EQ(shift->Init(), 0) << "no grid of its own";
        EXPECT_EQ(shift->GetWorkingSpace(), 1);
        // A HARN grid belongs to a GRS 80 datum.
        ASSERT_NE(grs80->harnGrid, nullptr);
        EXPECT_EQ(grs80->harnGrid->Status(), 3);
        EXPECT_EQ(clarke->harnGrid, nullptr);
    }
}

TEST_F(GridFileShifts, NTv2ShiftsForwardFromTheGridsSourceEllipsoidWhateverThePairOrder)
{
    // Loaded on its own to supply expected values in both directions.
    CNTv2Grid reference;
    reference.Load("nested.gsb");
    ASSERT_EQ(reference.GetStatus(), 12);
    for (const bool clarkeIsSource : {true, false})
    {
        const Datums d = clarkeIsSource ? Datums{kClarke1880, kGrs80} : Datums{kGrs80, kClarke1880};
        const auto& clarke = clarkeIsSource ? d.source : d.target;
        const auto& grs80 = clarkeIsSource ? d.target : d.source;
        auto shift = Make(3003, 12, d);
        auto* ntv2 = dynamic_cast<CNTv2Shift*>(shift.get());
        ASSERT_NE(ntv2, nullptr);
        EXPECT_EQ(shift->Init(), 1);
        // The catalogue entry of model 3003 names Clarke 1866, which is neither datum of this
        // pair, so the "from" side has to be found from the grid and the pair.
        EXPECT_EQ(ntv2->GetFromEllipsoid(), clarke);

        double lat = 47.1 * kDeg, lon = 3.2 * kDeg;
        ASSERT_TRUE(reference.Shift(lat, lon));
        CGeographicPoint out;
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(clarke, 47.1, 3.2, 8.0), out));
        EXPECT_EQ(out.datum, grs80);
        EXPECT_DOUBLE_EQ(out.latitude, lat);
        EXPECT_DOUBLE_EQ(out.longitude, lon);
        EXPECT_EQ(out.height, 8.0);

        // Shift overwrote both variables with its result, so the start position is set again
        // before the inverse.
        lat = 47.1 * kDeg;
        lon = 3.2 * kDeg;
        ASSERT_TRUE(reference.InverseShift(lat, lon));
        // The same numbers as before, now on the GRS 80 datum, must take the inverse path and come
        // out on the Clarke one.
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(grs80, 47.1, 3.2, 8.0), out));
        EXPECT_EQ(out.datum, clarke);
        EXPECT_DOUBLE_EQ(out.latitude, lat);
        EXPECT_DOUBLE_EQ(out.longitude, lon);

        // Half a radian as a marker: a position outside the grid returns false and does not write
        // the output.
        out.latitude = 0.5;
        EXPECT_FALSE(shift->GeographicToGeographic(Geo(clarke, 30.0, 3.2, 0.0), out)) << "outside the grid";
        EXPECT_EQ(out.latitude, 0.5);
    }
}

TEST_F(GridFileShifts, NTv2ShiftAgreesWithCct)
{
    LinkProjGrid("BETA2007.gsb");
    models[3004] = Model(3004, kNTv2Method, "BETA2007.gsb");
    // The grid runs from DHDN (Bessel 1841) to ETRS89; the pair names it the other way round.
    const Datums d{kGrs80, kBessel};
    auto shift = Make(3004, 12, d);
    ASSERT_EQ(shift->Init(), 1);
    // Longitude comes first in these points, latitude second, the reverse of the argument order of
    // Geo.
    const std::vector<CctPoint> points{{13.4, 52.5}, {11.6, 48.1}, {6.9, 50.9}, {9.99, 53.55}, {9.2, 47.7}};
    const auto forward = CctGridShift("/usr/share/proj/BETA2007.gsb", points, false);
    const auto inverse = CctGridShift("/usr/share/proj/BETA2007.gsb", points, true);
    ASSERT_EQ(forward.size(), points.size());
    ASSERT_EQ(inverse.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        CGeographicPoint out;
        // The Bessel datum is the pair's target but the grid's source, so a point on it is
        // compared with the forward run of cct.
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(d.target, points[i].lat, points[i].lon, 0.0), out));
        EXPECT_EQ(out.datum, d.source);
        // 1e-9 degrees is about a tenth of a millimetre.
        EXPECT_NEAR(out.latitude / kDeg, forward[i].lat, 1e-9) << i;
        EXPECT_NEAR(out.longitude / kDeg, forward[i].lon, 1e-9) << i;
        ASSERT_TRUE(shift->GeographicToGeographic(Geo(d.source, points[i].lat, points[i].lon, 0.0), out));
        EXPECT_EQ(out.datum, d.target);
        EXPECT_NEAR(out.latitude / kDeg, inverse[i].lat, 1e-9) << i;
        EXPECT_NEAR(out.longitude / kDeg, inverse[i].lon, 1e-9) << i;
    }
}

TEST_F(GridFileShifts, RdnaptransTakesTheGridPositionAndTheFixedHeightShiftsHeight)
{
    // Shift 59 finds its grid under entry 259. The test further down that makes shift 59 without
    // this entry gets the plain seven-parameter result.
    models[259] = Model(259, kNTv2Method, "nested.gsb");
    const Datums d{kGrs80, kBessel};
    const sDatumShiftParams record = ShiftRecord(-565.4, -50.3, -465.6, 0.4, -0.3, 1.9, -4.1);
    auto rd = Make(59, 9, d, record);
    // Built from the same record but without a grid, so it gives the heights, and outside the grid
    // the positions, that the grid shift must match.
    auto fixed = Make(159, 19, d, record);
    auto* ntv2 = dynamic_cast<CRDNAPTRANS*>(rd.get());
    ASSERT_NE(ntv2, nullptr);
    EXPECT_EQ(rd->GetMethodState(), 1);
    EXPECT_EQ(ntv2->GetFromEllipsoid(), d.target) << "the grid's target ellipsoid is GRS 80";

    CNTv2Grid reference;
    reference.Load("nested.gsb");
    struct Case
    {
        std::shared_ptr<CEllipsoid> datum;
        bool gridForward;
    };
    // The grid's "from" side is the Bessel datum, here the target. A point on the GRS 80 source
    // therefore needs the inverse and a point on the target the forward shift.
    for (const Case& c : {Case{d.source, false}, Case{d.target, true}})
    {
        const CGeographicPoint in = Geo(c.datum, 47.1, 3.2, 100.0);
        CGeographicPoint out, expected;
        ASSERT_TRUE(rd->GeographicToGeographic(in, out));
        ASSERT_TRUE(fixed->GeographicToGeographic(in, expected));
        // Position and height are expected from different places: latitude and longitude from the
        // grid, height and datum from the fixed-height shift.
        double lat = in.latitude, lon = in.longitude;
        ASSERT_TRUE(c.gridForward ? reference.Shift(lat, lon) : reference.InverseShift(lat, lon));
        EXPECT_DOUBLE_EQ(out.latitude, lat);
        EXPECT_DOUBLE_EQ(out.longitude, lon);
        EXPECT_DOUBLE_EQ(out.height, expected.height);
        EXPECT_EQ(out.datum, expected.datum);
        // 1e-7 radians is roughly 0.6 m. Were the two results closer, the checks above could pass
        // without the grid having been used.
        EXPECT_GT(std::abs(out.latitude - expected.latitude), 1e-7) << "the grid result replaces the shift's";

        const CGeographicPoint outside = Geo(c.datum, 52.0, 5.5, 100.0);
        // Leaving the grid is no failure for this shift, unlike NADCON and NTv2 above, which
        // return false.
        ASSERT_TRUE(rd->GeographicToGeographic(outside, out));
        ASSERT_TRUE(fixed->GeographicToGeographic(outside, expected));
        EXPECT_DOUBLE_EQ(out.latitude, expected.latitude) << "outside the grid the fixed-height shift stays";
        EXPECT_DOUBLE_EQ(out.longitude, expected.longitude);
        EXPECT_DOUBLE_EQ(out.height, expected.height);
    }
}

TEST_F(GridFileShifts, WithoutAGridTheyConvertAsTheSevenParameterShift)
{
    struct Case
    {
        int shiftId;
        int method;
        sDatumEllipsoid source;
        sDatumEllipsoid target;
    };
    const sDatumShiftParams record = ShiftRecord(100.0, -200.0, 300.0, 1.0, 2.0, 3.0, 5.0);
    // Two models whose files are absent and one shift id without an entry. Each must still yield a
    // shift object, not null.
    for (const Case& c : {Case{3005, 2, kClarke1866, kGrs80}, Case{3006, 12, kClarke1866, kGrs80},
                          Case{59, 9, kGrs80, kBessel}})
    {
        const Datums d{c.source, c.target};
        auto shift = Make(c.shiftId, c.method, d, record);
        ASSERT_NE(shift, nullptr) << c.method;
        // The base class with the same ellipsoids and parameters. Results are compared with ==
        // because a shift without its grid should run the same arithmetic, not merely come close.
        CDatumShift plain;
        plain.SetEllipsoids(d.source, d.target);
        plain.SetParameters(record);
        const CGeographicPoint in = Geo(d.source, 40.5, -98.0, 100.0);
        CGeographicPoint out, expected;
        ASSERT_TRUE(shift->GeographicToGeographic(in, out)) << c.method;
        ASSERT_TRUE(plain.GeographicToGeographic(in, expected));
        EXPECT_EQ(out.latitude, expected.latitude) << c.method;
        EXPECT_EQ(out.longitude, expected.longitude) << c.method;
        EXPECT_EQ(out.height, expected.height) << c.method << ": no fixed heights either";
    }
}

// The national grid's Transverse Mercator: latitude and longitude of origin, false easting and northing,
// scale factor.
const double kNationalGrid[7] = {49.0 * kDeg, -2.0 * kDeg, 400000.0, -100000.0, 0.9996012717, 0.0, 0.0};

TEST_F(GridFileShifts, OstnAgreesWithProjectedAndShiftedReference)
{
    // Each row holds latitude and longitude on the ETRS side, then latitude and longitude on the
    // Airy side, in degrees.
    std::ifstream lines(Made("ostn_reference.txt"));
    std::vector<std::array<double, 4>> reference;
    // The row is stored only after all four reads succeed, so an incomplete last line is dropped.
    for (std::array<double, 4> r; lines >> r[0] >> r[1] >> r[2] >> r[3];)
        reference.push_back(r);
    // Without this count a missing reference file would leave the list empty, and the loops below
    // would check nothing.
    ASSERT_EQ(reference.size(), 40u);
    for (const bool etrsIsSource : {true, false})
    {
        const Datums d = etrsIsSource ? Datums{kGrs80, kAiry} : Datums{kAiry, kGrs80};
        const auto& etrs = etrsIsSource ? d.source : d.target;
        const auto& airy = etrsIsSource ? d.target : d.source;
        // The OSTN grid is laid out in projected coordinates, so the shift needs the projection as
        // well; the seven-parameter record stays empty.
        auto shift = Make(55, 16, d, {}, kNationalGrid);
        ASSERT_NE(dynamic_cast<COSTNShift*>(shift.get()), nullptr);
        EXPECT_EQ(shift->GetWorkingSpace(), 2);
        for (const auto& r : reference)
        {
            CGeographicPoint out;
            ASSERT_TRUE(shift->GeographicToGeographic(Geo(etrs, r[0], r[1], 7.0), out));
            EXPECT_EQ(out.datum, airy);
            EXPECT_NEAR(out.latitude / kDeg, r[2], 1e-9);
            EXPECT_NEAR(out.longitude / kDeg, r[3], 1e-9);
            EXPECT_EQ(out.height, 7.0);

            CGeographicPoint back;
            // Starts from the reference row and not from out, so an error of the forward direction
            // cannot cancel one of the inverse.
            ASSERT_TRUE(shift->GeographicToGeographic(Geo(airy, r[2], r[3], 7.0), back));
            EXPECT_EQ(back.datum, etrs);
            // 2e-8 degrees is about 2 mm, wider than the forward tolerance because the inverse is
            // found by approximation.
            EXPECT_NEAR(back.latitude / kDeg, r[0], 2e-8) << "the grid's inverse stops within 1 mm";
            EXPECT_NEAR(back.longitude / kDeg, r[1], 2e-8);
        }
        CGeographicPoint out = Geo(airy, 1.0, 2.0, 3.0);
        EXPECT_FALSE(shift->GeographicToGeographic(Geo(etrs, 55.0, -2.0, 0.0), out)) << "outside the grid";
        EXPECT_EQ(out.latitude, 1.0 * kDeg);
    }
}

TEST_F(GridFileShifts, OstnWithoutGridFilesOrProjectionConvertsNothing)
{
    const Datums d{kGrs80, kAiry};
    struct Case
    {
        int shiftId;
        int method;
        const double* projection;
    };
    // The first case has a projection but no grid files for its id, the second has no projection.
    // An OSTN shift has no seven-parameter fallback, so both must return false and leave the
    // output alone.
    for (const Case& c : {Case{53, 6, kNationalGrid}, Case{55, 16, nullptr}})
    {
        auto shift = Make(c.shiftId, c.method, d, {}, c.projection);
        CGeographicPoint out = Geo(d.target, 1.0, 2.0, 3.0);
        EXPECT_FALSE(shift->GeographicToGeographic(Geo(d.source, 51.8, -1.9, 0.0), out));
        EXPECT_EQ(out.latitude, 1.0 * kDeg);
    }
}

// A UTM set-up on datum 1 (index 0) with datum 2 reached by one shift record.
sGeodeticSetup EngineSetup(const sDatumEllipsoid& survey, const sDatumEllipsoid& other, int shiftId,
                           int method)
{
    sGeodeticSetup setup{};
    setup.projectionType = 1;
    const double utm[7] = {0.0, -99.0 * kDeg, 500000.0, 0.0, 0.9996, 0.0, 0.0};
    std::copy(utm, utm + 7, setup.projectionParams);
    setup.datums[0] = survey;
    setup.datums[1] = other;
    // Entry numbers every datum 1, so the second one is renumbered. Shift records refer to these
    // numbers, which start at 1, while the engine's arguments are indexes from 0.
    setup.datums[1].datumNumber = 2;
    setup.shifts[0].fromDatum = 2;
    setup.shifts[0].toDatum = 1;
    setup.shifts[0].shiftId = shiftId;
    setup.shifts[0].shiftKind = method;
    // Index -1 means that none of the datums is marked as WGS 84.
    setup.wgs84DatumIndex = -1;
    setup.surveyUnitFactor = 1.0;
    return setup;
}

TEST_F(GridFileShifts, EngineConvertsThroughTheNadConShiftAndKnowsItsGrid)
{
    // The survey datum, index 0, is GRS 80 and the other, index 1, is Clarke 1866, so converting
    // from 1 to 0 uses the grid forward.
    const sGeodeticSetup setup = EngineSetup(kGrs80, kClarke1866, 3001, 2);
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(engine.GetShiftState(), 2);
    EXPECT_TRUE(engine.HasShiftGridKind2(0));
    EXPECT_TRUE(engine.HasShiftGridKind2(1));
    EXPECT_FALSE(engine.HasShiftGridKind2(2)) << "not in the pair";

    const CNadConGrid reference("test", 2);
    double lat = 40.6 * kDeg, lon = -98.3 * kDeg;
    ASSERT_TRUE(reference.Forward(lat, lon));
    double point[3] = {40.6, -98.3, 5.0};
    // The engine takes geographic points in degrees and converts them in place, while the
    // reference grid works in radians. The last two arguments are the datum indexes, from 1 to 0.
    engine.Transform(point, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 1, 0);
    EXPECT_NEAR(point[0], lat / kDeg, 1e-12);
    EXPECT_NEAR(point[1], lon / kDeg, 1e-12);
    EXPECT_NEAR(point[2], 5.0, 1e-9);

    // The same datums with shift id and method 0: without a shift grid the query must be false.
    const sGeodeticSetup sevenParameter = EngineSetup(kGrs80, kClarke1866, 0, 0);
    CDatumTrafo plain(&sevenParameter, 0, 1);
    EXPECT_FALSE(plain.HasShiftGridKind2(0));
}

// A position outside the shift's grid is refused, and every record conversion says so instead of storing
// the unconverted values under the kind or datum it was asked for.
TEST_F(GridFileShifts, ARefusedConversionIsNeverStoredAsConverted)
{
    const sGeodeticSetup setup = EngineSetup(kGrs80, kClarke1866, 3001, 2);
    CDatumTrafo engine(&setup, 0, 1);
    struct Case
    {
        double latitude, longitude;
        bool inside;
    };
    // The same steps run for a point inside the grid and one south of it. Most checks compare with
    // c.inside, so one line covers both outcomes.
    for (const Case c : {Case{40.6, -98.3, true}, Case{30.0, -98.3, false}})
    {
        SCOPED_TRACE(c.inside ? "inside the grid" : "outside the grid");
        sPositionResult record{};
        record.latitude = c.latitude;
        record.longitude = c.longitude;
        record.ellipsoidalHeight = 5.0;
        const double change =
            engine.ConvertResult(&record, CDatumTrafo::kGeographic, CDatumTrafo::kGeographic, 0, 1);
        // ConvertResult signals refusal by returning -999; otherwise it returns the change. The
        // record's latitude must have moved exactly when the conversion was accepted.
        EXPECT_EQ(change == -999.0, !c.inside);
        EXPECT_EQ(record.latitude != c.latitude, c.inside);

        // Nodes are converted into the target, datum index 0, from definitions in datum index 1.
        sFixedNodeDef fixed{};
        fixed.id = 3;
        fixed.datum = 1;
        std::strcpy(fixed.name, "Pier");
        const double geographic[3] = {c.latitude, c.longitude, 5.0};
        CDatumTrafo::PointToFixedNode(geographic, &fixed, CDatumTrafo::kGeographic, false);
        sNodeDef node{};
        EXPECT_EQ(engine.FixedNodeToNode(&fixed, &node), c.inside);
        EXPECT_EQ(node.reference, c.inside ? 0 : 1) << "a refused node keeps the definition's datum";
        // An accepted node is stored as Cartesian, a refused one stays geographic. Kind and datum
        // have to change together with the values, or later readers would take degrees for metres.
        EXPECT_EQ(node.coordinateKind, c.inside ? CDatumTrafo::kCartesian : CDatumTrafo::kGeographic);
        EXPECT_STREQ(node.name, "Pier");

        sGeographicPointDef point{};
        // This record names its datum by number, so 2 is the same datum that the fixed node above
        // calls index 1.
        point.datumNumber = 2;
        CDatumTrafo::PointToGeographicPoint(geographic, &point, CDatumTrafo::kGeographic, false);
        EXPECT_EQ(engine.GeographicPointToNode(&point, &node), c.inside);
        EXPECT_EQ(node.reference, c.inside ? 0 : 1);

        sNodeDef geographicNode{};
        geographicNode.type = 1;
        geographicNode.reference = 1;
        geographicNode.coordinateKind = CDatumTrafo::kGeographic;
        geographicNode.x = c.latitude, geographicNode.y = c.longitude, geographicNode.z = 5.0;
        // ConvertNode changes the node in place, so a copy is kept, both for the comparison and as
        // unconverted input for BuildPositionResultFromNode.
        const sNodeDef before = geographicNode;
        EXPECT_EQ(engine.ConvertNode(&geographicNode, CDatumTrafo::kCartesian), c.inside);
        if (!c.inside)
        {
            EXPECT_EQ(std::memcmp(&geographicNode, &before, sizeof before), 0)
                << "the node is left as it was";
        }

        sPositionResult built{};
        EXPECT_EQ(engine.BuildPositionResultFromNode(&before, &built, 0), c.inside ? 1 : 0);
        if (!c.inside)
        {
            EXPECT_EQ(built.latitude, 0.0) << "no position in a refused result";
        }
    }
}

TEST_F(GridFileShifts, DatumEntriesBringTheirHarnGridOrPrimeMeridianToTheEngine)
{
    const std::filesystem::path nadcon = std::filesystem::path(DataFolder(25)) / "NadCon";
    std::filesystem::copy_file(nadcon / "test.las", nadcon / "grshpgn.las");
    std::filesystem::copy_file(nadcon / "test.los", nadcon / "grshpgn.los");
    models[3007] = Model(3007, kNadConMethod, "grshpgn");
    // The helper always enters Clarke 1866, but this grid belongs to the GRS 80 datum it will be
    // attached to.
    models[3007].source = {"GRS 1980", 6378137.0, 1 / 298.257222101, 7019};

    sDatumEllipsoid harn = kGrs80;
    // The datum entry itself carries the id and kind of its grid: 3007 with kind 3 is a HARN grid.
    // Below, 8903 with 8900 names a prime meridian in the same fields.
    Vek::classicgeo::SetDatumGrid(harn, 3007, 3);
    sDatumEllipsoid paris = kClarke1880;
    Vek::classicgeo::SetDatumGrid(paris, 8903, 8900);
    // Shift id and method are 0, so whatever the ellipsoids carry afterwards comes from their own
    // entries and not from a shift record.
    const sGeodeticSetup setup = EngineSetup(harn, paris, 0, 0);
    CDatumTrafo engine(&setup, 0, 1);
    ASSERT_EQ(engine.GetShiftState(), 2);
    EXPECT_TRUE(engine.HasDatumGridKind3(0));
    EXPECT_FALSE(engine.HasDatumGridKind3(1));
    // Index 0 was passed as the engine's target, which makes the survey ellipsoid the target of
    // the shift.
    const CEllipsoid& survey = *engine.GetDatumShift()->GetTargetEllipsoid();
    const CEllipsoid& other = *engine.GetDatumShift()->GetSourceEllipsoid();
    ASSERT_NE(survey.harnGrid, nullptr);
    EXPECT_EQ(survey.harnGrid->Status(), 3);
    EXPECT_EQ(survey.GetPrimeMeridian(), nullptr);
    ASSERT_NE(other.GetPrimeMeridian(), nullptr);
    EXPECT_STREQ(other.GetPrimeMeridian()->GetName(), "Paris");
    EXPECT_DOUBLE_EQ(other.GetPrimeMeridian()->GetLongitude(), 2.33722917 * kDeg);
    EXPECT_EQ(other.harnGrid, nullptr);
}

TEST(AttachPrimeMeridian, OnlyMeridianDefinitionsAttach)
{
    const auto ellipsoid = std::make_shared<CEllipsoid>(kGrs80);
    // A bare number may belong to something else, such as a grid shift, or to no known meridian.
    // Both return 0 and leave the ellipsoid without one.
    EXPECT_EQ(AttachPrimeMeridian(53, *ellipsoid), 0) << "an OSTN definition";
    EXPECT_EQ(AttachPrimeMeridian(8999, *ellipsoid), 0);
    EXPECT_EQ(ellipsoid->GetPrimeMeridian(), nullptr);
    sDatumEllipsoid rome = kGrs80;
    Vek::classicgeo::SetDatumGrid(rome, 8906, 8900);
    // This call takes the id from the datum entry prepared by SetDatumGrid instead of a bare
    // number, and returns 1 once the meridian is attached.
    EXPECT_EQ(AttachPrimeMeridian(rome, *ellipsoid), 1);
    ASSERT_NE(ellipsoid->GetPrimeMeridian(), nullptr);
    EXPECT_DOUBLE_EQ(ellipsoid->GetPrimeMeridian()->GetLongitude(), 12.452333333333332 * kDeg);
}

TEST(OSTNShift, ShiftIdSelectsTheEditionAndItsFiles)
{
    // One row per shift id. Two ids lead to each edition: 53 and 1039 to state 1, 55 and 7708 to
    // state 2. The unknown 54 gives false, state 0 and empty names.
    struct Case
    {
        int shiftId;
        int state;
        const char* east;
        const char* north;
    };
    for (const Case& c :
         {Case{53, 1, "OSTN02E.BIN", "OSTN02N.BIN"}, Case{1039, 1, "OSTN02E.BIN", "OSTN02N.BIN"},
          Case{55, 2, "OSTN15E.BIN", "OSTN15N.BIN"}, Case{7708, 2, "OSTN15E.BIN", "OSTN15N.BIN"},
          Case{54, 0, "", ""}})
    {
        // A new shift for each row, so the state and names seen cannot be left over from the
        // previous id.
        COSTNShift shift;
        EXPECT_EQ(shift.SetTransformationCode(c.shiftId), c.state != 0) << c.shiftId;
        EXPECT_EQ(shift.GetMethodState(), c.state) << c.shiftId;
        EXPECT_STREQ(shift.GetEastFileName(), c.east);
        EXPECT_STREQ(shift.GetNorthFileName(), c.north);
    }
}
} // namespace
