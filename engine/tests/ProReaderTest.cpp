// Engine projects written byte by byte by a script become CAD groups: layers, the DTM's mesh, points and
// lines with their attributes; damaged files are refused with their error and the log says so.
#include "engine/api/tm_dtm.h"
#include "engine/pro/palette.h"
#include "engine/pro/reader.h"
#include "engine/project/CTMProjectFile.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace ProReaderTests
{
using namespace Vek;
using namespace Vek::cad;
namespace pro = Vek::cad::pro; // other tests of the same build unit bring geo2's pro into view
using Vek::TestSupport::TempFolder;

// Runs a script that writes the project files into a temporary folder for each test, then reads
// them with the shared reader. The tests look at two results: the tree of groups that read returns
// and the log collected in the reader's message_text.
class ProReaderTest : public ::testing::Test
{
protected:
    ProReaderTest()
    {
        TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/pro_fixture.py",
                                {folder.path().string()});
    }

    // Reads a project with the DTM linked within 2 m and 120 degrees.
    group read(const std::string& name, double angle = 120.0)
    {
        // The link limits are set before reading, because the DTM's mesh is built while the file
        // is read. The target starts empty, and the empty list at the end excludes no layer.
        group target;
        pro.link_distance = 2.0;
        pro.link_angle = angle;
        pro.read(folder / name, target, geo2::identity(), {});
        return target;
    }

    // Declared before the reader, so that the reader and its log file are destroyed before the
    // folder that holds the log.
    TempFolder folder;
    pro::reader pro;
};

// The cast to a reference throws when the child is no group, so a wrong tree fails the test
// instead of giving a bad pointer. The result refers into g and is valid only as long as g is.
const group& child_group(const group& g, std::size_t i)
{
    return dynamic_cast<const group&>(g.children.at(i));
}

// Collects the direct children of one type in their order, without going down into nested groups.
// The pointers refer into g, so callers keep the target group in a variable while they use them.
template <class T> std::vector<const T*> children_of(const group& g)
{
    std::vector<const T*> found;
    for (const primitive& child : g.children)
        if (const T* t = dynamic_cast<const T*>(&child))
            found.push_back(t);
    return found;
}

// Returns the first line with that name. A reference cannot say "none", so a missing line throws,
// which gtest reports as a failure with the name in it.
const line& line_named(const group& g, const std::string& name)
{
    for (const line* l : children_of<line>(g))
        if (l->has_text(fourcc("name"), name))
            return *l;
    throw std::runtime_error("no line " + name);
}

// The key's type takes four characters and the closing zero, so a literal of another length does
// not compile. A piece without the column gives an empty list, which fails a comparison with the
// expected values.
std::vector<double> column(const geom::vertex_attributes& piece, const char (&key)[5])
{
    const auto found = piece.real_columns.find(fourcc(key));
    return found == piece.real_columns.end() ? std::vector<double>{} : found->second;
}

TEST_F(ProReaderTest, LayersBecomeGroupsWithTheirIndexNameAndColour)
{
    const group target = read("lines.pro");
    ASSERT_EQ(target.children.size(), 3u);
    const std::vector<std::pair<std::string, unsigned>> layers{{"0", 7}, {"DTM", 3}, {"LINES", 12}};
    // The layer's number is its place in the file, counted from 0. Its colour is an index into the
    // EGA palette, and the group holds the colour looked up there.
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        SCOPED_TRACE(layers[i].first);
        const group& layer = child_group(target, i);
        EXPECT_EQ(layer.int_attributes.at(fourcc("idnr")), static_cast<int32_t>(i));
        EXPECT_EQ(layer.text_attributes.at(fourcc("name")), layers[i].first);
        EXPECT_EQ(layer.colour_attributes.at(fourcc("lcol")), pro::ega_color(layers[i].second));
    }
    // Ids are given from the top down: the target is 1 and its first layer 2.
    EXPECT_EQ(target.id, 1u);
    EXPECT_EQ(child_group(target, 0).id, 2u);
    EXPECT_THAT(pro.message_text, ::testing::HasSubstr("Number of layers 3\n"));
    // The log counts layers from 1, so the DTM layer, whose number is 1, is written as 2/3. The
    // limits shown are the ones set in read, with the angle still in degrees.
    EXPECT_THAT(pro.message_text,
                ::testing::HasSubstr("Reading layer (2/3)\n name: 'DTM', color: 3 [not linked]\n"
                                     "Linking layer using distance 2.000000 angle 120.000000\n"));
    EXPECT_THAT(pro.message_text, ::testing::EndsWith("Conversion finished\n"));
}

