/*
 * Checks how names of heights and depths lead to a vertical datum code and a vertical system code.
 * A table runs each name through both lookups, and two further tests separate what the dataset
 * contributes from what is answered without it.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

class EpsgVerticalNames : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

TEST_F(EpsgVerticalNames, DatumsAndSystemsByTheWordsOfTheirNames)
{
    struct Row
    {
        const char* name;
        epsg_code datum;
        epsg_code system;
    };
    // The two codes are found independently, so either may be 0 while the other is known, as for
    // "Finn 1960" and "DHHN2016". Direction matters for NAVD88: height gives 5703, depth in ftUS
    // 6358. The French name carries UTF-8 replacement characters where its accents were lost; its
    // literal is split because a hex escape would otherwise swallow a following letter such as f
    // or a.
    const Row rows[] = {
        {"EGM2008 geoid", 1027, 3855},
        {"EGM96 geoid", 5171, 5773},
        {"EGM2008 height (ftUS)", 1027, 3855},
        {"ODN height", 5101, 5701},
        {"Newlyn", 5101, 5701},
        {"ODN Orkney height", 5138, 5740},
        {"ODN (Offshore)", 1164, 7707},
        {"NAVD88 height", 5103, 5703},
        {"NAVD88 depth (ftUS)", 5103, 6358},
        {"NAP", 5109, 5709},
        {"N60 height", 5116, 5717},
        {"Finn 1960", 0, 5717},
        {"NZVD2016 height", 1169, 7839},
        {"DHHN2016", 1170, 0},
        {"DHHN92 height", 5181, 5783},
        {"RH2000 height", 0, 5613},
        {"RH70", 0, 5718},
        {"Rikets hojdsystem 2000", 5208, 5613},
        {"CGVD2013", 1127, 6647},
        {"EVRF2007", 5215, 5621},
        {"AHD height", 5111, 5711},
        {"Reference des Altitudes Francaises", 5119, 5720},
        {"R\xEF\xBF\xBD"
         "f\xEF\xBF\xBD"
         "rence des altitudes fran\xEF\xBF\xBD"
         "aises",
         5119, 5720},
        {"Poolbeg", 5152, 7962},
        {"Normaal Amsterdams Peil", 5109, 5709},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(db.FindVerticalDatumCodeByName(row.name), row.datum) << row.name;
        EXPECT_EQ(db.FindVerticalCrsCodeByName(row.name), row.system) << row.name;
    }
}

TEST_F(EpsgVerticalNames, NamesWithoutKeywordsFallBackToTheDataset)
{
    // 'Canap' holds "nap" but does not begin with it; 'NAVD' names no year.
    EXPECT_EQ(db.FindVerticalDatumCodeByName("Canap"), 0);
    EXPECT_EQ(db.FindVerticalCrsCodeByName("NAVD"), 0);
    // A datum found by its dataset name gives the system of the unit and direction the name states.
    EXPECT_EQ(db.FindVerticalCrsCodeByName("Mean Sea Level"), 5714);
    // The datum is the one of the line above; the word "depth" moves the result from 5714 to 5715.
    EXPECT_EQ(db.FindVerticalCrsCodeByName("MSL depth"), 5715);
    EXPECT_EQ(db.FindVerticalCrsCodeByName("Canap"), 0);
}

// Uses no fixture, so the ProjDataset is not involved. "EGM96" and "RH70" keep the codes they have
// in the table above, whereas "NAVD88 height", 5703 with the dataset, now gives 0.
TEST(EpsgVerticalNamesClosed, FixedRowsNeedNoDataset)
{
    EpsgDatabase closed("");
    EXPECT_EQ(closed.FindVerticalDatumCodeByName("EGM96"), 5171);
    EXPECT_EQ(closed.FindVerticalCrsCodeByName("RH70"), 5718);
    EXPECT_EQ(closed.FindVerticalCrsCodeByName("NAVD88 height"), 0);
    EXPECT_EQ(closed.FindVerticalDatumCodeByName("Mean Sea Level"), 0);
}
} // namespace
