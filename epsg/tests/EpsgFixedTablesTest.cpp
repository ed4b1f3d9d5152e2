/*
 * Checks the alias tables that EpsgDatabase carries in its own code and the datum name rewriting,
 * CanonicalDatumName. The first two tests use a database without a dataset, so the tables and the
 * rewriting must work before any file is opened. The last test joins rewriting and lookup: a
 * rewritten name has to lead to the expected datum code in the dataset built from proj.db.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;

TEST(EpsgFixedTables, AreFilledWithoutADataset)
{
    const EpsgDatabase db("");
    // The sizes are exact, so adding or removing a table entry means changing the count here too.
    EXPECT_EQ(db.DatumNameAliases().size(), 78u);
    EXPECT_EQ(db.WktDatumNameAliases().size(), 32u);
    EXPECT_EQ(db.WktParameterNameAliases().size(), 21u);
    EXPECT_EQ(db.ExcludedMethodCodes(), (EpsgDatabase::CodeSet{1041, 1042, 1043, 1052, 9816, 9819, 9827, 9831,
                                                               9832, 9834, 9835, 9836, 9837, 9838}));
    // The key holds the UTF-8 bytes of the o with two dots. A hex escape runs on through every hex
    // digit after it, and here the "r" ends it. A missing key makes at() throw, which fails the
    // test.
    EXPECT_EQ(db.DatumNameAliases().at("Hj\xC3\xB6rsey 1955"), "Hjorsey 1955");
    EXPECT_EQ(db.DatumNameAliases().at("SIRGAS 1995"),
              "Sistema de Referencia Geocentrico para America del Sur 1995");
    EXPECT_EQ(db.WktDatumNameAliases().at("D_Mporaloko"), "M'poraloko");
    EXPECT_EQ(db.WktParameterNameAliases().at("Transformation_Reference_Epoch"), "t_trans");
    EXPECT_EQ(db.WktParameterNameAliases().at("Ordinate_3_OF_Evaluation_Point"), "cz");
    EXPECT_EQ(db.WktParameterNameAliases().at("Latitude_Offset"), "ey");
}

TEST(EpsgFixedTables, CanonicalDatumNames)
{
    const EpsgDatabase db("");
    // Outputs are compared character for character, so doubled and trailing spaces count. "OSGB
    // 1936" checks that a finished name passes unchanged. "NAD 183 X 27" shows that neither the 83
    // inside 183 nor the separate 27 becomes a year, while both 73s of "Datum 73 and 73" become
    // 1973.
    const std::pair<const char*, const char*> rows[] = {
        {"OS GB 1936", "OSGB 1936"},
        {"OSGB 1936", "OSGB 1936"},
        {"Hj\xC3\xB6rsey 1955", "Hjorsey 1955"},
        {"D_European_1950", "European Datum 1950"},
        {"D_North_American_1983", "North American Datum 1983"},
        {"ED50", "European Datum 1950"},
        {"WGS84", "World Geodetic System 1984"},
        {"ETRS89", "European Terrestrial Reference System 1989"},
        {"WGS 84", "World Geodetic System  1984"},
        {"NAD83", "North American Datum 1983"},
        {"NAD83(CSRS)", "NAD83(Canadian Spatial Reference System )"},
        {"NAD 83 HARN", "NAD83 High Accuracy Reference Network "},
        {"D_NAD_1927_Michigan", "NAD27 Michigan"},
        {"D_Sample_1950", "Sample 1950"},
        {"WD_Sample_1950", "Sample 1950"},
        {"NAD 183 X 27", "North American Datum  183 X 27"},
        {"MODIFIED", "MODIFIEuropean Datum "},
        {"D_", "D "},
        {"GDA94", "Geocentric Datum of Australia 1994"},
        {"ITRF2008", "International Terrestrial Reference Frame 2008"},
        {"Datum 73 and 73", "Datum 1973 and 1973"},
        {"", ""}};
    for (const auto& [in, out] : rows)
    {
        // CanonicalDatumName rewrites its argument in place, so it needs a string of its own.
        std::string name = in;
        db.CanonicalDatumName(name);
        EXPECT_EQ(name, out) << in;
    }
}

// The rewritten names are found among the datums of the dataset built from proj.db.
TEST(EpsgFixedTables, CanonicalNamesFindTheDatumsOfTheRealDataset)
{
    const EpsgDatabase db(Vek::geo2::fixtures::ProjDataset());
    // Several spellings may end at one code: "D_North_American_1983" and "NAD83" both give 6269.
    const std::pair<const char*, Vek::geo2::epsg_code> rows[] = {{"D_North_American_1983", 6269},
                                                                 {"NAD83", 6269},
                                                                 {"ED50", 6230},
                                                                 {"Australia GDA 1994", 6283},
                                                                 {"GDA94", 6283},
                                                                 {"Dutch Datum (RD)", 6289},
                                                                 {"D_Pulkovo_1942_Adj_1958", 6179},
                                                                 {"Hartebeesthoek1994", 6148},
                                                                 {"NZGD2000", 6167},
                                                                 {"DHDN", 6314},
                                                                 {"MGI", 6312},
                                                                 {"NAD83(HARN)", 6152},
                                                                 {"NAD83(CSRS)", 6140},
                                                                 {"D_NAD_1983_NSRS2007", 6759}};
    for (const auto& [alias, code] : rows)
    {
        std::string name = alias;
        db.CanonicalDatumName(name);
        // The message prints the rewritten name as well, which tells a wrong rewriting from a
        // failed lookup.
        EXPECT_EQ(db.FindCodeByName(db.GeodeticDatumCodesByName(), name), code) << alias << " as " << name;
    }
}
} // namespace
