// Coordinate-system handles: the defaults of an empty handle, the texts, units, kinds, codes and
// comparisons of a definition, grid quantities, and the UTM zone functions.
#include "transform/CrsHandle.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;

// One EPSG database serves the whole suite: it is created before the first test and deleted after
// the last, and each handle made by Handle is built against it.
class CrsHandleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static CrsHandle Handle(const std::string& text) { return CrsHandle(MakeWktCrs(db, text)); }
    static Vek::geo2::EpsgDatabase* db;
};
Vek::geo2::EpsgDatabase* CrsHandleTest::db = nullptr;

// The unit carries its own authority code, 9003, inside the datum. The tests insert this text into
// a system as a further child.
const std::string vdatum_text = R"(VDATUM["Mean Sea Level",UNIT["US survey foot",0.304800609601219,)"
                                R"(AUTHORITY["EPSG","9003"]]])";
const std::string shift_step = R"(PARAM_MT["position_vector",PARAMETER["dx",1]])";

// WGS 84 with a height datum, a horizontal and a vertical transformation after it.
std::string WithVdatumAndTransforms()
{
    // Inserting before the last character, the closing bracket, makes the height datum a child of
    // the GEOGCS instead of a sibling after it.
    std::string system = wgs84_geographic;
    system.insert(system.size() - 1, "," + vdatum_text);
    const std::string other = R"(GEOGCS["Other",DATUM["D",SPHEROID["S",6378388,297]],PRIMEM["Greenwich",0],)"
                              R"(UNIT["degree",0.0174532925199433]])";
    // The transformations follow the system as siblings. "away" joins two GEOGCS and counts as
    // horizontal, while "heights" joins two VERT_CS, which is what lets the texts below tell them
    // apart.
    return system + R"(,TRANSFORM["away",)" + other + "," + wgs84_geographic + "," + shift_step + "]" +
           R"(,TRANSFORM["heights",VERT_CS["h",VERT_DATUM["MSL",2005]],VERT_CS["d",VERT_DATUM["LAT",2005]],)" +
           shift_step + "]";
}

