/*
 * Compares the WKT that the database writes for coordinate systems with rows from a Python
 * reference script, then checks its exact shape against fixed texts. For the comparison, both
 * sides are parsed into trees and their numbers and parameters are matched within a tolerance. The
 * remaining tests cover name prefixes, elements that are left out, and the errors text that
 * callers pass in and that messages are appended to.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include "testsupport/Programs.h"
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using Vek::geo2::wkt::wkt_object;

// The rows projinfo's reference script prints for the codes: code, then the rest of the row.
std::map<epsg_code, std::string> ProjinfoRows(const std::string& kind, const std::vector<epsg_code>& codes)
{
    // The first argument selects the kind of row the script prints, and the codes follow it.
    std::vector<std::string> arguments{kind};
    for (const epsg_code code : codes)
        arguments.push_back(std::to_string(code));
    const std::string output =
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/epsg/tests/projinfo_wkt1_reference.py", arguments);
    std::map<epsg_code, std::string> rows;
    std::istringstream lines(output);
    // Lines without a tab are skipped, which lets other output pass. If a code comes twice its
    // last row stays, and a key that does not start with a number makes std::stoll throw.
    for (std::string line; std::getline(lines, line);)
        if (const size_t tab = line.find('\t'); tab != std::string::npos)
            rows[std::stoll(line.substr(0, tab))] = line.substr(tab + 1);
    return rows;
}

// A field that does not start with a number makes std::stod throw, so a malformed row stops the
// test instead of counting as zero.
std::vector<double> TabSeparatedNumbers(const std::string& row)
{
    std::vector<double> numbers;
    std::istringstream fields(row);
    for (std::string field; std::getline(fields, field, '\t');)
        numbers.push_back(std::stod(field));
    return numbers;
}

// A null node gives an empty list. A missing element therefore shows up as a difference in size in
// ExpectNear and not as a crash.
std::vector<double> Numbers(const wkt_object* node)
{
    std::vector<double> numbers;
    for (size_t i = 0; node != nullptr && i < node->value_count(); ++i)
        numbers.push_back(node->double_value(i));
    return numbers;
}

// The tolerance is relative above 1 and absolute below it: about 0.0064 for 6378137, but 1e-9 for
// 0.5. A difference in size leaves this helper before any index runs past the end, but the calling
// test goes on.
void ExpectNear(const std::vector<double>& ours, const std::vector<double>& reference,
                const std::string& label)
{
    ASSERT_EQ(ours.size(), reference.size()) << label;
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], reference[i], 1e-9 * std::max(1.0, std::abs(reference[i])))
            << label << " #" << i;
}

// The values of the PARAMETER elements by name.
std::map<std::string, double> Parameters(const wkt_object& tree)
{
    std::vector<wkt_object> list;
    tree.collect_by_keyword("PARAMETER", list);
    std::map<std::string, double> parameters;
    // Value 0 is the name and value 1 the number. A name that occurs twice keeps its last value,
    // so the size of the map counts distinct names.
    for (const wkt_object& parameter : list)
        parameters[parameter.name()] = parameter.double_value(1);
    return parameters;
}

class EpsgCrsTextsAgainstProjinfo : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

TEST_F(EpsgCrsTextsAgainstProjinfo, Towgs84HoldsTheChosenTransformationsParameters)
{
    // Three- and seven-parameter shifts in both rotation conventions (4284's is a coordinate frame
    // rotation, whose rotations TOWGS84 negates; 4312's a position vector one).
    const std::vector<epsg_code> systems{4149, 4204, 4284, 4312, 4314, 4277};
    // The database picks the transformation and the script is then asked about that same one. The
    // test thus compares parameters and does not judge the choice.
    std::map<epsg_code, epsg_code> chosen;
    for (const epsg_code code : systems)
    {
        std::string version;
        chosen[code] = db.FindTransformation(code, 4326, 0, 2, version);
        ASSERT_NE(chosen[code], 0) << code;
    }
    std::vector<epsg_code> transformations;
    for (const auto& [system, transformation] : chosen)
        transformations.push_back(transformation);
    const auto reference = ProjinfoRows("helmert", transformations);
    for (const auto& [system, transformation] : chosen)
    {
        const std::string label = "EPSG:" + std::to_string(system) + " by " + std::to_string(transformation);
        std::string errors;
        const wkt_object ours(db.GetCrsWkt(system, true, 1, errors));
        EXPECT_EQ(errors, "") << label;
        // The count of values must agree as well, so a three-parameter shift has to be written out
        // to the length the script prints. A transformation without a row makes at() throw.
        ExpectNear(Numbers(ours.find("TOWGS84")), TabSeparatedNumbers(reference.at(transformation)), label);
    }
}

TEST_F(EpsgCrsTextsAgainstProjinfo, SpheroidsAndProjectionsAgree)
{
    // A geographic system, two projected ones and a compound one.
    const std::vector<epsg_code> codes{4312, 27700, 32631, 7405};
    const auto reference = ProjinfoRows("crs", codes);
    for (const epsg_code code : codes)
    {
        const std::string label = "EPSG:" + std::to_string(code);
        std::string errors;
        const std::string text = db.GetCrsWkt(code, false, 1, errors);
        EXPECT_EQ(errors, "") << label;
        const wkt_object ours(text);
        const wkt_object theirs(reference.at(code));
        // The keyword comparison below takes the first child of each root, which needs the text to
        // have parsed as one whole element.
        ASSERT_EQ(ours.child_count(), 1u) << label << ": " << text;
        EXPECT_EQ(ours.first_child()->keyword, theirs.first_child()->keyword) << label;
        ExpectNear(Numbers(ours.find("SPHEROID")), Numbers(theirs.find("SPHEROID")), label + " spheroid");
        const auto ourParameters = Parameters(ours);
        const auto theirParameters = Parameters(theirs);
        // Equal sizes and every reference name found mean the same set of parameters, whatever
        // their order.
        ASSERT_EQ(ourParameters.size(), theirParameters.size()) << label << ": " << text;
        for (const auto& [name, value] : theirParameters)
        {
            ASSERT_TRUE(ourParameters.contains(name)) << label << " " << name;
            // This tolerance is absolute, so it is far tighter for a false easting of 500000 than
            // ExpectNear would be.
            EXPECT_NEAR(ourParameters.at(name), value, 1e-9) << label << " " << name;
        }
    }
}

TEST_F(EpsgCrsTextsAgainstProjinfo, ShapesByKindAndPrefixMode)
{
    struct Row
    {
        const char* label;
        epsg_code code;
        int32_t mode;
        int32_t nameStyle;
        const char* begins;
        const char* contains;
    };
    // Mode 1 puts WG_, WD_, WV_ or WC_ before a name according to its element, mode 2 puts GCS_ or
    // D_ and capitalises the words, and mode 0 adds nothing. Name style 0 leaves the system's own
    // name as stored, while its datum still gets the prefix.
    const Row rows[] = {
        {"mode 1 WKT names", 4326, 1, 1,
         R"(GEOGCS["WG_WGS_84",DATUM["WD_World_Geodetic_System_1984_ensemble",SPHEROID[)",
         R"x(UNIT["degree (supplier to define representation)",0.0174532925199433,AUTHORITY["EPSG","9122"]],)x"},
        {"EPSG style keeps the stored name", 4326, 1, 0,
         R"(GEOGCS["WGS 84",DATUM["WD_World_Geodetic_System_1984_ensemble",)",
         R"(PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]])"},
        {"mode 2 title style", 4326, 2, 1,
         R"(GEOGCS["GCS_WGS_84",DATUM["D_World_Geodetic_System_1984_Ensemble",)", ""},
        {"mode 0 normalises without prefixes", 4326, 0, 1,
         R"(GEOGCS["WGS_84",DATUM["World_Geodetic_System_1984_ensemble",)", ""},
        {"geocentric with axes and degrees", 4978, 0, 1, R"(GEOGCS["WGS_84)", R"(AXIS[)"},
        {"projected has no axes", 32631, 0, 1, R"(PROJCS["WGS_84_UTM_zone_31N",GEOGCS["WGS_84",)",
         R"(PARAMETER["false_easting",500000],)"},
        {"vertical", 5714, 1, 1, R"(VERT_CS["WV_MSL_height",VERT_DATUM["WV_Mean_Sea_Level",)",
         R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","5714"]])"},
        {"compound", 9705, 1, 1, R"(COMPD_CS["WC_WGS_84_+_MSL_height",GEOGCS["WG_WGS_84",)",
         R"(,VERT_CS["WV_MSL_height",)"},
    };
    for (const Row& row : rows)
    {
        // The mode stays set on the database for later calls, so each row sets its own and the
        // checks after the loop return to 0.
        db.SetNamePrefixMode(row.mode);
        std::string errors;
        const std::string text = db.GetCrsWkt(row.code, false, row.nameStyle, errors);
        EXPECT_TRUE(text.starts_with(row.begins)) << row.label << ": " << text;
        EXPECT_NE(text.find(row.contains), std::string::npos) << row.label << ": " << text;
        // Two commas in a row would mean that an element was left out but its separator was kept.
        EXPECT_EQ(text.find(",,"), std::string::npos) << row.label << ": " << text;
        EXPECT_EQ(wkt_object(text).child_count(), 1u) << row.label;
        EXPECT_EQ(errors, "") << row.label;
    }
    db.SetNamePrefixMode(0);
    std::string errors;
    // A geocentric system is written as a GEOGCS too, with an angular unit.
    const std::string geocentric = db.GetCrsWkt(4978, false, 1, errors);
    EXPECT_NE(geocentric.find(R"(UNIT["degree")"), std::string::npos) << geocentric;
    const std::string compound = db.GetCrsWkt(9705, false, 1, errors);
    // The compound's own code has to follow the closed VERT_CS, not end up inside it.
    EXPECT_TRUE(compound.ends_with(R"(]],AUTHORITY["EPSG","9705"]])")) << compound;
}

using EpsgCrsTextsEdgeCases = Vek::geo2::fixtures::EdgeCaseDatasetTest;

TEST_F(EpsgCrsTextsEdgeCases, MissingPiecesLeaveNoEmptyElementAndAreReported)
{
    // Text already in errors must survive, because calls append to it. An unknown code gives an
    // empty text and adds no message.
    std::string errors = "before. ";
    EXPECT_EQ(db.GetCrsWkt(999999, true, 1, errors), "");
    EXPECT_EQ(errors, "before. ");

    const std::string vertical = db.GetCrsWkt(5716, false, 1, errors);
    EXPECT_EQ(vertical.find(",,"), std::string::npos) << vertical;
    // The datum is left out together with its comma, so UNIT follows the name directly, and the
    // rest of the system is still written.
    EXPECT_TRUE(vertical.starts_with(R"(VERT_CS["Lost_datum_height",UNIT[)")) << vertical;
    EXPECT_NE(errors.find("Vertical datum not found. "), std::string::npos) << errors;

    // The next check compares the whole text, so the messages so far have to go.
    errors.clear();
    EXPECT_EQ(db.GetUnitWkt(12345, errors), "");
    EXPECT_EQ(errors, "Could not find units code. ");
}

TEST_F(EpsgCrsTextsEdgeCases, HydrographicScopeMakesTheDatumType2006)
{
    std::string errors;
    EXPECT_EQ(db.GetVerticalDatumWkt(5100, errors),
              R"(VERT_DATUM["Mean_Sea_Level",2006,AUTHORITY["EPSG","5100"]])");
    EXPECT_EQ(errors, "");
}

TEST_F(EpsgCrsTextsEdgeCases, TheSubstitutedSystemLookUpAddsNothing)
{
    // A look-up with operator[] would insert an entry for a code that is missing from the map. The
    // size before and after shows that reading left it alone.
    const size_t before = db.LongitudeRotationTargets().size();
    std::string errors;
    const std::string text = db.GetCrsWkt(4326, true, 1, errors);
    EXPECT_TRUE(text.starts_with(R"(GEOGCS["WGS_84",DATUM[)")) << text;
    EXPECT_EQ(db.LongitudeRotationTargets().size(), before);
}

TEST_F(EpsgCrsTextsEdgeCases, ParameterListEndsWithItsLinearUnit)
{
    struct Row
    {
        const char* label;
        double unit;
        bool withUnit;
        const char* expected;
    };
    // The unit travels in the parameter map as a code under "UNIT" and is not written as a
    // PARAMETER. An unknown code is dropped in silence here, whereas GetUnitWkt reports one. The
    // trailing comma stays in every case, ready for the next element.
    const Row rows[] = {
        {"metre", 9001, true,
         R"(PARAMETER["false_easting",500000],UNIT["meter",1,AUTHORITY["EPSG","9001"]],)"},
        {"foot", 9002, true,
         R"(PARAMETER["false_easting",500000],UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]],)"},
        {"not asked", 9001, false, R"(PARAMETER["false_easting",500000],)"},
        {"unknown unit", 9099, true, R"(PARAMETER["false_easting",500000],)"},
    };
    for (const Row& row : rows)
    {
        std::string errors;
        const EpsgDatabase::ProjectionParameterMap parameters{{"false_easting", 500000}, {"UNIT", row.unit}};
        EXPECT_EQ(db.GetParametersWkt(9807, parameters, errors, row.withUnit), row.expected) << row.label;
        EXPECT_EQ(errors, "") << row.label;
    }
}
} // namespace
