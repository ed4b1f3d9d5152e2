/*
 * Covers opening a dataset, error texts, the generic query layer and the single-record lookups
 * built on it. Lookups signal failure by false, 0 or an empty text, and LastError tells a failed
 * statement from a plain miss. Units, ellipsoids and meridians are checked after conversion to
 * metres and radians. Most tests read a small edge-case dataset of their own; a few use a database
 * with an empty path to reach code that needs no data.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>
#include <numbers>
#include <sqlite3.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using Vek::TestSupport::TempFolder;

// Radians in one degree.
constexpr double kDegree = std::numbers::pi / 180.0;

// The folder is declared before the database because the dataset has to be written before it can
// be opened.
class EpsgEdgeCases : public ::testing::Test
{
protected:
    TempFolder folder;
    EpsgDatabase db{Vek::geo2::fixtures::MakeEdgeCaseDataset(folder)};
};

TEST(EpsgDatabaseOpen, AnEmptyPathOpensNothingAndRecordsNothing)
{
    // An empty path counts as no dataset rather than as a failure: queries answer with their
    // defaults and no error is recorded, unlike the missing file below.
    EpsgDatabase db("");
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.CachesLoaded());
    EXPECT_EQ(db.LastError(), "");
    EXPECT_FALSE(db.IsGeographicCrs(4326));
    EXPECT_EQ(db.GetCrsName(4326), "");
    std::string version = "unchanged";
    EXPECT_EQ(db.GetVersion(version), 0.0);
    // The text is left alone on failure, so a caller must go by the returned 0.
    EXPECT_EQ(version, "unchanged");
}

TEST(EpsgDatabaseOpen, AMissingFileIsRecordedAsCantOpen)
{
    TempFolder folder;
    // The folder exists but the file does not. Opening must fail and not create an empty database
    // there.
    EpsgDatabase db(folder / "missing.db");
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.CachesLoaded());
    EXPECT_EQ(db.LastError(), "SQLITE_CANTOPEN");
    Vek::geo2::unit_of_measure unit;
    EXPECT_FALSE(db.GetUnit(9001, unit));
    EXPECT_EQ(unit.authority.name, "EPSG");
    EXPECT_EQ(unit.authority.code, 0);
    Vek::geo2::area_of_use_degrees area;
    EXPECT_FALSE(db.GetAreaOfUse(1262, area));
}

TEST(EpsgDatabaseOpen, TheDatasetIsNeverWritten)
{
    TempFolder folder;
    EpsgDatabase db(Vek::geo2::fixtures::MakeEdgeCaseDataset(folder));
    ASSERT_TRUE(db.IsOpen());
    // The statement goes straight to the SQLite handle, past the class's own methods, so the
    // connection itself has to refuse the write.
    EXPECT_NE(sqlite3_exec(db.Handle(), "DELETE FROM epsg_area;", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(EpsgDatabaseErrors, ResultCodeNames)
{
    // The names run up to 25 and resume at 100 and 101; 1000 is a code outside SQLite's own. 266
    // is an extended code, 256 + 10, and is not reduced to its primary code 10.
    const std::pair<int, const char*> rows[] = {
        {0, "SQLITE_OK"},      {14, "SQLITE_CANTOPEN"}, {25, "SQLITE_RANGE"}, {26, "UNKNOWN_ERROR"},
        {99, "UNKNOWN_ERROR"}, {100, "SQLITE_ROW"},     {101, "SQLITE_DONE"}, {1000, "FILE_ERROR"},
        {-1, "UNKNOWN_ERROR"}, {266, "UNKNOWN_ERROR"}};
    for (const auto& [code, name] : rows)
        EXPECT_EQ(EpsgDatabase::ResultCodeName(code), name) << code;
}

TEST(EpsgDatabaseErrors, SetErrorJoinsOnlyThePartsGiven)
{
    EpsgDatabase db("");
    db.SetError(14, nullptr, "");
    EXPECT_EQ(db.LastError(), "SQLITE_CANTOPEN");
    // sqlite3_mprintf allocates the message, which has to be released with sqlite3_free. The test
    // keeps no pointer to it, so that falls to SetError. The new text replaces the earlier one.
    db.SetError(1, sqlite3_mprintf("no such table"), "loading units");
    EXPECT_EQ(db.LastError(), "SQLITE_ERROR : no such table : loading units");
    db.SetError(1, nullptr, "context");
    EXPECT_EQ(db.LastError(), "SQLITE_ERROR : context");
}

TEST(EpsgDatabaseConstruction, TheTransformationMethodSetsAreTheSameAfterASecondObject)
{
    // The method sets are static and shared by both objects, so constructing the second must not
    // change their sizes.
    EpsgDatabase first("");
    EpsgDatabase second("");
    EXPECT_EQ(EpsgDatabase::s_transformationMethodCodes.size(), 19u);
    EXPECT_EQ(EpsgDatabase::s_transformationAndGridMethodCodes.size(), 22u);
    EXPECT_EQ(EpsgDatabase::GetSupportedMethodCodes(), EpsgDatabase::s_transformationAndGridMethodCodes);
}

TEST(EpsgDatabaseText, CollapseRepeatedCharacter)
{
    // Each run shrinks to one character, also at the start of the text.
    const std::pair<const char*, const char*> rows[] = {
        {"a//b///c", "a/b/c"}, {"//a", "/a"}, {"", ""}, {"abc", "abc"}};
    for (const auto& [in, out] : rows)
    {
        std::string text = in;
        Vek::geo2::CollapseRepeatedCharacter(text, '/');
        EXPECT_EQ(text, out) << in;
    }
}

TEST_F(EpsgEdgeCases, QueryLayerGivesZeroForKeyZeroAndForAmbiguousRows)
{
    const char* table = "epsg_coordinatereferencesystem";
    EXPECT_EQ(db.QueryInt("coord_ref_sys_code", 4326, "area_of_use_code", table), 1262);
    // Key 0 means that there is no code, and it gives 0 like a row that is not found.
    EXPECT_EQ(db.QueryInt("coord_ref_sys_code", 0, "area_of_use_code", table), 0);
    EXPECT_EQ(db.QueryInt("coord_ref_sys_code", 9707, "area_of_use_code", table), 0);
    EXPECT_EQ(db.QueryText("coord_ref_sys_code", 9707, "coord_ref_sys_name", table), "");
    EXPECT_EQ(db.QueryText("coord_ref_sys_code", 4326, "coord_ref_sys_kind", table), "geographic 2D");
    // Several systems have 4326 as their source. The single-value query gives 0 instead of picking
    // one, and the list query below returns them.
    EXPECT_EQ(db.QueryInt("source_geogcrs_code", 4326, "coord_ref_sys_code", table), 0);
    EXPECT_EQ(db.QueryIntList("source_geogcrs_code", 4326, "coord_ref_sys_code", table),
              (std::vector<epsg_code>{32631, 32632, 2222}));
    // The extra condition is added to the key and can narrow the match to one row.
    EXPECT_EQ(db.QueryInt("coord_ref_sys_code", 32631, "source_geogcrs_code", table,
                          "coord_ref_sys_kind='projected'"),
              4326);
    EXPECT_EQ(db.LastError(), "");
    // A broken statement returns the same 0 as a miss, so only LastError tells them apart. The
    // misses above left it empty.
    EXPECT_EQ(db.QueryInt("coord_ref_sys_code", 4326, "no_such_column", table), 0);
    EXPECT_EQ(db.LastError(), "SQLITE_ERROR");
}

TEST_F(EpsgEdgeCases, ANullColumnReadsAsEmptyText)
{
    // SQLite hands back a null pointer for a NULL text column, which must not reach a std::string.
    // The caches having loaded shows that the row with the NULLs did not stop them.
    EXPECT_TRUE(db.CachesLoaded());
    EXPECT_EQ(db.GetCrsName(9708), "");
    EXPECT_EQ(db.GetCrsKind(9708), "");
    EXPECT_EQ(db.GetCrsName(0), "");
}

TEST_F(EpsgEdgeCases, UnitFactors)
{
    // Lengths are in metres and angles in radians, so a grad is pi / 200. Sexagesimal 9110 has the
    // factor 1 because its digits hold degrees, minutes and seconds, which a multiplication cannot
    // convert.
    const std::pair<epsg_code, double> rows[] = {
        {9001, 1.0}, {9002, 0.3048}, {9030, 1.0}, {9105, std::numbers::pi / 200}, {9110, 1.0}};
    for (const auto& [code, factor] : rows)
    {
        Vek::geo2::unit_of_measure unit;
        ASSERT_TRUE(db.GetUnit(code, unit)) << code;
        EXPECT_NEAR(unit.factor, factor, 1e-15) << code;
        EXPECT_EQ(unit.authority.name, "EPSG");
        EXPECT_EQ(unit.authority.code, code);
    }
    // Units are found by their normalised names, as every name of the dataset.
    EXPECT_EQ(db.FindCodeByName(db.UnitCodesByName(), "sexagesimal DMS"), 9110);
    EXPECT_EQ(db.FindCodeByName(db.UnitCodesByName(), "nautical mile"), 9030);
    // The 1 must be gone afterwards: these calls replace the list, while GetMethodParameterCodes
    // appends. Unit 9110 is not among the angle units although GetUnit finds it.
    std::vector<epsg_code> codes{1};
    ASSERT_TRUE(db.GetAngleUnitCodes(codes));
    EXPECT_EQ(codes, (std::vector<epsg_code>{9102, 9105, 9101}));
    ASSERT_TRUE(db.GetLengthUnitCodes(codes));
    EXPECT_EQ(codes, (std::vector<epsg_code>{9002, 9001, 9030}));
}

TEST_F(EpsgEdgeCases, EllipsoidsFromFlatteningFromAxesAndInFeet)
{
    Vek::geo2::datum_ellipsoid ellipsoid;
    ASSERT_TRUE(db.GetEllipsoid(7030, "", ellipsoid));
    EXPECT_EQ(ellipsoid.name, "WGS 84");
    EXPECT_NEAR(ellipsoid.inverse_flattening(), 298.257223563, 1e-9);
    // With code 0 the ellipsoid is searched by name, without regard to case or to a hyphen in
    // place of a space.
    ASSERT_TRUE(db.GetEllipsoid(0, "SPHERE", ellipsoid));
    EXPECT_EQ(ellipsoid.authority.code, 7035);
    EXPECT_DOUBLE_EQ(ellipsoid.semi_minor_axis, 6371000.0);
    ASSERT_TRUE(db.GetEllipsoid(0, "clarke-1866", ellipsoid));
    // The axes are stored in feet and come back in metres: 20925832.164 x 0.3048 is about
    // 6378193.644.
    EXPECT_NEAR(ellipsoid.semi_major_axis, 20925832.164 * 0.3048, 1e-6);
    EXPECT_NEAR(ellipsoid.semi_minor_axis, 20854892.007 * 0.3048, 1e-6);

    // A failed lookup, by name or by code, must leave the caller's ellipsoid as it was.
    Vek::geo2::datum_ellipsoid untouched("kept", 1.0, 300.0);
    EXPECT_FALSE(db.GetEllipsoid(0, "no such ellipsoid", untouched));
    EXPECT_FALSE(db.GetEllipsoid(7777, "", untouched));
    EXPECT_EQ(untouched.name, "kept");
}

TEST_F(EpsgEdgeCases, PrimeMeridiansInGradsAndSexagesimalDegrees)
{
    // The same meridian is read from two units: 2.33722917 degrees is 2.5969213 grads (times 0.9)
    // and also 2 degrees 20 minutes 14.025 seconds. Both must come out near 0.0407923 radians.
    const double paris = 2.33722917 * kDegree;
    Vek::geo2::datum_meridian meridian;
    ASSERT_TRUE(db.GetPrimeMeridian(8903, "", meridian));
    EXPECT_NEAR(meridian.longitude, paris, 1e-9);
    ASSERT_TRUE(db.GetPrimeMeridian(0, "paris_rgs", meridian));
    EXPECT_EQ(meridian.name, "Paris_RGS");
    EXPECT_EQ(meridian.authority.code, 8914);
    EXPECT_NEAR(meridian.longitude, paris, 1e-9);
}

TEST_F(EpsgEdgeCases, CrsKindsAndNameMaps)
{
    // Keys of the name maps are in lower case with underscores. Geocentric systems have their own
    // map, so the name can lead to 4978 although 4326 is also a WGS 84 system.
    EXPECT_EQ(db.GeocentricCrsCodesByName().at("wgs_84"), 4978);
    EXPECT_TRUE(db.IsGeographicCrs(4979));
    EXPECT_TRUE(db.IsGeographicCrs(4326));
    EXPECT_FALSE(db.IsGeographicCrs(4978));
    EXPECT_TRUE(db.IsProjectedCrs(32631));
    EXPECT_EQ(db.FindCrsCode("WGS 84 (3D)"), 0);
    EXPECT_EQ(db.GeodeticDatumCodesByName().at("test_datum"), 1002);
    EXPECT_EQ(db.VerticalDatumCodesByName().at("mean_sea_level"), 5100);
    EXPECT_EQ(db.MethodCodesByName().at("transverse_mercator"), 9807);
    EXPECT_EQ(db.ConversionMethodCodes().at(16031), 9807);
    EXPECT_EQ(db.LongitudeRotationTargets().at(4807), 4275);
    // The normalised form puts underscores for spaces and the hyphen and writes "of" as OF. The
    // stored spelling stays available in the other map.
    EXPECT_EQ(db.NormalizedParameterNames().at(1040), "Rate_OF_Change_OF_X_Axis_Translation");
    EXPECT_EQ(db.ParameterNames().at(1040), "Rate of change of X-axis translation");
}

TEST_F(EpsgEdgeCases, AreasAcrossTheAntimeridianAndSingleAreaQueries)
{
    Vek::geo2::area_of_use_degrees area;
    ASSERT_TRUE(db.GetAreaOfUse(3398, area));
    // East is stored past 180 so that it stays greater than west: -170 + 360 gives 190.
    EXPECT_EQ(area.east.value(), 190.0);
    EXPECT_EQ(area.west.value(), 170.0);
    EXPECT_EQ(area.authority.code, 3398);
    // Reading one area by code neither loads the others nor puts the one it read into the cache.
    EXPECT_FALSE(db.AreasLoaded());
    EXPECT_TRUE(db.AreaCache().empty());
    ASSERT_TRUE(db.GetAreaOfUse(2060, area));
    EXPECT_EQ(area.name, "Europe - 0'E to 6'E");
    EXPECT_FALSE(db.GetAreaOfUse(4242, area));

    db.LoadAreas();
    EXPECT_TRUE(db.AreasLoaded());
    EXPECT_EQ(db.AreaCache().size(), 10u);
    EXPECT_EQ(db.AreaCache().at(3398).east.value(), 190.0);
}

TEST_F(EpsgEdgeCases, VersionOfTheLatestHistoryRow)
{
    std::string text;
    // The number keeps the first two parts of 9.8.15, and the text carries the full version.
    EXPECT_DOUBLE_EQ(db.GetVersion(text), 9.8);
    EXPECT_EQ(text, "EPSG Geodetic Database v9.8.15, Release Date: 2020-05-15");
}

TEST_F(EpsgEdgeCases, SingleRecordQueries)
{
    EXPECT_EQ(db.GetCrsKind(32631), "projected");
    EXPECT_EQ(db.GetCrsAreaCode(32631), 2060);
    struct Row
    {
        epsg_code crs;
        epsg_code datum;
    };
    // A projected system answers with the datum of its base, a compound one with that of its
    // horizontal part. The ambiguous 9707 and the unknown 12345 both give 0.
    for (const Row& row : {Row{4326, 6326}, Row{32631, 6326}, Row{9706, 6326}, Row{9705, 6326}, Row{9707, 0},
                           Row{5714, 5100}, Row{12345, 0}})
        EXPECT_EQ(db.GetDatumCode(row.crs), row.datum) << row.crs;
    EXPECT_EQ(db.GetGeographic2dCrsCode(4326, "geographic 2D"), 4326);
    EXPECT_EQ(db.GetGeographic2dCrsCode(4979, "geographic 3D"), 4326);
    EXPECT_EQ(db.GetGeographic2dCrsCode(4978, "geocentric"), 4326);
    // The kind passed in decides the search, not the code: 4978 gave 4326 as geocentric, and gives
    // 0 under a kind that is not handled.
    EXPECT_EQ(db.GetGeographic2dCrsCode(4978, "engineering"), 0);
    EXPECT_EQ(db.FindGeographic2dCrsCodeOfDatum(6326), 4326);
    EXPECT_EQ(db.GetProjectionConversionCode(32631), 16031);
    EXPECT_EQ(db.GetProjectionConversionCode(32632), 0);
    EXPECT_EQ(db.FindCompoundCrsCode(4326, 5714), 9705);
    EXPECT_EQ(db.FindCompoundCrsCode(4326, 5715), 0);
    EXPECT_EQ(db.GetDatumRealizationEpoch(1001), 2005);
    std::vector<epsg_code> parameters{7};
    EXPECT_TRUE(db.GetMethodParameterCodes(9807, parameters));
    // The 7 stays in front, so a caller that wants just this method's parameters must pass an
    // empty list.
    EXPECT_EQ(parameters, (std::vector<epsg_code>{7, 8801}));
    EXPECT_FALSE(db.GetMethodParameterCodes(1234, parameters));
}

TEST_F(EpsgEdgeCases, VerticalOffsetPrefersTheStatedAccuracyAndReversesTheSign)
{
    epsg_code operation = 1;
    double offset = 0.0;
    ASSERT_TRUE(db.FindVerticalOffset(5714, 5715, operation, offset));
    // A negative code means that the stored operation runs the other way, here from 5715 to 5714,
    // so its offset changes sign: 2.5 feet become -0.762 metres.
    EXPECT_EQ(operation, -5001);
    EXPECT_DOUBLE_EQ(offset, -2.5 * 0.3048);
    // The target may be a compound system, whose vertical part is used. This operation runs
    // forward, so code and offset keep their sign.
    ASSERT_TRUE(db.FindVerticalOffset(5714, 9705, operation, offset));
    EXPECT_EQ(operation, 5002);
    EXPECT_DOUBLE_EQ(offset, 1.5);
    EXPECT_FALSE(db.FindVerticalOffset(4326, 5714, operation, offset));
    // Failure resets the code left by the call before to 0.
    EXPECT_EQ(operation, 0);
}
} // namespace
