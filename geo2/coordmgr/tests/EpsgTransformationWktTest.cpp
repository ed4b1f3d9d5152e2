// TRANSFORM texts of EPSG transformations, from the dataset built from Debian's proj.db: their values
// against projinfo's for the same code, and read back by the WKT reader, forward and reversed.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;

// The EPSG parameter of each keyword the texts write, and whether a reversal changes its sign.
struct keyword_parameter
{
    epsg_code code;
    // Shifts, rotations, scale and their rates turn round with the direction. The evaluation point
    // (cx, cy, cz) and the reference epoch t_0 are a place and a time, which stay the same either
    // way.
    bool reversed_sign;
};
// The keys must match the PARAMETER names in the texts exactly, including case, because
// keyword_values looks them up as they stand. Each rate's code is its value's code minus 7565, for
// example 8605 for dx and 1040 for rate_dx; the test at an epoch relies on that distance.
const std::map<std::string, keyword_parameter> keyword_parameters{
    {"dx", {8605, true}},      {"dy", {8606, true}},       {"dz", {8607, true}},
    {"ex", {8608, true}},      {"ey", {8609, true}},       {"ez", {8610, true}},
    {"ppm", {8611, true}},     {"cx", {8617, false}},      {"cy", {8618, false}},
    {"cz", {8667, false}},     {"rate_dx", {1040, true}},  {"rate_dy", {1041, true}},
    {"rate_dz", {1042, true}}, {"rate_ex", {1043, true}},  {"rate_ey", {1044, true}},
    {"rate_ez", {1045, true}}, {"rate_ppm", {1046, true}}, {"t_0", {1047, false}}};

// One transformation as the reference script reports it. The codes start at 0, which is also what
// authority_code returns for a missing authority.
struct projinfo_operation
{
    epsg_code method = 0;
    epsg_code source = 0;
    epsg_code target = 0;
    std::map<epsg_code, double> values;
};

// What projinfo says of each transformation: method, systems and values in the units of the texts.
std::map<epsg_code, projinfo_operation> projinfo_operations(const std::vector<epsg_code>& codes)
{
    // The script's first argument selects the kind of query and the codes follow in decimal. One
    // run serves the whole list, so a test collects its codes first and asks once.
    std::vector<std::string> arguments{"operation"};
    for (const epsg_code code : codes)
        arguments.push_back(std::to_string(code));
    const std::string output =
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/epsg/tests/projinfo_wkt1_reference.py", arguments);
    std::map<epsg_code, projinfo_operation> operations;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string field;
        std::vector<std::string> row;
        while (std::getline(fields, field, '\t'))
            row.push_back(field);
        // The first four columns are the transformation, method, source and target codes. Shorter
        // rows, such as blank lines, are passed over before they are indexed, while a row of
        // exactly four is kept and has an empty value map.
        if (row.size() < 4)
            continue;
        projinfo_operation& operation = operations[std::stoll(row[0])];
        operation.method = std::stoll(row[1]);
        operation.source = std::stoll(row[2]);
        operation.target = std::stoll(row[3]);
        // From the fifth column on, each field is a parameter code and its value joined by an
        // equals sign: "8605=-87" would be stored as values[8605] = -87.
        for (size_t i = 4; i < row.size(); ++i)
        {
            const size_t equals = row[i].find('=');
            operation.values[std::stoll(row[i].substr(0, equals))] = std::stod(row[i].substr(equals + 1));
        }
    }
    return operations;
}

// The EPSG code of the node's own AUTHORITY.
epsg_code authority_code(const wkt_object* node)
{
    // Accepts a null node, so the result of a search can be passed straight in. A missing node and
    // a missing AUTHORITY both give 0, which then shows up as a mismatch against the expected
    // code. The code is the value at index 1, after the authority's name.
    const wkt_object* authority = node == nullptr ? nullptr : node->child("AUTHORITY");
    return authority == nullptr ? 0 : std::stoll(authority->value(1));
}

// The values of the PARAM_MT by EPSG parameter code.
std::map<epsg_code, double> keyword_values(const wkt_object& param_mt)
{
    // Parameters with a name outside keyword_parameters are dropped without notice, so the size of
    // the result counts known numeric parameters only. If a keyword came twice, the later value
    // would win.
    std::map<epsg_code, double> values;
    for (const wkt_object& node : param_mt.children())
        if (node.is_keyword("PARAMETER"))
            if (const auto found = keyword_parameters.find(node.name()); found != keyword_parameters.end())
                values[found->second.code] = node.double_value(1);
    return values;
}