TEST_F(CrsHandleTest, AnEmptyHandleAnswersTheFixedDefaults)
{
    const CrsHandle empty;
    const CrsHandle utm = Handle(wgs84_utm(31));
    for (const std::string& text :
         {empty.Text(), empty.Name(), empty.SystemWkt(), empty.VerticalDatumName(), empty.VerticalDatumWkt(),
          empty.TransformationWkt(), empty.HorizontalTransformationWkt(), empty.WktWithTransformations(),
          empty.FullWkt(), empty.BaseGeographicWkt(), empty.BaseGeographicName(), empty.CanonicalWkt(),
          empty.VerticalWkt(), empty.HorizontalUnitName(), empty.VerticalUnitAbbreviation()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(empty.HorizontalFactor(), 1.0);
    EXPECT_EQ(empty.VerticalFactor(), 1.0);
    EXPECT_EQ(empty.HorizontalUnit().factor, 1.0);
    EXPECT_EQ(empty.HorizontalUnit().name, "");
    EXPECT_EQ(empty.VerticalUnit().kind, 0);
    // An empty handle equals nothing, not even itself: EqualsHorizontal(empty) is false too. Code
    // that compares handles cannot use equality to detect two empty ones.
    for (const bool test :
         {empty.HasVerticalFactor(), empty.HasVerticalUnitAbbreviation(), empty.IsValid(),
          empty.IsGeographic(), empty.IsProjected(), empty.IsCompound(), empty.IsEngineering(),
          empty.IsPolarStereographic(), empty.IsWgs84(), empty.Equals(utm, false), utm.Equals(empty, false),
          empty.EqualsHorizontal(empty), empty.EqualsVertical(utm, true)})
        EXPECT_FALSE(test);
    EXPECT_EQ(empty.Code(), 0);
    EXPECT_EQ(empty.BestCode(), 0);
    EXPECT_EQ(empty.Codes(), nullptr);
    EXPECT_EQ(empty.Convergence(3.0, 52.0), 0.0);
    // The starting values are ones no answer would give, so finding 7.0, and -7 further down,
    // proves that a failed call leaves the caller's variables alone.
    double k1 = 7.0;
    double k2 = 7.0;
    EXPECT_FALSE(empty.ScaleFactors(3.0, 52.0, k1, k2));
    EXPECT_EQ(k1, 7.0);
    int32_t zone = -7;
    int32_t hemisphere = -7;
    EXPECT_FALSE(empty.UtmZone(&zone, &hemisphere));
    EXPECT_EQ(zone, -7);
    EXPECT_EQ(UtmCrsCodeForPosition(*db, empty, 3.0, 52.0), 0);
}

TEST_F(CrsHandleTest, TextsJoinTheSystemItsHeightDatumAndItsTransformations)
{
    // The texts are read from the tree, whether or not a coordinate manager can be built from it.
    const CrsHandle handle = Handle(WithVdatumAndTransforms());
    ASSERT_NE(handle.Definition()->Tree(), nullptr);
    const std::string system = handle.SystemWkt();
    const std::string vdatum = handle.VerticalDatumWkt();
    const std::string all = handle.TransformationWkt();
    const std::string horizontal = handle.HorizontalTransformationWkt();
    ASSERT_TRUE(system.starts_with("GEOGCS[\"WGS 84\"")) << system;
    EXPECT_TRUE(vdatum.starts_with("VDATUM[\"Mean Sea Level\"")) << vdatum;
    EXPECT_EQ(handle.VerticalDatumName(), "Mean Sea Level");
    EXPECT_TRUE(all.starts_with("TRANSFORM[\"away\"")) << all;
    EXPECT_NE(all.find(",TRANSFORM[\"heights\""), std::string::npos) << all;
    EXPECT_TRUE(horizontal.starts_with("TRANSFORM[\"away\"")) << horizontal;
    EXPECT_EQ(horizontal.find("heights"), std::string::npos) << horizontal;

    // The height datum follows the system without a comma, while the transformations are set off
    // by one. The exact joins are compared, so a changed separator fails here.
    EXPECT_EQ(handle.FullWkt(), system + vdatum + "," + all);
    EXPECT_EQ(handle.WktWithTransformations(), system + "," + all);
    // The base geographic text takes along the horizontal transformation and leaves out the one
    // between heights.
    EXPECT_EQ(handle.BaseGeographicWkt(), system + "," + horizontal);
    EXPECT_EQ(handle.BaseGeographicName(), "WGS 84");

    const CrsHandle utm = Handle(wgs84_utm(31));
    // Without a height datum or transformations the full text is the system's alone, with no
    // trailing comma.
    EXPECT_EQ(utm.FullWkt(), utm.SystemWkt());
    EXPECT_EQ(utm.VerticalDatumWkt(), "");
    EXPECT_TRUE(utm.BaseGeographicWkt().starts_with("GEOGCS[\"WGS 84\"")) << utm.BaseGeographicWkt();
    EXPECT_EQ(utm.BaseGeographicWkt().find("PROJCS"), std::string::npos);
}

TEST_F(CrsHandleTest, UnitsAreNamedTheAmericanWayAndHeightUnitsAbbreviatedByCode)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    EXPECT_EQ(utm.HorizontalUnit().name, "meter");
    EXPECT_EQ(utm.HorizontalUnitName(), "meter");
    EXPECT_EQ(utm.HorizontalFactor(), 1.0);

    std::string errors;
    // The raw string needs the delimiter x because the name ends in a parenthesis followed by a
    // quote, which would end a plain raw string early. The vertical part is taken from the dataset
    // by its code 6360.
    const CrsHandle heights = Handle(R"x(COMPD_CS["WGS 84 + NAVD88 height (ftUS)",)x" + wgs84_geographic +
                                     "," + db->GetCrsWkt(6360, false, 1, errors) + "]");
    ASSERT_TRUE(heights.IsValid()) << heights.Definition()->Error();
    EXPECT_EQ(heights.VerticalUnit().authority.code, 9003);
    // This makes the abbreviation check below meaningful: the unit's alias is not "USft", so that
    // text has to be derived from code 9003.
    EXPECT_NE(heights.VerticalUnit().alias, "USft") << heights.VerticalUnit().alias;
    EXPECT_TRUE(heights.IsCompound());
    EXPECT_EQ(heights.VerticalUnitAbbreviation(), "USft");
    EXPECT_TRUE(heights.HasVerticalUnitAbbreviation());
    EXPECT_TRUE(heights.HasVerticalFactor());
    EXPECT_NEAR(heights.VerticalFactor(), 0.304800609601219, 1e-15);
}

TEST_F(CrsHandleTest, KindsAndCodesOfIdentifiedSystems)
{
    // The UTM row shows that IsWgs84 asks about the geographic system itself: a projection based
    // on WGS 84 answers false.
    const struct
    {
        const char* label;
        std::string text;
        int64_t code;
        int32_t best;
        bool projected;
        bool wgs84;
    } rows[] = {
        {"UTM 31 north", wgs84_utm(31), 32631, 32631, true, false},
        {"WGS 84", wgs84_geographic, 4326, 4326, false, true},
        {"ED50 with its shift", ed50_towgs84, 4230, 4230, false, false},
    };
    for (const auto& row : rows)
    {
        const CrsHandle handle = Handle(row.text);
        EXPECT_TRUE(handle.IsValid()) << row.label;
        EXPECT_EQ(handle.Code(), row.code) << row.label;
        EXPECT_EQ(handle.BestCode(), row.best) << row.label;
        ASSERT_NE(handle.Codes(), nullptr) << row.label;
        EXPECT_EQ(handle.IsProjected(), row.projected) << row.label;
        EXPECT_EQ(handle.IsGeographic(), !row.projected) << row.label;
        EXPECT_EQ(handle.IsWgs84(), row.wgs84) << row.label;
        EXPECT_FALSE(handle.IsCompound()) << row.label;
        EXPECT_FALSE(handle.IsPolarStereographic()) << row.label;
    }
    // The empty system is a definition, but not a valid one for a caller.
    const CrsHandle none = Handle("");
    // A handle made from empty text has a definition and reports a code of its own, unlike a
    // default handle, whose code is 0. Both are invalid.
    EXPECT_EQ(none.Code(), WktCrs::kEmptySystemCode);
    EXPECT_FALSE(none.IsValid());
}

TEST_F(CrsHandleTest, IdentifiedSystemsCompareByTheirHorizontalCodes)
{
    std::string stated = wgs84_utm(31);
    // One side states its code and the other leaves it to identification, and the two must still
    // match.
    stated.insert(stated.size() - 1, R"(,AUTHORITY["EPSG","32631"])");
    std::string renamed = wgs84_utm(31);
    // The name is 21 characters long. Code 32631 is still recognised under the new name, so even
    // the strict comparison ignores what a system is called.
    renamed.replace(renamed.find("WGS 84 / UTM zone 31N"), 21, "My zone");
    const CrsHandle utm = Handle(wgs84_utm(31));
    EXPECT_TRUE(utm.EqualsHorizontal(Handle(stated)));
    EXPECT_TRUE(utm.Equals(Handle(renamed), true));
    EXPECT_FALSE(utm.EqualsHorizontal(Handle(wgs84_utm(32))));
    EXPECT_FALSE(utm.EqualsHorizontal(Handle(wgs84_geographic)));
}

TEST_F(CrsHandleTest, VerticalComparisonIsLooseAboutAMissingHeightDatum)
{
    std::string withDatum = wgs84_geographic;
    withDatum.insert(withDatum.size() - 1, "," + vdatum_text);
    std::string otherDatum = withDatum;
    // Just the datum's name changes, both being 14 characters or more of plain text with the same
    // unit, so the name alone must make the two datums differ.
    otherDatum.replace(otherDatum.find("Mean Sea Level"), 14, "Lowest Astronomical Tide");
    const CrsHandle plain = Handle(wgs84_geographic);
    const CrsHandle datum = Handle(withDatum);
    const CrsHandle other = Handle(otherDatum);
    const struct
    {
        const char* label;
        const CrsHandle& a;
        const CrsHandle& b;
        bool strict;
        bool loose;
    } rows[] = {
        {"both without a height datum", plain, plain, true, true},
        {"one without", plain, datum, false, true},
        {"the same datum", datum, datum, true, true},
        {"two datums", datum, other, false, false},
    };
    // A missing height datum matches any of these datums in the loose comparison but not in the
    // strict one; two different datums fail both. The loose result is also checked with the sides
    // swapped.
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.a.EqualsVertical(row.b, true), row.strict) << row.label;
        EXPECT_EQ(row.a.EqualsVertical(row.b, false), row.loose) << row.label;
        EXPECT_EQ(row.b.EqualsVertical(row.a, false), row.loose) << row.label;
    }
}