TEST_F(ProReaderTest, TheDtmSquareGivesFourVerticesAndTwoTriangles)
{
    const group target = read("lines.pro");
    const group& dtm = child_group(target, 1);
    const auto meshes = children_of<triangle_mesh>(dtm);
    ASSERT_EQ(meshes.size(), 1u);
    const triangle_mesh& mesh = *meshes.front();
    // The height rises by 1 from corner to corner, so a vertex that took the height of another
    // would be noticed.
    const std::vector<vertex3d<double, double>> corners{{0, 0, 10}, {1, 0, 11}, {1, 1, 12}, {0, 1, 13}};
    EXPECT_EQ(mesh.vertices, corners);
    // The two triangles share the diagonal from vertex 0 to vertex 2, and each uses the common
    // vertices instead of copies. Both the order of the triangles and the corner each starts with
    // are checked.
    EXPECT_THAT(mesh.triangles,
                ::testing::ElementsAre(std::array<unsigned, 3>{0, 1, 2}, std::array<unsigned, 3>{0, 2, 3}));
    EXPECT_EQ(mesh.text_attributes.at(fourcc("name")), "DTM");
    EXPECT_EQ(mesh.text_attributes.at(fourcc("text")), "DTM");
    EXPECT_THAT(pro.message_text, ::testing::HasSubstr("Read trianglemesh. Triangles: 2\n"));
    // Only the named DTM point is a point of its own as well.
    const auto points = children_of<point_3d>(dtm);
    // The other three corners have no name and appear only as vertices of the mesh.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points.front()->text_attributes.at(fourcc("name")), "P1");
    EXPECT_EQ(points.front()->int_attributes.at(fourcc("idnr")), 1);
}

TEST_F(ProReaderTest, ALoneTriangleIsBuiltOnceTurningCounterClockwise)
{
    const group target = read("triangle.pro");
    const auto meshes = children_of<triangle_mesh>(child_group(target, 1));
    ASSERT_EQ(meshes.size(), 1u);
    // A second copy of the triangle, or the clockwise order 0, 2, 1, would fail here.
    EXPECT_THAT(meshes.front()->triangles, ::testing::ElementsAre(std::array<unsigned, 3>{0, 1, 2}));
    // None of the corners appears as a separate point beside the mesh.
    EXPECT_TRUE(children_of<point_3d>(child_group(target, 1)).empty());
}

// The angle limit is in degrees: the square's halves have 90 degrees as their largest angle.
TEST_F(ProReaderTest, TheLinkAngleIsTakenInDegrees)
{
    const struct
    {
        double angle;
        // The limits of 89 and 91 lie on either side of the right angle. A value of 30 taken as
        // radians would be larger than any angle of a triangle and let the mesh through, so the
        // first row catches a lost conversion.
        std::size_t meshes;
    } rows[] = {{30.0, 0}, {89.0, 0}, {91.0, 1}, {179.0, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.angle);
        // A new reader for each row keeps settings and log text from passing to the next one.
        pro::reader fresh;
        group target;
        fresh.link_distance = 2.0;
        fresh.link_angle = row.angle;
        fresh.read(folder / "lines.pro", target, geo2::identity(), {});
        ASSERT_EQ(target.children.size(), 3u);
        EXPECT_EQ(children_of<triangle_mesh>(child_group(target, 1)).size(), row.meshes);
    }
    CTMProjectFile project((folder / "lines.pro").c_str(), TRUE, FALSE, FALSE);
    // The same conversion seen from the engine's side: 90 degrees go in, and the link settings
    // hold pi / 2.
    ASSERT_EQ(pro::reader::SetDtmLinkLimits(project, 0.0, 90.0), 0);
    double angle = 0.0, distance = 0.0, value3 = 0.0;
    int values[10] = {};
    ASSERT_EQ(TM_GetLinkSettings(project.m_hContext, &angle, &distance, &value3, values, nullptr), 0);
    EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 2.0);
}

