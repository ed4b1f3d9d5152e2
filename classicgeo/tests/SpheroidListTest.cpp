/*
 * Checks reading a spheroid text file and looking up its records by id, code, name and axes. Each
 * fixture case writes its own text to a temporary file, passes the path to ReadFile and then
 * queries the one list member. One case goes through the process-wide file name instead, which
 * outlives the test and so has to be put back. The last test checks the two axis conversions
 * without any file.
 */
#include "classicgeo/shifts/SpheroidList.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Converts to std::string so that comparisons go by content and a failure prints the text.
std::string SpheroidText(const CString& text)
{
    return text.GetString();
}

class SpheroidFile : public ::testing::Test
{
protected:
    CString Write(const std::string& content) { return folder.Write("SPHEROID.DAT", content).c_str(); }

    Vek::TestSupport::TempFolder folder;
    CSpheroidList list;
};

TEST_F(SpheroidFile, VersionedRecordsWithCodesAndSpheres)
{
    // The result 1 means success, not a count: three records are read here. The comment line and
    // the blank line add none.
    ASSERT_EQ(list.ReadFile(Write("V1\r\n# comment\r\n\r\n"
                                  "23*WGS 84*6378137*298.257223563*7030\r\n"
                                  "7*International 1924*6378388*297\r\n"
                                  "40*Sphere*6371000*6378137*7035\r\n")),
              1);
    EXPECT_EQ(GetSpheroidFileVersion(), 1);
    ASSERT_EQ(list.GetCount(), 3);
    // One look-up serves both numbers: 7030 is the code of the record whose id is 23.
    const CSpheroidInfo* wgs = list.FindById(7030);
    ASSERT_NE(wgs, nullptr) << "found by its EPSG code";
    EXPECT_EQ(wgs->id, 23);
    // Derived from the two stored values: 6378137 * (1 - 1 / 298.257223563) = 6356752.314245179.
    EXPECT_DOUBLE_EQ(wgs->semiMinorAxis, 6356752.314245179);
    const CSpheroidInfo* international = list.FindById(7);
    ASSERT_NE(international, nullptr);
    EXPECT_EQ(international->code, -1) << "no code field";
    EXPECT_EQ(list.FindById(-1), nullptr) << "a missing code is not a key";
    const CSpheroidInfo* sphere = list.FindById(40);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->inverseFlattening, 0.0) << "an inverse flattening above 1000 is a sphere";
    EXPECT_EQ(sphere->semiMinorAxis, sphere->semiMajorAxis);
    // Case and surrounding spaces do not matter, but the whole name must match.
    EXPECT_EQ(list.FindByName("  international 1924 "), international);
    EXPECT_EQ(list.FindByName("International"), nullptr);
}

TEST_F(SpheroidFile, WithoutAVersionLineTheFirstLineIsLostAndRecordsCountFromOne)
{
    ASSERT_EQ(list.ReadFile(Write("Airy 1830*6377563.396*299.3249646\n"
                                  "Bessel 1841*6377397.155*299.1528128\n"
                                  "Clarke 1866*6378206.4*294.9786982*7008\n")),
              1);
    EXPECT_EQ(GetSpheroidFileVersion(), 0);
    ASSERT_EQ(list.GetCount(), 2);
    // These records start with the name, so their ids are positions among the lines kept.
    EXPECT_EQ(SpheroidText(list.FindById(1)->name), "Bessel 1841");
    EXPECT_EQ(SpheroidText(list.FindById(2)->name), "Clarke 1866");
    EXPECT_EQ(list.FindById(7008), list.FindById(2));
}

TEST_F(SpheroidFile, AxesMatchWithinTheirTolerances)
{
    ASSERT_EQ(list.ReadFile(Write("V1\n23*WGS 84*6378137*298.257223563\n40*Sphere*6371000*0\n")), 1);
    // The tolerances are relative: the semi-major axis passes at 0.9e-10 and fails at 1.1e-10, the
    // inverse flattening passes at 2.9e-9 and fails at 3.1e-9. Against a sphere's 0 even 1e-12 is
    // a miss.
    const struct
    {
        double a;
        double inverseFlattening;
        int id;
    } rows[] = {
        {6378137.0, 298.257223563, 23},
        {6378137.0 * (1 + 0.9e-10), 298.257223563 * (1 + 2.9e-9), 23},
        {6378137.0 * (1 + 1.1e-10), 298.257223563, -1},
        {6378137.0, 298.257223563 * (1 + 3.1e-9), -1},
        {6371000.0, 0.0, 40},
        {6371000.0, 1e-12, -1},
    };
    for (const auto& row : rows)
    {
        const CSpheroidInfo* found = list.FindByAxes(row.a, row.inverseFlattening);
        EXPECT_EQ(found ? found->id : -1, row.id) << row.a << " " << row.inverseFlattening;
    }
}

TEST_F(SpheroidFile, MissingFileGivesAnEmptyList)
{
    // Fills the list first, so that the failed read below is seen to drop earlier records.
    ASSERT_EQ(list.ReadFile(Write("V1\n1*A*6378137*298\n")), 1);
    EXPECT_EQ(list.ReadFile(folder.Path("none.dat").c_str()), 0);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(SpheroidFile, ProcessWideFileNameAndNameLookUp)
{
    const CString previous = GetSpheroidFileName();
    EXPECT_EQ(SpheroidText(previous), "SPHEROID.DAT");
    SetSpheroidFileName(Write("V1\n23*WGS 84*6378137*298.257223563*7030\n"));
    EXPECT_EQ(SpheroidText(GetSpheroidName(7030)), "WGS 84");
    EXPECT_EQ(SpheroidText(GetSpheroidName(99)), "");
    // Reached even after a failed check, because EXPECT macros carry on where ASSERT macros would
    // leave the test.
    SetSpheroidFileName(previous);
}

TEST(SpheroidAxes, InverseFlatteningAndSemiMinorAxis)
{
    // Equal axes have no finite inverse flattening; 0 stands for the sphere in both directions.
    EXPECT_EQ(InverseFlatteningFromAxes(6371000, 6371000), 0.0);
    // Here a / (a - b) is 6378137 / 21384.685754821; the subtraction loses digits, hence the
    // tolerance.
    EXPECT_NEAR(InverseFlatteningFromAxes(6378137, 6356752.314245179), 298.257223563, 1e-8);
    EXPECT_EQ(SemiMinorAxisFromInverseFlattening(6371000, 0), 6371000);
    EXPECT_DOUBLE_EQ(SemiMinorAxisFromInverseFlattening(6378137, 298.257223563), 6356752.314245179);
}
} // namespace
