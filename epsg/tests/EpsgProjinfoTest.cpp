#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "testsupport/Programs.h"
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using Vek::geo2::EpsgDatabase;
using Vek::geo2::epsg_code;

std::vector<std::vector<std::string>> ReferenceRows(const std::string& dataset)
{
    const std::string text =
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/epsg/tests/projinfo_reference.py", {dataset, "100"});
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

class EpsgAgainstProjinfo : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::testing::ProjDataset()};
};

// One test case, so that only one shard pays for the reference program's runs.
TEST_F(EpsgAgainstProjinfo, NamesKindsAreasEllipsoidsAndAxisUnits)
{
    const auto rows = ReferenceRows(Vek::geo2::testing::ProjDataset());
    size_t listed = 0;
    for (const auto& row : rows)
        if (row.at(0) == "N")
        {
            EXPECT_EQ(db.GetCrsName(std::stoll(row.at(1))), row.at(2)) << row.at(1);
            ++listed;
        }
    EXPECT_GT(listed, 5000u);

    size_t checked = 0;
    for (const auto& row : rows)
    {
        if (row.at(0) != "D")
            continue;
        ++checked;
        const epsg_code code = std::stoll(row.at(1));
        SCOPED_TRACE(row.at(1) + " " + row.at(3));
        EXPECT_EQ(db.GetCrsKind(code), row.at(2));
        EXPECT_EQ(db.GetCrsName(code), row.at(3));
        if (row.at(4) != "-")
        {
            Vek::geo2::area_of_use_degrees area;
            ASSERT_TRUE(db.GetAreaOfUse(db.GetCrsAreaCode(code), area));
            const double west = std::stod(row.at(4));
            double east = std::stod(row.at(6));
            if (west > east)
                east += 360.0;
            EXPECT_NEAR(area.west.value(), west, 1e-9);
            EXPECT_NEAR(area.south.value(), std::stod(row.at(5)), 1e-9);
            EXPECT_NEAR(area.east.value(), east, 1e-9);
            EXPECT_NEAR(area.north.value(), std::stod(row.at(7)), 1e-9);
        }
        Vek::geo2::datum_ellipsoid ellipsoid;
        ASSERT_TRUE(db.GetEllipsoid(0, row.at(8), ellipsoid));
        EXPECT_NEAR(ellipsoid.semi_major_axis, std::stod(row.at(9)), 1e-6);
        if (const double inverseFlattening = std::stod(row.at(10)); inverseFlattening != 0.0)
        {
            EXPECT_NEAR(ellipsoid.inverse_flattening(), inverseFlattening, 1e-6);
        }
        Vek::geo2::unit_of_measure unit;
        ASSERT_TRUE(db.GetUnit(db.UnitCodesByName().at(row.at(11)), unit));
        EXPECT_NEAR(unit.factor / std::stod(row.at(12)), 1.0, 1e-12);
    }
    EXPECT_EQ(checked, 100u);
}

TEST_F(EpsgAgainstProjinfo, FindsWellKnownSystemsByNameAndZone)
{
    EXPECT_EQ(db.FindCrsCode("WGS 84"), 4326);
    EXPECT_EQ(db.FindCrsCode("GCS_WGS_84"), 4326);
    EXPECT_EQ(db.FindCrsCode("WGS_84_UTM_Zone_31N"), 32631);
    EXPECT_EQ(db.FindZoneCrsCode("31N", 4326, "UTM", ""), 32631);
    EXPECT_EQ(db.FindZoneCrsCode("33S", 4326, "UTM", ""), 32733);
    EXPECT_EQ(db.FindCrsCode("ETRS89 / UTM zone 32N"), 25832);
    EXPECT_EQ(db.GetProjectionConversionCode(32631), 16031);
    EXPECT_EQ(db.GetDatumCode(32631), 6326);
    EXPECT_TRUE(db.IsGeographicCrs(4979));
    std::string version;
    EXPECT_GT(db.GetVersion(version), 9.0);
    EXPECT_EQ(version.rfind("EPSG Geodetic Database v", 0), 0u);
}
} // namespace