// Searches the table by code, as the reference values have no keywords. 8605 gives true and 8617
// gives false; a code outside the table counts as changing its sign.
bool sign_changes(epsg_code parameter)
{
    for (const auto& [keyword, known] : keyword_parameters)
        if (known.code == parameter)
            return known.reversed_sign;
    return true;
}

// Holds a database set up afresh for each test, since GoogleTest creates one fixture object per
// test.
class EpsgTransformationWkt : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

TEST_F(EpsgTransformationWkt, HelmertValuesAgreeWithProjinfoAndReadBack)
{
    // Geocentric translations, position vector and coordinate frame Helmerts in both domains,
    // Molodensky-Badekas in both, and the two time-dependent Helmerts.
    const std::vector<epsg_code> codes{1133, 1314, 1311, 1024, 1066, 5822, 4590, 7377, 6935, 6281, 6276};
    const auto reference = projinfo_operations(codes);
    // The methods written in reverse when asked: geocentric methods are always written forward.
    const EpsgDatabase::CodeSet reversible{9603, 9606, 9607, 9636};
    for (const epsg_code code : codes)
    {
        // Throws if the script gave no row for the code, which fails the test at once instead of
        // comparing against zeros.
        const projinfo_operation& theirs = reference.at(code);
        // A negative code asks for the reverse direction: 1314 is read as EPSG:1314 from source to
        // target and -1314 as the same transformation the other way.
        for (const epsg_code asked : {code, -code})
        {
            const std::string label = "EPSG:" + std::to_string(asked);
            // Stays false for a method outside the set even when the code is negative. Systems and
            // signs are then expected as in the forward text.
            const bool reversed = asked < 0 && reversible.contains(theirs.method);
            std::string errors;
            const std::string text = db.GetTransformationWkt(asked, 0, errors);
            const wkt_object tree(text);
            const wkt_object* transform = tree.first_child();
            ASSERT_NE(transform, nullptr) << label << ": " << text;
            EXPECT_EQ(transform->keyword, "TRANSFORM") << label;
            // The authority keeps the positive code in both directions; the order of the systems
            // and the signs carry the reversal.
            EXPECT_EQ(authority_code(transform), code) << label;
            // Two commas in a row would mean that a part was left empty while the text was put
            // together.
            EXPECT_EQ(text.find(",,"), std::string::npos) << label << ": " << text;
            const wkt_object* param_mt = transform->child("PARAM_MT");
            ASSERT_NE(param_mt, nullptr) << label << ": " << text;
            EXPECT_EQ(authority_code(param_mt), theirs.method) << label;

            // Collected in the order in which they stand in the TRANSFORM, because that order is
            // what says which system is the source.
            std::vector<epsg_code> systems;
            for (const wkt_object& node : transform->children())
                if (node.is_keyword("GEOGCS"))
                    systems.push_back(authority_code(&node));
            const std::vector<epsg_code> expected_systems = reversed
                                                                ? std::vector{theirs.target, theirs.source}
                                                                : std::vector{theirs.source, theirs.target};
            EXPECT_EQ(systems, expected_systems) << label;

            const auto ours = keyword_values(*param_mt);
            // The loop below walks the reference values only and would not notice an extra
            // parameter of ours. Equal sizes, together with at() finding each reference code, mean
            // that both sides hold the same parameters.
            ASSERT_EQ(ours.size(), theirs.values.size()) << label << ": " << text;
            for (const auto& [parameter, value] : theirs.values)
            {
                // For a reversed text a shift of -87 is expected as 87, while an evaluation point
                // coordinate is expected unchanged.
                const double expected = reversed && sign_changes(parameter) ? -value : value;
                // The tolerance is absolute up to a magnitude of 1 and relative above it: a
                // rotation of 0.5 must agree within 1e-9, an evaluation point coordinate of
                // 2000000 within 0.002.
                EXPECT_NEAR(ours.at(parameter), expected, 1e-9 * std::max(1.0, std::abs(value)))
                    << label << " parameter " << parameter;
            }

            wkt_reader reader;
            transformation_definition definition;
            // Reads the very tree checked above, so a failure here lies in the reading and not in
            // the text.
            ASSERT_TRUE(reader.read_transformation(tree, definition, nullptr))
                << label << ": " << reader.error;
            // Both casts look at the same object, which belongs to the definition. The matrix cast
            // must succeed for time-dependent transformations as well, and the second cast merely
            // tells those apart.
            const auto* matrix =
                dynamic_cast<const transformation_matrix*>(definition.owned_transformation());
            const auto* timed =
                dynamic_cast<const transformation_matrix_epoch*>(definition.owned_transformation());
            ASSERT_NE(matrix, nullptr) << label;
            // A time-dependent transformation holds its values at the epoch it was last evaluated at.
            if (timed != nullptr)
            {
                EXPECT_EQ(timed->reference_epoch, ours.at(1047)) << label;
            }
            else
            {
                EXPECT_NEAR(matrix->translation[0], ours.at(8605), 1e-12) << label;
            }
            // The evaluation point is checked where the text has one, as for Molodensky-Badekas;
            // without this test, at() would throw for the other methods.
            if (ours.contains(8617))
            {
                EXPECT_NEAR(matrix->evaluation_point[0], ours.at(8617), 1e-6) << label;
            }
        }
    }
}

