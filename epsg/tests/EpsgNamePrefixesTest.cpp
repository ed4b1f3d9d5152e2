/*
 * Checks how the name prefix mode of an EpsgDatabase shapes the names it hands out. The mode
 * belongs to one database object: setting it selects a group of prefixes and an export style, and
 * GetCrsWkt writes its names with them. A PlainNames scope takes the prefixes away for one thread
 * and one database until its block ends, without changing the stored mode. The last test passes
 * coordinate-system descriptions on to GetAxesWkt, which turns them into AXIS text and a unit
 * code.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

#include <thread>

namespace
{
using Vek::geo2::EpsgDatabase;
using Vek::geo2::fixtures::ProjDataset;

TEST(EpsgNamePrefixes, ModesSetPrefixesAndStyle)
{
    struct Row
    {
        int32_t mode;
        const char* geographic;
        const char* projected;
        const char* datum;
        int32_t style;
    };
    // Each row follows the one before: mode 3 keeps what mode 2 set.
    const Row rows[] = {
        {1, "WG_", "WP_", "WD_", 0}, {2, "GCS_", "", "D_", 4}, {3, "GCS_", "", "D_", 4}, {0, "", "", "", 0}};
    // Prefixes and style come from the mode alone, so an empty path will do here; a new database
    // starts in mode 0.
    EpsgDatabase db("");
    EXPECT_EQ(db.NamePrefixMode(), 0);
    EXPECT_EQ(db.Prefixes().geographic, "");
    for (const Row& row : rows)
    {
        db.SetNamePrefixMode(row.mode);
        EXPECT_EQ(db.NamePrefixMode(), row.mode);
        EXPECT_EQ(db.Prefixes().geographic, row.geographic) << row.mode;
        EXPECT_EQ(db.Prefixes().projected, row.projected) << row.mode;
        EXPECT_EQ(db.Prefixes().datum, row.datum) << row.mode;
        EXPECT_EQ(db.ExportNameStyle(), row.style) << row.mode;
    }
    db.SetNamePrefixMode(1);
    EXPECT_EQ(db.Prefixes().vertical, "WV_");
    EXPECT_EQ(db.Prefixes().compound, "WC_");
}

TEST(EpsgNamePrefixes, PlainNamesHoldOnlyForTheirThreadAndDataset)
{
    EpsgDatabase db(ProjDataset());
    EpsgDatabase other(ProjDataset());
    db.SetNamePrefixMode(2);
    // Both databases share dataset and mode, so their texts are equal until a scope makes a
    // difference.
    other.SetNamePrefixMode(2);
    std::string errors;
    const std::string prefixed = db.GetCrsWkt(4326, false, 1, errors);
    ASSERT_NE(prefixed.find(R"(GEOGCS["GCS_)"), std::string::npos) << prefixed;
    std::string plain;
    std::string elsewhere;
    {
        const EpsgDatabase::PlainNames scope(db);
        plain = db.GetCrsWkt(4326, false, 1, errors);
        // Joining at once keeps the other thread's call inside the scope's lifetime and leaves the
        // shared errors string to one thread at a time.
        std::thread([&] { elsewhere = db.GetCrsWkt(4326, false, 1, errors); }).join();
        EXPECT_EQ(other.GetCrsWkt(4326, false, 1, errors), prefixed) << "another dataset keeps its mode";
        EXPECT_EQ(db.NamePrefixMode(), 2);
    }
    EXPECT_EQ(plain.find("GCS_"), std::string::npos) << plain;
    EXPECT_EQ(elsewhere, prefixed) << "another thread keeps the mode";
    EXPECT_EQ(db.GetCrsWkt(4326, false, 1, errors), prefixed) << "the mode holds again once the scope ends";
    db.SetNamePrefixMode(0);
    EXPECT_EQ(db.GetCrsWkt(4326, false, 1, errors), plain) << "the names of mode 0";
}

TEST(EpsgNamePrefixes, CoordinateSystemDescriptionsReadAsAxes)
{
    EpsgDatabase db(ProjDataset());
    Vek::geo2::epsg_code unit = 0;
    std::string errors;
    EXPECT_EQ(db.GetAxesWkt(db.GetCoordinateSystemName(4400), unit, errors),
              "AXIS[\"easting\",EAST],AXIS[\"northing\",NORTH],");
    EXPECT_EQ(unit, 9001);
    // Cleared so that the 9001 expected below has to come from the second call.
    unit = 0;
    // A name of two words gives its first only.
    EXPECT_EQ(db.GetAxesWkt(db.GetCoordinateSystemName(6499), unit, errors), "AXIS[\"gravity-related\",UP],");
    EXPECT_EQ(unit, 9001);
    EXPECT_EQ(db.GetCoordinateSystemName(1), "");
}
} // namespace