TEST_F(CrsHandleTest, GridQuantitiesOfAProjectedSystem)
{
    const CrsHandle utm = Handle(wgs84_utm(31));
    double k1 = 0.0;
    double k2 = 0.0;
    // Zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees. There the scale is UTM's
    // 0.9996 in both directions and the convergence is zero.
    ASSERT_TRUE(utm.ScaleFactors(3.0, 52.0, k1, k2));
    EXPECT_NEAR(k1, 0.9996, 1e-9);
    EXPECT_NEAR(k2, 0.9996, 1e-9);
    EXPECT_NEAR(utm.Convergence(3.0, 52.0), 0.0, 1e-12);
    // Three degrees east of the central meridian: about 3 sin(52°) degrees.
    const double convergence = utm.Convergence(6.0, 52.0);
    // Positions go in as degrees and the convergence comes out in radians: 3 * sin(52°) is about
    // 2.364 degrees, or 0.0413 radians. The formula is an approximation, hence the wide tolerance,
    // and the sign is left open.
    EXPECT_NEAR(std::abs(convergence), 3.0 * std::sin(52.0 * M_PI / 180.0) * M_PI / 180.0, 2e-4);
    EXPECT_EQ(Handle(wgs84_geographic).Convergence(6.0, 52.0), 0.0);
}

