/*
 * Compares what EpsgDatabase reads from a dataset with what projinfo reports for the same dataset.
 * A Python script prints the reference as tab-separated rows: those marked N give a code and a
 * name, those marked D describe one system in full. The test walks the N rows for names and then
 * the D rows for kind, area, ellipsoid, unit, axes and projection parameters, with the last two
 * left to helpers of the fixture. A final test looks up well-known systems by name and zone
 * without the script.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include "testsupport/Programs.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

std::vector<std::vector<std::string>> ReferenceRows(const std::string& dataset)
{
    // The script gets the dataset's path, so both sides read the same data, and the number of
    // systems to describe in full, which the count at the end of the test must equal.
    const std::string text =
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/epsg/tests/projinfo_reference.py", {dataset, "300"});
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

// An empty text gives no parts at all, and a separator at the very end adds no empty part, so the
// result's size can be compared with a list of names.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

std::string Lowered(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of the sentence "key: value." of a coordinate-system description.
std::string DescriptionValue(const std::string& description, const std::string& key)
{
    // For the key "Orientations", a text with "Orientations: east, north. " gives "east, north":
    // the 2 skips the colon and the space. When no ". " follows, the count is larger than what is
    // left and substr stops at the end of the text.
    const size_t start = description.find(key + ": ");
    if (start == std::string::npos)
        return {};
    const size_t from = start + key.size() + 2;
    return description.substr(from, description.find(". ", from) - from);
}

class EpsgAgainstProjinfo : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};

    // The dataset's description of the system's axes names them and their directions as projinfo does;
    // the direction of the first axis of projinfo's WKT is the one it describes, where that WKT has axes.
    void ExpectAxes(epsg_code code, const std::vector<std::string>& names,
                    const std::vector<std::string>& directions, const std::string& wkt1)
    {
        // The system leads to its coordinate system, whose name in the dataset is the whole
        // description in sentences.
        const epsg_code cs =
            db.QueryInt("coord_ref_sys_code", code, "coord_sys_code", "epsg_coordinatereferencesystem");
        const std::string description =
            db.QueryText("coord_sys_code", cs, "coord_sys_name", "epsg_coordinatesystem");
        const std::string key = names.size() > 1 ? "Axes" : "Axis";
        std::string axes = DescriptionValue(description, key);
        // Drops the abbreviations in brackets, as in "easting, northing (E,N)"; without a bracket
        // the text stays whole.
        axes = axes.substr(0, axes.find(" ("));
        std::vector<std::string> expected;
        for (const std::string& name : names)
            expected.push_back(Lowered(name));
        const auto described = Split(axes, ',');
        // The sizes must agree before the loop uses one index for both lists. A failed ASSERT
        // leaves only this helper, and the test goes on with its next check.
        ASSERT_EQ(described.size(), expected.size()) << description;
        // Splitting at the comma leaves a space before each part but the first, which is taken off
        // here.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(described[i].substr(described[i].front() == ' ' ? 1 : 0), expected[i]) << description;
        const auto orientations =
            Split(DescriptionValue(description, names.size() > 1 ? "Orientations" : "Orientation"), ',');
        ASSERT_EQ(orientations.size(), directions.size()) << description;
        for (size_t i = 0; i < directions.size(); ++i)
        {
            std::string word = orientations[i].substr(orientations[i].front() == ' ' ? 1 : 0);
            // Only the first word of an orientation is compared, so any detail after it is
            // ignored.
            EXPECT_EQ(Lowered(word.substr(0, word.find(' '))), directions[i]) << description;
        }
        const Vek::geo2::wkt::wkt_object tree(wkt1);
        // WKT without an AXIS node must give an empty direction, not a default one.
        std::string first = wkt1.find("AXIS[") == std::string::npos ? "" : directions.front();
        std::transform(first.begin(), first.end(), first.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        EXPECT_EQ(EpsgDatabase::GetAxisDirection(&tree), first);
    }

    // Every parameter keyword of projinfo's WKT reads back as a parameter of the system's projection method.
    void ExpectProjectionParameters(epsg_code code, const std::string& wkt1)
    {
        const Vek::geo2::wkt::wkt_object tree(wkt1);
        const auto* projected = tree.find("PROJCS");
        // A system that is not projected, or has no WKT1 text, has no parameters to check.
        if (projected == nullptr)
            return;
        const epsg_code method = db.ConversionMethodCodes().at(db.GetProjectionConversionCode(code));
        std::vector<epsg_code> used;
        db.GetMethodParameterCodes(method, used);
        for (const auto& node : projected->children())
        {
            if (node.keyword != "PARAMETER")
                continue;
            // The keyword is resolved with the system's own method, as the same keyword leads to
            // other codes elsewhere. The code found must be one the dataset lists for that method.
            const epsg_code parameter = db.GetParameterCode(method, node.name());
            EXPECT_NE(std::find(used.begin(), used.end(), parameter), used.end())
                << "method " << method << " " << node.name() << " " << parameter;
        }
    }
};

// One test case, so that only one shard pays for the reference program's runs.
TEST_F(EpsgAgainstProjinfo, NamesKindsAreasEllipsoidsAndAxisUnits)
{
    const auto rows = ReferenceRows(Vek::geo2::fixtures::ProjDataset());
    size_t listed = 0;
    for (const auto& row : rows)
        if (row.at(0) == "N")
        {
            EXPECT_EQ(db.GetCrsName(std::stoll(row.at(1))), row.at(2)) << row.at(1);
            ++listed;
        }
    // Without this floor an empty reference would pass, since the loop would have nothing to
    // compare.
    EXPECT_GT(listed, 5000u);

    size_t checked = 0;
    for (const auto& row : rows)
    {
        if (row.at(0) != "D")
            continue;
        ++checked;
        const epsg_code code = std::stoll(row.at(1));
        // Adds the system's code and name to each failure below, those inside the helpers
        // included.
        SCOPED_TRACE(row.at(1) + " " + row.at(3));
        EXPECT_EQ(db.GetCrsKind(code), row.at(2));
        EXPECT_EQ(db.GetCrsName(code), row.at(3));
        // A dash stands for a system without an area.
        if (row.at(4) != "-")
        {
            Vek::geo2::area_of_use_degrees area;
            ASSERT_TRUE(db.GetAreaOfUse(db.GetCrsAreaCode(code), area));
            const double west = std::stod(row.at(4));
            double east = std::stod(row.at(6));
            // An area across the 180 degree meridian has its west above its east. The dataset side
            // keeps east the larger, so a west of 170 with an east of -170 is compared as 170 to
            // 190.
            if (west > east)
                east += 360.0;
            EXPECT_NEAR(area.west.value(), west, 1e-9);
            EXPECT_NEAR(area.south.value(), std::stod(row.at(5)), 1e-9);
            EXPECT_NEAR(area.east.value(), east, 1e-9);
            EXPECT_NEAR(area.north.value(), std::stod(row.at(7)), 1e-9);
        }
        Vek::geo2::datum_ellipsoid ellipsoid;
        // Code 0 makes the look-up go by the ellipsoid's name.
        ASSERT_TRUE(db.GetEllipsoid(0, row.at(8), ellipsoid));
        EXPECT_NEAR(ellipsoid.semi_major_axis, std::stod(row.at(9)), 1e-6);
        // A value of 0 stands for a sphere, which has no finite inverse flattening to compare.
        if (const double inverseFlattening = std::stod(row.at(10)); inverseFlattening != 0.0)
        {
            EXPECT_NEAR(ellipsoid.inverse_flattening(), inverseFlattening, 1e-6);
        }
        Vek::geo2::unit_of_measure unit;
        const epsg_code unitCode = db.FindCodeByName(db.UnitCodesByName(), row.at(11));
        ASSERT_TRUE(db.GetUnit(unitCode, unit));
        // The sexagesimal representations have no factor in the dataset, which the unit cache reads as 1.
        if (db.QueryText("uom_code", unitCode, "factor_c", "epsg_unitofmeasure").empty())
        {
            EXPECT_EQ(unit.factor, 1.0);
        }
        else
        {
            // The ratio makes the tolerance relative, since unit factors differ by orders of
            // magnitude.
            EXPECT_NEAR(unit.factor / std::stod(row.at(12)), 1.0, 1e-12);
        }
        // projinfo writes some systems in no WKT1 form, which ends the row early.
        const std::string wkt1 = row.size() > 15 ? row[15] : std::string();
        ExpectAxes(code, Split(row.at(13), ';'), Split(row.at(14), ';'), wkt1);
        ExpectProjectionParameters(code, wkt1);
    }
    EXPECT_EQ(checked, 300u);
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
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // version text begins with these words.
    EXPECT_EQ(version.rfind("EPSG Geodetic Database v", 0), 0u);
}
} // namespace