TEST_F(ProReaderTest, AFreePointKeepsItsAttributesTextsAndColours)
{
    const group target = read("lines.pro");
    const auto points = children_of<point_3d>(child_group(target, 2));
    ASSERT_EQ(points.size(), 1u) << "set points are never points of their own";
    const point_3d& p = *points.front();
    // The cast leaves only the position to compare. The attributes are checked one by one below.
    EXPECT_EQ((static_cast<const vertex3d<double, double>&>(p)), (vertex3d<double, double>{500, 600, 7}));
    EXPECT_EQ(p.int_attributes.at(fourcc("idnr")), 5);
    EXPECT_EQ(p.int_attributes.at(fourcc("icid")), 1);
    EXPECT_EQ(p.real_attributes.at(fourcc("lpox")), 0.0015);
    EXPECT_EQ(p.real_attributes.at(fourcc("rad1")), 2.5);
    EXPECT_EQ(p.real_attributes.at(fourcc("vga1")), 7.0);
    // A missing value leaves its key out altogether, so code that uses the attributes must ask for
    // the key and not expect a 0.
    EXPECT_FALSE(p.real_attributes.contains(fourcc("rad2")));
    EXPECT_FALSE(p.real_attributes.contains(fourcc("vga2")));
    // Texts arrive as UTF-8: the two bytes C3 84 are one letter. The name is stored under both
    // "name" and "text".
    EXPECT_EQ(p.text_attributes.at(fourcc("name")), "Free \xC3\x84");
    EXPECT_EQ(p.text_attributes.at(fourcc("text")), "Free \xC3\x84");
    EXPECT_EQ(p.text_attributes.at(fourcc("info")), "note \xC3\xA9");
    EXPECT_EQ(p.text_attributes.at(fourcc("hlnk")), "http://example.org/a");
    EXPECT_EQ(p.colour_attributes.at(fourcc("lcol")), pro::ega_color(5));
    // One palette index of the point supplies both colour attributes.
    EXPECT_EQ(p.colour_attributes.at(fourcc("fncl")), pro::ega_color(5));
}

