/*
 * Exercises the lookup of areas of use by name, the test of points against an area and the share
 * of one area that another covers, on an edge-case dataset written for the running test. The area
 * cache is the state these calls share: LoadAreas fills it, SetUserDefinedArea puts a box into it
 * and ForgetAreas empties it. Some names are found only after a load, so the order of calls
 * decides the answers, and the last two tests replay a run followed by another on the same open
 * database.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;

class EpsgAreas : public ::testing::Test
{
protected:
    // Must stay above db: members are initialised in order of declaration, and the dataset is
    // written into this folder before the database opens it. Destruction runs the other way, so
    // the database goes before its folder.
    Vek::TestSupport::TempFolder folder;
    EpsgDatabase db{Vek::geo2::fixtures::MakeEdgeCaseDataset(folder)};
    Vek::geo2::area_of_use_degrees area;
};

TEST_F(EpsgAreas, NamesWithQuotesAreBoundNotPasted)
{
    ASSERT_TRUE(db.GetAreaOfUseByName("Europe - 0'E to 6'E", area));
    EXPECT_EQ(area.authority.code, 2060);
    // Pasted into a statement, this text would close the literal and add a condition that is true
    // for every row. Bound as a value it is just a name without an area, and a miss leaves no
    // error.
    EXPECT_FALSE(db.GetAreaOfUseByName("x' OR '1'='1", area));
    EXPECT_EQ(db.LastError(), "");
}

TEST_F(EpsgAreas, NamedAreasAndCountryPrefixesOnceTheAreasAreLoaded)
{
    // World is found without a load, while USA and Texas need the loaded areas.
    EXPECT_FALSE(db.GetAreaOfUseByName("USA", area));
    EXPECT_FALSE(db.GetAreaOfUseByName("Texas", area));
    EXPECT_TRUE(db.GetAreaOfUseByName("World", area));
    db.LoadAreas();
    for (const char* name : {"USA", "CONUS"})
    {
        ASSERT_TRUE(db.GetAreaOfUseByName(name, area)) << name;
        EXPECT_EQ(area.authority.code, 2374) << name;
    }
    ASSERT_TRUE(db.GetAreaOfUseByName("Texas", area));
    EXPECT_EQ(area.authority.code, 1412);
    ASSERT_TRUE(db.GetAreaOfUseByName("Corsica", area));
    // The dataset has no such area, yet the lookup succeeds with code -1. A true result therefore
    // does not promise a code that can be used in further queries.
    EXPECT_EQ(area.authority.code, -1);
    EXPECT_EQ(area.east.value(), 180.0);
}

TEST_F(EpsgAreas, PointsAcrossTheAntimeridian)
{
    struct Row
    {
        const char* area;
        double longitude;
        double latitude;
        bool inside;
    };
    // An interval on plain longitudes that held both -175 and 175 would also hold 160, so area A
    // has to be tested across the 180 degree line. Longitude 200 is passed as it stands, and an
    // unknown area name counts as outside.
    for (const Row& row :
         {Row{"A", -175, 0, true}, Row{"A", 175, 0, true}, Row{"A", 160, 0, false},
          Row{"Far west", 200, 5, true}, Row{"Far west", 200, 20, false}, Row{"Nowhere", 0, 0, false}})
        EXPECT_EQ(db.IsPointInArea(row.area, area, row.longitude, row.latitude), row.inside)
            << row.area << " " << row.longitude;
}

TEST_F(EpsgAreas, OverlapFractions)
{
    struct Row
    {
        Vek::geo2::epsg_code a;
        Vek::geo2::epsg_code b;
        double fraction;
    };
    // The fraction is the overlap divided by the size of the first area, so the order of the codes
    // matters: 4003 lies wholly in 1262 and gives 1, while the reverse gives 0.25. Code 0 on
    // either side gives 1, but the unknown code 4242 gives 0.
    for (const Row& row : {Row{0, 1262, 1.0}, Row{1262, 0, 1.0}, Row{4003, 1262, 1.0}, Row{1262, 4003, 0.25},
                           Row{2060, 4004, 0.0}, Row{4001, 4002, 0.125}, Row{1262, 4242, 0.0}})
        EXPECT_NEAR(db.AreaOverlapFraction(row.a, row.b), row.fraction, 1e-12) << row.a << " by " << row.b;
    // No test step called LoadAreas; asking for an overlap loaded the areas.
    EXPECT_TRUE(db.AreasLoaded());
}

TEST_F(EpsgAreas, TheUserDefinedArea)
{
    // East is less than west, so 360 is added to it: -170 becomes 190 and the box is 20 degrees
    // wide.
    db.SetUserDefinedArea(170, -170, 0, 10);
    const auto& user = db.AreaCache().at(EpsgDatabase::kUserDefinedAreaCode);
    EXPECT_EQ(user.name, "USER-DEFINED");
    EXPECT_EQ(user.east.value(), 190.0);
    EXPECT_EQ(user.authority.code, 100000);
    EXPECT_FALSE(db.AreasLoaded());
    // Both halves lie in the world: the area is covered whole, not up to 180.
    EXPECT_NEAR(db.AreaOverlapFraction(EpsgDatabase::kUserDefinedAreaCode, 1262), 1.0, 1e-12);
    // Sizes are counted in plain square degrees: 20 by 10 is 200, out of 64800 for the world,
    // about 0.0031.
    EXPECT_NEAR(db.AreaOverlapFraction(1262, EpsgDatabase::kUserDefinedAreaCode), 200.0 / (360.0 * 180.0),
                1e-15);
    // The areas are loaded by now, and a second box still replaces the first under the same code.
    db.SetUserDefinedArea(-10, 10, 40, 60);
    EXPECT_NEAR(db.AreaOverlapFraction(EpsgDatabase::kUserDefinedAreaCode, 1262), 1.0, 1e-12);
    EXPECT_EQ(db.AreaCache().at(EpsgDatabase::kUserDefinedAreaCode).south.value(), 40.0);
}

// A dataset kept open for another run answers as one just opened: the box of the run before is not there to
// be found once the areas are loaded, and the areas found by name are read again.
TEST_F(EpsgAreas, ForgottenAreasAnswerAsAfterOpening)
{
    EXPECT_FALSE(db.GetAreaOfUseByName("Texas", area));
    db.SetUserDefinedArea(-10, 10, 40, 60);
    db.LoadAreas();
    // The box was set before the load and has to survive it.
    ASSERT_TRUE(db.GetAreaOfUse(EpsgDatabase::kUserDefinedAreaCode, area));
    EXPECT_FALSE(db.GetAreaOfUseByName("x' OR '1'='1", area));
    db.ForgetAreas();
    EXPECT_FALSE(db.AreasLoaded());
    EXPECT_TRUE(db.AreaCache().empty());
    EXPECT_EQ(db.LastError(), "");
    // Found before the reset only if the names loaded earlier had been left behind.
    EXPECT_FALSE(db.GetAreaOfUseByName("Texas", area));
    db.LoadAreas();
    EXPECT_FALSE(db.GetAreaOfUse(EpsgDatabase::kUserDefinedAreaCode, area));
    ASSERT_TRUE(db.GetAreaOfUseByName("Texas", area));
    EXPECT_EQ(area.authority.code, 1412);
}
// The areas a load read are kept for the next run's load, which must find the dataset's areas alone: not the
// box, nor a named area the dataset lacks, that the run before put among them.
TEST_F(EpsgAreas, AreasLoadedAgainAreTheDatasetsAlone)
{
    db.LoadAreas();
    ASSERT_TRUE(db.GetAreaOfUseByName("Corsica", area));
    db.SetUserDefinedArea(-10, 10, 40, 60);
    // The first pass starts from a cache with the box and Corsica in it, the second from one that
    // was itself refilled, which would show a kept copy spoiled by its first reuse.
    for (int run = 0; run < 2; ++run)
    {
        db.ForgetAreas();
        db.LoadAreas();
        // A second object on the same file has no earlier run behind it and serves as the
        // reference.
        EpsgDatabase fresh{db.DatasetPath()};
        fresh.LoadAreas();
        // Equal sizes, together with every fresh code being present, mean that the two caches hold
        // the same codes.
        ASSERT_EQ(db.AreaCache().size(), fresh.AreaCache().size());
        for (const auto& [code, read] : fresh.AreaCache())
        {
            ASSERT_TRUE(db.AreaCache().contains(code)) << code;
            const auto& kept = db.AreaCache().at(code);
            EXPECT_EQ(kept.name, read.name) << code;
            EXPECT_EQ(kept.authority.code, read.authority.code) << code;
            EXPECT_EQ(kept.west.value(), read.west.value()) << code;
            EXPECT_EQ(kept.east.value(), read.east.value()) << code;
            EXPECT_EQ(kept.south.value(), read.south.value()) << code;
            EXPECT_EQ(kept.north.value(), read.north.value()) << code;
        }
    }
    db.ForgetAreas();
    // Here the box is set between the reset and the load, so putting the kept areas back must not
    // drop it.
    db.SetUserDefinedArea(-10, 10, 40, 60);
    db.LoadAreas();
    EXPECT_EQ(db.AreaCache().at(EpsgDatabase::kUserDefinedAreaCode).south.value(), 40.0);
    ASSERT_TRUE(db.GetAreaOfUseByName("Texas", area));
    EXPECT_EQ(area.authority.code, 1412);
}
} // namespace
