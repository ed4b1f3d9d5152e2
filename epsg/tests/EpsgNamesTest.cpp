/*
 * Checks the two directions of name handling: NormalizeName turns a dataset name into an
 * identifier, and the look-ups lead from a name, with or without an export prefix, back to a code.
 * The normalising functions and the method keywords are static and need no dataset. The look-ups
 * run on an edge-case dataset that the fixture writes into a temporary folder. A look-up that
 * finds nothing gives code 0, and an unknown method gives an empty keyword.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;

TEST(EpsgNormalizeName, ModesAndCharacterCleanUp)
{
    struct Row
    {
        const char* name;
        int32_t mode;
        const char* result;
    };
    // Mode 1 gives upper case, 2 lower case and 4 capitalised words with OF in full capitals; 0, 3
    // and 7 keep the case. A run of other characters becomes one underscore, so " / " gives a
    // single one, as do the two bytes of the o-umlaut. One at the end is dropped while one at the
    // start stays, and "+" survives, since CH1903+ must not turn into CH1903.
    const Row rows[] = {
        {"WGS 84 / UTM zone 31N", 2, "wgs_84_utm_zone_31n"},
        {"WGS 84 / UTM zone 31N", 0, "WGS_84_UTM_zone_31N"},
        {"X-axis translation", 1, "X_AXIS_TRANSLATION"},
        {"X-axis translation", 4, "X_Axis_Translation"},
        {"CH1903+", 2, "ch1903+"},
        {"__North__American__", 0, "_North_American"},
        {"Hj\xc3\xb6rsey 1955", 0, "Hj_rsey_1955"},
        {"Rate of change of X-axis translation", 4, "Rate_OF_Change_OF_X_Axis_Translation"},
        {"Scale difference", 4, "Scale_Difference"},
        {"ordinate_1_of_evaluation_point", 4, "Ordinate_1_OF_Evaluation_Point"},
        {"Mixed Case", 3, "Mixed_Case"},
        {"Mixed Case", 7, "Mixed_Case"},
    };
    for (const Row& row : rows)
    {
        std::string name = row.name;
        EXPECT_TRUE(EpsgDatabase::NormalizeName("", name, row.mode)) << row.name;
        EXPECT_EQ(name, row.result) << row.name << " mode " << row.mode;
    }
}

TEST(EpsgNormalizeName, PrefixesAndEmptyNames)
{
    // A name of punctuation alone is not empty, so the call succeeds and leaves just the prefix.
    // An empty name fails and gets no prefix.
    std::string name = "( ) [ ]";
    EXPECT_TRUE(EpsgDatabase::NormalizeName("WG_", name, 2));
    EXPECT_EQ(name, "WG_");
    name.clear();
    EXPECT_FALSE(EpsgDatabase::NormalizeName("WG_", name, 2));
    EXPECT_EQ(name, "");
    EXPECT_EQ(EpsgDatabase::NormalizedName("GCS_", "WGS 84", 0), "GCS_WGS_84");
}

class EpsgNameLookups : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    // The folder has to be declared first: the dataset is written into it before the database
    // opens, and destruction in reverse order ends the database before its folder.
    EpsgDatabase db{Vek::geo2::fixtures::MakeEdgeCaseDataset(folder)};
};

TEST_F(EpsgNameLookups, CrsCodesByNameWithExportPrefixes)
{
    // No prefix mode is set here, yet the prefixes of modes 1 and 2 are both understood.
    const std::pair<const char*, Vek::geo2::epsg_code> rows[] = {{"WGS 84", 4326},
                                                                 {"WG_WGS 84", 4326},
                                                                 {"GCS_WGS_84", 4326},
                                                                 {"D_WGS_84", 4326},
                                                                 {"WP_WGS 84 / UTM zone 31N", 32631},
                                                                 {"wgs_84_utm_zone_31n", 32631},
                                                                 {"MSL height", 5714},
                                                                 {"WC_WGS 84 + MSL height", 9705},
                                                                 {"WGS 84 (geocentric)", 0},
                                                                 {"", 0},
                                                                 {"Unknown", 0}};
    for (const auto& [name, code] : rows)
        EXPECT_EQ(db.FindCrsCode(name), code) << name;
    EXPECT_EQ(db.FindCodeByName(db.GeocentricCrsCodesByName(), "WGS 84 (geocentric)"), 0);
    EXPECT_EQ(db.FindCodeByName(db.GeocentricCrsCodesByName(), "WGS 84"), 4978);
}

TEST_F(EpsgNameLookups, ZoneLookUps)
{
    // An empty unit accepts the system whatever its unit is.
    EXPECT_EQ(db.FindZoneCrsCode("31N", 4326, "UTM", ""), 32631);
    EXPECT_EQ(db.FindZoneCrsCode("31N", 4326, "UTM", "metre"), 32631);
    EXPECT_EQ(db.FindZoneCrsCode("1", 4326, "Test", "ftUS"), 2222);
    EXPECT_EQ(db.FindZoneCrsCode("31N", 4999, "UTM", ""), 0);
    EXPECT_EQ(db.GetCrsName(32631), "WGS 84 / UTM zone 31N");
}

TEST(EpsgNameLookupsClosed, NoConnectionFindsNothing)
{
    EpsgDatabase db("");
    EXPECT_EQ(db.FindCrsCode("WGS 84"), 0);
}

TEST(EpsgMethodKeywords, FixedTable)
{
    const std::pair<Vek::geo2::epsg_code, const char*> rows[] = {
        {9603, "geocentric_translation"},
        {1034, "molodensky_badekas_coordinate_frame"},
        {1063, "molodensky_badekas_position_vector"},
        {9604, "standard_molodensky"},
        {9605, "abridged_molodensky"},
        {9615, "ntv2"},
        {9614, ""},
        {1036, ""},
        {0, ""}};
    for (const auto& [code, keyword] : rows)
        EXPECT_EQ(EpsgDatabase::GetMethodKeyword(code), keyword) << code;
}
} // namespace