TEST_F(ProReaderTest, AnArcTakesThePointsItSharesWithTheRunsAroundIt)
{
    const group target = read("lines.pro");
    const line& l = line_named(child_group(target, 2), "Arc line");
    // The set is (0, 0), (100, 0), a radius point, (150, -50) and (150, -150). The arc takes the
    // two points beside its centre, so one point is left for the run before it and one for the run
    // after it.
    ASSERT_EQ(l.pieces.size(), 3u);
    const auto& before = dynamic_cast<const geom::line_3d&>(l.pieces[0]);
    const auto& arc = dynamic_cast<const geom::arc_3d&>(l.pieces[1]);
    const auto& after = dynamic_cast<const geom::line_3d&>(l.pieces[2]);
    EXPECT_EQ(before.points, (std::vector<vertex3d<double, double>>{{0, 0, 0}}));
    EXPECT_EQ(after.points, (std::vector<vertex3d<double, double>>{{150, -150, 0}}));
    EXPECT_EQ(arc.start, (vertex3d<double, double>{100, 0, 0}));
    EXPECT_EQ(arc.end, (vertex3d<double, double>{150, -50, 0}));
    // Radius and turn are not given in the set as such: the centre (100, -50) is 50 away from both
    // ends, and going from north of it to east of it is clockwise.
    EXPECT_EQ(arc.radius, 50.0);
    EXPECT_FALSE(arc.counter_clockwise);
    EXPECT_NEAR(arc.centre.x, 100.0, 1e-9);
    EXPECT_NEAR(arc.centre.y, -50.0, 1e-9);
    // Arc angles are bearings in radians, clockwise from north. The start lies due north of the
    // centre, which is 0, and the end due east, which is pi / 2.
    EXPECT_NEAR(arc.start_angle, 0.0, 1e-9);
    EXPECT_NEAR(arc.end_angle, std::numbers::pi / 2.0, 1e-9);
    // The values of the set's regular entries, in order: p1, p2 | p2, p3 | p4.
    EXPECT_EQ(column(before, "vga1"), (std::vector<double>{1.0}));
    // An arc has one value for its start and one for its end. The radius point is no regular
    // entry, so it takes up no value, and the run after the arc goes on with p4's.
    EXPECT_EQ(column(arc, "vga1"), (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(column(arc, "vga2"), (std::vector<double>{-2.0, -3.0}));
    EXPECT_EQ(column(after, "vga1"), (std::vector<double>{4.0}));
    EXPECT_NEAR(column(arc, "vxmp").at(0), 100.0, 1e-9);
    // The arc's end is measured along the curve: 100 + 50 * pi / 2, about 178.54, and not along
    // the chord.
    EXPECT_NEAR(column(arc, "vxmp").at(1), 100.0 + 25.0 * std::numbers::pi, 1e-9);
    EXPECT_EQ(l.text_attributes.at(fourcc("name")), "Arc line");
    EXPECT_EQ(l.colour_attributes.at(fourcc("lcol")), pro::ega_color(2));
    EXPECT_EQ(l.int_attributes.at(fourcc("idnr")), 6);
}

TEST_F(ProReaderTest, KpsBecomeMetresAndPolylinesKeepTheirComment)
{
    const group target = read("lines.pro");
    const line& kp = line_named(child_group(target, 2), "KP line");
    // Without a radius point the whole line is a single piece, with one KP value for each vertex.
    ASSERT_EQ(kp.pieces.size(), 1u);
    EXPECT_EQ(column(dynamic_cast<const geom::vertex_attributes&>(kp.pieces[0]), "vxmp"),
              (std::vector<double>{0.0, 125.0, 250.0}));
    const line& pl = line_named(child_group(target, 2), "Pl");
    ASSERT_EQ(pl.pieces.size(), 1u);
    EXPECT_EQ(dynamic_cast<const geom::line_3d&>(pl.pieces[0]).points.size(), 3u);
    // The polyline's comment is kept under "info", apart from its name.
    EXPECT_EQ(pl.text_attributes.at(fourcc("info")), "along the quay");
    EXPECT_EQ(pl.colour_attributes.at(fourcc("fncl")), pro::ega_color(4));
}

TEST_F(ProReaderTest, ExcludedNamesAndFilteredLayersAreLeftOut)
{
    group excluded;
    // Layers are excluded by name, and "0" is here the name of the first layer, not its number.
    pro.read(folder / "lines.pro", excluded, geo2::identity(), {"DTM", "0"});
    ASSERT_EQ(excluded.children.size(), 1u);
    EXPECT_TRUE(excluded.children[0].has_text(fourcc("name"), "LINES"));

    pro::reader layers;
    // The filter gets the layer's number counted from 0, so 2 lets only LINES through.
    layers.layer_filter = [](int layer) { return layer == 2; };
    group only;
    layers.read_layers(folder / "lines.pro", only);
    ASSERT_EQ(only.children.size(), 1u);
    // The remaining group keeps the number it has in the file, although it is now the first child.
    EXPECT_EQ(only.children[0].int_attributes.at(fourcc("idnr")), 2);
    EXPECT_TRUE(child_group(only, 0).children.empty()) << "no records are read";
}

TEST_F(ProReaderTest, DamagedOrMissingFilesAreRefusedAndLogged)
{
    // Each damaged file gives the same engine status. The missing file has no status line, so its
    // text is empty and only the common ending is checked.
    const struct
    {
        const char* file;
        const char* status;
    } rows[] = {{"truncated.pro", "Engine status 7\n"},
                {"magic.pro", "Engine status 7\n"},
                {"count.pro", "Engine status 7\n"},
                {"text.pro", "Engine status 7\n"},
                {"missing.pro", ""}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        pro::reader fresh;
        group target;
        const std::string path = folder / row.file;
        // The read is expected to return normally: the caller learns of the failure from the log
        // and from the empty target, not from an exception.
        fresh.read(path, target, geo2::identity(), {});
        // Nothing read before the damage was noticed may stay in the target.
        EXPECT_TRUE(target.children.empty());
        EXPECT_THAT(fresh.message_text,
                    ::testing::EndsWith(std::string(row.status) + "CTMProjectFile " + path +
                                        " cannot be read\n" + "Error reading file " + path + " error " +
                                        path + " cannot be read\n" + "Conversion finished\n"));
    }
    // The same project class can also create files, so this makes sure that trying to read a
    // missing one leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.pro"));
}

TEST_F(ProReaderTest, TheLogFileLiesBesideTheProject)
{
    // Has to be set before reading, as the log starts with the first line of the conversion.
    pro.log_to_file = true;
    read("lines.pro");
    // The reader still holds the file open after reading. Closing it writes out what is buffered,
    // so that the whole log can be read back.
    pro.log_file.close();
    // The log takes the project's path with .log in place of .pro.
    const std::string written = folder.Read("lines.log");
    EXPECT_THAT(written, ::testing::StartsWith("Converting PRO file to cad::group " + (folder / "lines.pro") +
                                               "\nCTMProjectFile ctor\n"));
    EXPECT_THAT(written, ::testing::EndsWith("Conversion finished\n"));
}

// A project saved at map-grid coordinates, opened again as a CAD model: every position and height comes
// through exactly, not rounded to the seven digits that a float would keep of a northing.
TEST(ProReader, MapGridPositionsAndHeightsComeThroughExactly)
{
    TempFolder folder;
    const std::string path = folder / "Grid.pro";
    {
        // The inner block ends the project's life before the reader opens the same file, so
        // everything read below comes from the disk and not from memory.
        CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, 0);
        const int layer = project.FindOrCreateLayer("SOUNDINGS");
        ASSERT_TRUE(project.NewPoint(512345.678901, 9876543.210987, -12.345678, "P", nullptr, nullptr, 0.0,
                                     FALSE, layer));
        // The three lists run in parallel, one entry for each vertex. At a northing near 9.8
        // million a float can only step by 1, so the decimals here would be lost if a single one
        // were used on the way.
        const double x[] = {512300.000125, 512350.5, 512399.999875};
        const double y[] = {9876500.000125, 9876550.25, 9876599.999875};
        const double z[] = {-4.000001, 1234.567891, -0.000125};
        ASSERT_GT(project.NewSetFromArrays(x, y, z, 3, "Route", layer, 2), 0);
        ASSERT_TRUE(project.SaveProject(path.c_str(), 0, FALSE));
    }
    group target;
    pro::reader pro;
    pro.read(path, target, geo2::identity(), {});
    // A new project already has a layer 0, so SOUNDINGS is the second child.
    const group& layer = child_group(target, 1);
    const auto points = children_of<point_3d>(layer);
    // The three vertices of Route belong to the line and are not counted as free points.
    ASSERT_EQ(points.size(), 1u);
    // Compared exactly and without a tolerance, as is the route below: a rounding in the last
    // decimal is a failure.
    EXPECT_EQ((static_cast<const vertex3d<double, double>&>(*points.front())),
              (vertex3d<double, double>{512345.678901, 9876543.210987, -12.345678}));
    const line& route = line_named(layer, "Route");
    ASSERT_EQ(route.pieces.size(), 1u);
    EXPECT_EQ(dynamic_cast<const geom::line_3d&>(route.pieces[0]).points,
              (std::vector<vertex3d<double, double>>{{512300.000125, 9876500.000125, -4.000001},
                                                     {512350.5, 9876550.25, 1234.567891},
                                                     {512399.999875, 9876599.999875, -0.000125}}));
}

} // namespace ProReaderTests