TEST_F(EpsgTransformationWkt, TimeDependentValuesAtAnEpoch)
{
    // ITRF2008 to GDA94: reference epoch 1994, rates in millimetres and milliarc-seconds a year.
    const auto reference = projinfo_operations({6276}).at(6276).values;
    // With 0 years the stored values must come out untouched, and one year adds each rate once.
    // 16.5 years, epoch 2010.5, shows that fractions of a year count.
    for (const double years : {0.0, 1.0, 16.5})
    {
        std::string errors;
        const std::string text = db.GetTransformationWktAtEpoch(6276, 0, 1994.0 + years, errors);
        const wkt_object tree(text);
        const wkt_object* param_mt = tree.find("PARAM_MT");
        ASSERT_NE(param_mt, nullptr) << text;
        // At a fixed epoch the motion is already worked into the values, so the text is an
        // ordinary Coordinate_Frame with seven parameters and neither rates nor t_0.
        EXPECT_EQ(param_mt->name(), "Coordinate_Frame");
        const auto ours = keyword_values(*param_mt);
        ASSERT_EQ(ours.size(), 7u) << text;
        // Subtracting 7565 leads from a value to its rate: 8605 to 1040 for dx, up to 8611 to 1046
        // for ppm. Each expected value is the one at epoch 1994 plus the years times that rate.
        for (epsg_code parameter = 8605; parameter <= 8611; ++parameter)
            EXPECT_NEAR(ours.at(parameter), reference.at(parameter) + years * reference.at(parameter - 7565),
                        1e-9)
                << years << " years, parameter " << parameter;

        wkt_reader reader;
        transformation_definition definition;
        ASSERT_TRUE(reader.read_transformation(tree, definition, nullptr)) << reader.error;
        const auto* matrix = dynamic_cast<const transformation_matrix*>(definition.owned_transformation());
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix->convention, rotation_convention::coordinate_frame);
        EXPECT_EQ(errors, "");
    }
    std::string errors;
    // An epoch 14.01 years before the reference epoch gets an empty text and no error message, so
    // a caller has to test the text itself and cannot go by errors.
    EXPECT_EQ(db.GetTransformationWktAtEpoch(6276, 0, 1979.99, errors), "");
    EXPECT_EQ(errors, "");
}

TEST_F(EpsgTransformationWkt, GridShiftsReadBackWithTheirFiles)
{
    struct row
    {
        epsg_code code;
        const char* first_file;
        const char* second_file;
    };
    const row rows[] = {{1241, "conus.los", "conus.las"}, {1313, "NTv2_0.gsb", ""}};
    for (const row& r : rows)
    {
        std::string errors;
        const std::string text = db.GetTransformationWkt(r.code, 0, errors);
        // The message comes along with a complete text that the reader accepts below, so a filled
        // errors string is not by itself a sign of failure for grid methods.
        EXPECT_EQ(errors, "No parameters. ") << r.code;
        wkt_reader reader;
        transformation_definition definition;
        // The tree is a temporary that ends with this statement; what is checked afterwards is
        // held by the definition.
        ASSERT_TRUE(reader.read_transformation(wkt_object(text), definition, nullptr))
            << r.code << ": " << reader.error << "\n"
            << text;
        ASSERT_NE(definition.owned_transformation(), nullptr) << r.code;
        EXPECT_NE(text.find(r.first_file), std::string::npos) << text;
        EXPECT_NE(text.find(r.second_file), std::string::npos) << text;
    }
}