TEST_F(CrsHandleTest, TheZoneIsReadFromTheSystemsName)
{
    // The number needs a letter after it: N gives hemisphere 1, S gives 0, and another letter such
    // as x gives -1 with the zone still read. "zone_31" lacks the letter and fails, and
    // 99999999999 fails because it does not fit into 32 bits.
    const struct
    {
        const char* name;
        bool read;
        int32_t zone;
        int32_t hemisphere;
    } rows[] = {
        {"WGS_84_UTM_zone_1N", true, 1, 1},
        {"My Zone 33S", true, 33, 0},
        {"WGS 84 / UTM zone 31N", true, 31, 1},
        {"zone_12x", true, 12, -1},
        {"UTM_17N", true, 17, 1},
        {"Zone_north", false, 0, 0},
        {"zone_31", false, 0, 0},
        {"zone", false, 0, 0},
        {"UTM", false, 0, 0},
        {"UTM_", false, 0, 0},
        {"A", false, 0, 0},
        {"zone_99999999999N", false, 0, 0},
    };
    for (const auto& row : rows)
    {
        std::string text = wgs84_utm(31);
        // The projection's parameters stay those of zone 31, so a result such as 33 can come from
        // nothing but the name.
        text.replace(text.find("WGS 84 / UTM zone 31N"), 21, row.name);
        const CrsHandle handle = Handle(text);
        ASSERT_EQ(handle.Name(), row.name);
        int32_t zone = -7;
        int32_t hemisphere = -7;
        EXPECT_EQ(handle.UtmZone(&zone, &hemisphere), row.read) << row.name;
        EXPECT_EQ(zone, row.read ? row.zone : -7) << row.name;
        EXPECT_EQ(hemisphere, row.read ? row.hemisphere : -7) << row.name;
        // The zone pointer is required: without it the call fails even for a name that can be
        // read.
        EXPECT_FALSE(handle.UtmZone(nullptr, &hemisphere)) << row.name;
    }
}

TEST(UtmZoneOfLongitude, ZonesRunFromTheAntimeridianWestToEast)
{
    // Longitudes wrap by full turns, so 726 counts as 6 and gives 32. On a boundary the zone
    // farther from Greenwich is taken: 6.0 gives 32, but -6.0 gives 29 and -174.0 gives 1. Both
    // 180 and -180 give 1.
    const struct
    {
        double longitude;
        int32_t zone;
    } rows[] = {
        {0.0, 31},    {3.0, 31},   {5.99, 31},  {6.0, 32},   {-0.5, 30},  {-5.5, 30},
        {-6.0, 29},   {179.9, 60}, {-180.0, 1}, {180.0, 1},  {-179.5, 1}, {360.5, 31},
        {-360.5, 30}, {726.0, 32}, {-174.0, 1}, {-173.5, 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UtmZoneOfLongitude(row.longitude), row.zone) << row.longitude;
    // Zones run from 1 to 60, which leaves 0 free to report a longitude that is not finite.
    EXPECT_EQ(UtmZoneOfLongitude(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(UtmZoneOfLongitude(std::numeric_limits<double>::infinity()), 0);
}

TEST_F(CrsHandleTest, TheUtmCodeOfAPositionTakesTheHemisphereFromTheLatitude)
{
    const CrsHandle wgs84 = Handle(wgs84_geographic);
    const CrsHandle ed50 = Handle(ed50_towgs84);
    // The code is a base plus the zone: 32600 north and 32700 south for WGS 84, 23000 for ED50.
    // Longitude 151.2 lies in zone 56, so the southern row gives 32756. The equator counts as
    // south.
    const struct
    {
        const char* label;
        const CrsHandle& handle;
        double longitude;
        double latitude;
        int64_t code;
    } rows[] = {
        {"north", wgs84, 3.0, 52.0, 32631},
        {"on the equator", wgs84, 3.0, 0.0, 32731},
        {"south", wgs84, 151.2, -33.9, 32756},
        {"west", wgs84, -70.6, -33.4, 32719},
        {"ED50 has its own zones", ed50, 3.0, 52.0, 23031},
        {"ED50 has no southern zones: WGS 84's", ed50, 3.0, -10.0, 32731},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UtmCrsCodeForPosition(*db, row.handle, row.longitude, row.latitude), row.code) << row.label;
    // A projected handle gets 4326 instead of a zone's code, and the empty system gets 0.
    EXPECT_EQ(UtmCrsCodeForPosition(*db, Handle(wgs84_utm(31)), 3.0, 52.0), 4326);
    EXPECT_EQ(UtmCrsCodeForPosition(*db, Handle(""), 3.0, 52.0), 0);
    EXPECT_EQ(UtmZoneDescription(31, 0.0), "31S");
    // Any latitude above zero is north, however small, which agrees with the choice of code on the
    // equator.
    EXPECT_EQ(UtmZoneDescription(31, 1e-9), "31N");
}
} // namespace