TEST_F(EpsgTransformationWkt, VerticalOffsetsInMetresAgreeWithProjinfo)
{
    // 5453's offset is stored in feet.
    const std::vector<epsg_code> codes{4441, 5453};
    const auto reference = projinfo_operations(codes);
    for (const epsg_code code : codes)
        for (const epsg_code asked : {code, -code})
        {
            // The reference is looked up by the positive code in both directions, as the script is
            // asked for forward transformations only.
            const projinfo_operation& theirs = reference.at(code);
            std::string errors;
            const std::string text = db.GetVerticalTransformationWkt(asked, 0, false, errors);
            const wkt_object tree(text);
            const wkt_object* transform = tree.first_child();
            ASSERT_NE(transform, nullptr) << asked;
            const wkt_object* param_mt = transform->child("PARAM_MT");
            ASSERT_NE(param_mt, nullptr) << text;
            EXPECT_EQ(param_mt->name(), "Fixed_Height_Offset");
            // Chosen by the parameter's name and not by position, so other parameters may stand
            // before it.
            const wkt_object* offset = param_mt->child_with_value("PARAMETER", "vertical_offset");
            ASSERT_NE(offset, nullptr) << text;
            const double sign = asked < 0 ? -1.0 : 1.0;
            // The reference value is in metres already, so for 5453 this also checks the
            // conversion from feet, with the sign turned for the negative code.
            EXPECT_NEAR(offset->double_value(1), sign * theirs.values.at(8603), 1e-9) << asked;
            std::vector<epsg_code> systems;
            for (const wkt_object& node : transform->children())
                if (node.is_keyword("VERT_CS"))
                    systems.push_back(authority_code(&node));
            // Unlike the Helmert test, no method is exempt here: a negative code swaps the two
            // vertical systems whenever it changes the sign, and one without the other would
            // describe a different transformation.
            const std::vector<epsg_code> expected_systems = asked < 0
                                                                ? std::vector{theirs.target, theirs.source}
                                                                : std::vector{theirs.source, theirs.target};
            EXPECT_EQ(systems, expected_systems) << asked;
            EXPECT_EQ(authority_code(transform), code);
            EXPECT_EQ(errors, "") << asked;
        }
}

TEST_F(EpsgTransformationWkt, GeoidModelsReadBackAsVerticalModels)
{
    struct row
    {
        epsg_code code;
        // Asks for the geographic 2D system in place of the 3D one the transformation is defined
        // on. The two 6326 rows differ in nothing else and expect 6318 with it and 6319 without.
        bool substitute;
        epsg_code horizontal;
        const char* format;
    };
    // NAD83(2011) 3D (6319) has its geographic 2D system 6318.
    const row rows[] = {{6326, true, 6318, "LLDLLD"},
                        {6326, false, 6319, "LLDLLD"},
                        {7001, false, 4937, "GTX"},
                        {6648, false, 4955, "NRCan"}};
    for (const row& r : rows)
    {
        std::string errors;
        const std::string text = db.GetVerticalTransformationWkt(r.code, 0, r.substitute, errors);
        const wkt_object tree(text);
        // Finds the horizontal system anywhere in the tree. Had the text none, authority_code
        // would give 0 and the comparison would fail cleanly.
        EXPECT_EQ(authority_code(tree.find("GEOGCS")), r.horizontal) << r.code;
        const wkt_object* format = tree.find("PARAM_MT")->child_with_value("PARAMETER", "file_format");
        ASSERT_NE(format, nullptr) << text;
        EXPECT_EQ(format->value(1), r.format) << r.code;
        EXPECT_EQ(errors, "No parameters. ") << r.code;

        wkt_reader reader;
        coordinate_manager manager;
        vertical_datum datum;
        // A geoid text is read into a vertical datum, with a manager at hand, and not into a
        // transformation_definition like the horizontal ones.
        EXPECT_TRUE(reader.read_vertical_transformation(tree, datum, manager))
            << r.code << ": " << reader.error << "\n"
            << text;
        EXPECT_EQ(datum.models().size(), 1u) << r.code;
        // The datum remembers which transformation its model came from, so the code survives the
        // round trip through the text.
        EXPECT_EQ(datum.transformation_reference().authority.code, r.code);
    }
}
} // namespace
