// The CAD model: group traversal, closed lines, colour words, attribute tables, deep copies, identifier
// repair and the mesh visitor.
#include "cad/model/elements.h"
#include "cad/model/visitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cad_model_test
{
using namespace Vek::cad;

// Records the walk as text: "enter", "leave" and the type of each element visited.
class trace_visitor : public visitor
{
public:
    // An empty hidden_name switches the filter off, so enter lets the walk into each group it
    // meets.
    explicit trace_visitor(std::string hidden_name = {}) : hidden(std::move(hidden_name)) {}
    void visit(const triangle_mesh&) override { trace += "mesh "; }
    void visit(const area&) override { trace += "area "; }
    void visit(const line&) override { trace += "line "; }
    void visit(const point_3d&) override { trace += "point "; }
    void visit(const point_cloud&) override { trace += "cloud "; }
    // Writes its word before deciding, so a refused group still shows in the trace. Returning
    // false makes the walk skip both the children and the matching leave.
    bool enter(const group& g) override
    {
        trace += "enter ";
        return hidden.empty() || !g.has_text(fourcc("name"), hidden);
    }
    void leave(const group&) override { trace += "leave "; }

    std::string hidden;
    std::string trace;
};

// Builds an element with its id already set and hands ownership to the group through release().
// The returned reference outlives the unique_ptr, but it holds only as long as the group keeps
// that element.
template <class T> T& add(group& g, uint32_t id = 0)
{
    auto element = std::make_unique<T>();
    element->id = id;
    T& added = *element;
    g.children.push_back(element.release());
    return added;
}

TEST(CadModel, GroupWalkVisitsChildrenInOrderAndEnterFalseHidesTheSubtree)
{
    group root;
    add<line>(root);
    group& inner = add<group>(root);
    inner.text_attributes[fourcc("name")] = "HIDDEN";
    add<area>(inner);
    add<point_cloud>(root);
    add<triangle_mesh>(root);
    root.add_point_3d();

    trace_visitor all;
    root.accept(all);
    // The inner group's area stands between its own enter and leave, and the point from
    // add_point_3d comes last because it was added last.
    EXPECT_EQ(all.trace, "enter line enter area leave cloud mesh point leave ");

    trace_visitor hiding("HIDDEN");
    root.accept(hiding);
    // Two enters but one leave: the refused group loses its area and its leave, while its later
    // siblings are still visited.
    EXPECT_EQ(hiding.trace, "enter line enter cloud mesh point leave ");
}

// The dump in ModelDump.cpp looks up its element names by these same numbers, so a changed number
// has to be changed there too.
TEST(CadModel, ElementTypes)
{
    EXPECT_EQ(group().type(), 1);
    EXPECT_EQ(point_3d().type(), 2);
    EXPECT_EQ(line().type(), 3);
    EXPECT_EQ(area().type(), 4);
    EXPECT_EQ(point_cloud().type(), 5);
    EXPECT_EQ(triangle_mesh().type(), 6);
}

TEST(CadModel, LineIsClosedByItsFirstQualifyingPolyline)
{
    struct Row
    {
        const char* label;
        std::vector<std::vector<Vek::vertex<double>>> polylines; // after one arc piece
        bool closed;
    };
    // A gap of exactly 1e-5 between first and last point still counts as closed, a gap of 1e-3
    // does not. A single point is its own start and end, so its gap is zero. An empty polyline has
    // no ends to compare and cannot close the line.
    const Row rows[] = {
        {"arcs only", {}, false},
        {"second polyline closes within 1e-5", {{{0, 0}, {1, 0}}, {{0, 0}, {1, 1}, {0, 1e-5}}}, true},
        {"a single point", {{{3, 4}}}, true},
        {"open polylines", {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1e-3}}}, false},
        {"empty polyline is ignored", {{}}, false},
    };
    for (const Row& row : rows)
    {
        // The arc in front checks that the search passes over pieces that are not polylines
        // instead of stopping at the first piece.
        line l;
        l.pieces.push_back(new geom::arc());
        for (const auto& points : row.polylines)
            l.pieces.add_line().points = points;
        EXPECT_EQ(l.is_closed(), row.closed) << row.label;
    }

    // First and last point share x and y and differ only in z, 0 against 1, so a test in the plane
    // alone would call this line closed.
    line spatial;
    auto piece = std::make_unique<geom::line_3d>();
    piece->points = {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}};
    spatial.pieces.push_back(piece.release());
    EXPECT_FALSE(spatial.is_closed()) << "z counts for 3-D polylines";
}

TEST(CadModel, ColourWords)
{
    const uint32_t word = 0x80FF0000u; // bytes from high to low: 128, 255, 0, 0
    EXPECT_EQ(colour_from_argb(word), (Vek::color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    // Here the lowest byte is red and the third byte, 255, is blue. Alpha comes from the top byte
    // in both functions, so they differ only in swapping red and blue.
    EXPECT_EQ(colour_from_rgba(word), (Vek::color{0.0f, 0.0f, 1.0f, 128.0f / 255.0f}));
}

TEST(CadModel, IndexingAMissingKeyInsertsZeroAndKeepsTheTableSorted)
{
    point_3d p;
    p.real_attributes[fourcc("rad2")] = 2.0;
    p.real_attributes[fourcc("blka")] = 1.0;
    // The read itself inserts the key with 0.0, which is why the list of keys below has three
    // entries after two assignments.
    EXPECT_EQ(p.real_attributes[fourcc("lwid")], 0.0);
    std::vector<uint32_t> keys;
    for (const auto& [key, value] : p.real_attributes)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<uint32_t>{fourcc("blka"), fourcc("lwid"), fourcc("rad2")}));
    EXPECT_TRUE(p.text_attributes[fourcc("name")].empty());
    // The first letter sits in the highest byte, so sorting the numeric keys also sorts these
    // lower-case names alphabetically.
    EXPECT_EQ(fourcc("name"), 0x6E616D65u);
}

TEST(CadModel, HasTextComparesWholeText)
{
    line l;
    // The explicit length 4 keeps the zero byte and the C behind it; built from the bare literal,
    // the string would end after AB.
    l.text_attributes[fourcc("name")] = std::string("AB\0C", 4);
    EXPECT_TRUE(l.has_text(fourcc("name"), std::string("AB\0C", 4)));
    EXPECT_FALSE(l.has_text(fourcc("name"), "AB"));
    // A missing key differs from an empty text: has_text answers false even when asked for the
    // empty string.
    EXPECT_FALSE(l.has_text(fourcc("text"), ""));
}

TEST(CadModel, CloneDeepCopiesChildrenPiecesEdgesAndColumns)
{
    group root;
    root.id = 4;
    line& l = add<line>(root, 9);
    geom::line& piece = l.pieces.add_line();
    piece.points = {{1, 2}, {3, 4}};
    piece.int_columns[fourcc("idnr")] = {7, 8};
    area& a = add<area>(root, 10);
    a.edges.push_back({});
    a.edges.back().hole = true;
    a.edges.back().pieces.add_line().points = {{5, 6}};

    // The copy has to be taken before the edits below. They change a column value, a point and a
    // hole flag in the original, so storage shared at any of these levels would show up in the
    // copy.
    const std::unique_ptr<primitive> copy = root.clone();
    piece.int_columns[fourcc("idnr")][0] = 99;
    piece.points[0].x = -1;
    a.edges.back().hole = false;

    // Casting to a reference throws if the copy has another type, so these casts also check that
    // clone keeps the concrete type of elements and pieces.
    const auto& copied = dynamic_cast<const group&>(*copy);
    EXPECT_EQ(copied.id, 4u);
    const auto& copied_line = dynamic_cast<const line&>(copied.children[0]);
    EXPECT_EQ(copied_line.id, 9u);
    const auto& copied_piece = dynamic_cast<const geom::line&>(copied_line.pieces[0]);
    EXPECT_EQ(copied_piece.int_columns.at(fourcc("idnr")), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(copied_piece.points[0].x, 1.0);
    const auto& copied_area = dynamic_cast<const area&>(copied.children[1]);
    EXPECT_TRUE(copied_area.edges.front().hole);
    EXPECT_EQ(dynamic_cast<const geom::line&>(copied_area.edges.front().pieces[0]).points.size(), 1u);
}

// Angles run from the positive y axis towards positive x: with centre (10, 20) and radius 2, angle
// 0 gives (10, 22) and a quarter turn gives (12, 20).
TEST(CadModel, ArcEndPointsLieOnTheCircleByAzimuth)
{
    geom::arc arc;
    arc.radius = 2;
    arc.centre = {10, 20};
    arc.start_angle = 0;
    arc.end_angle = std::acos(-1.0) / 2;
    arc.compute_end_points();
    EXPECT_DOUBLE_EQ(arc.start.x, 10);
    EXPECT_DOUBLE_EQ(arc.start.y, 22);
    EXPECT_DOUBLE_EQ(arc.end.x, 12);
    EXPECT_NEAR(arc.end.y, 20, 1e-12);

    geom::arc_3d spatial;
    spatial.radius = 1;
    // The two arguments are the heights of start and end, and the centre takes the height halfway:
    // (4 + 8) / 2 = 6.
    spatial.compute_end_points(4, 8);
    EXPECT_EQ(spatial.centre.z, 6);
    EXPECT_EQ(spatial.start.z, 4);
    EXPECT_EQ(spatial.end.z, 8);
}

// One fix_ids call: renumbered is its return value and next_free the number it leaves in the
// root's attributes under next_id_key.
struct IdCase
{
    const char* label;
    uint32_t root_id;
    std::vector<uint32_t> child_ids;
    std::vector<uint32_t> expected_ids;
    int32_t renumbered;
    int32_t next_free;
};

TEST(CadModel, FixIdsRenumbersLaterDuplicatesAboveTheHighest)
{
    // In the first row the highest id is 7, so the second 5 becomes 8 and 9 is the next free one.
    // Zero means unassigned: such children are numbered and counted, while a root of 0 stays 0.
    // The root's own id is taken first, so in the last row the child gives way.
    const IdCase rows[] = {
        {"duplicate 5", 0, {5, 7, 5}, {5, 7, 8}, 1, 9},
        {"empty", 0, {}, {}, 0, 1},
        {"two unassigned", 0, {0, 0}, {1, 2}, 2, 3},
        {"child repeats the root", 3, {3, 1}, {4, 1}, 1, 5},
    };
    for (const IdCase& row : rows)
    {
        group root;
        root.id = row.root_id;
        for (uint32_t id : row.child_ids)
            add<line>(root, id);
        EXPECT_EQ(fix_ids(root), row.renumbered) << row.label;
        EXPECT_EQ(root.id, row.root_id) << row.label;
        std::vector<uint32_t> ids;
        for (const primitive& child : root.children)
            ids.push_back(child.id);
        EXPECT_EQ(ids, row.expected_ids) << row.label;
        // The rows expect at least 1 here, so the zero that indexing inserts for an absent key
        // could not pass for a stored result.
        EXPECT_EQ(root.int_attributes[next_id_key], row.next_free) << row.label;
    }
}

TEST(CadModel, FillUnassignedIdsNumbersOnlyZeros)
{
    group root;
    add<line>(root, 0);
    add<line>(root, 40);
    add<line>(root, 0);
    // The argument is the last id already in use, not the first to hand out: the root gets 101.
    // The root is numbered before its children, and next_id ends at the last id given, 103.
    fill_unassigned_ids fill(100);
    root.accept(fill);
    EXPECT_EQ(root.id, 101u);
    EXPECT_EQ(root.children[0].id, 102u);
    EXPECT_EQ(root.children[1].id, 40u);
    EXPECT_EQ(root.children[2].id, 103u);
    EXPECT_EQ(fill.next_id, 103u);
}

TEST(CadModel, MeshVisitorKeepsTheFirstMesh)
{
    group root;
    group& layer = add<group>(root);
    triangle_mesh& first = add<triangle_mesh>(layer);
    first.vertices = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}};
    first.triangles = {{0, 1, 2}};
    // This mesh comes later in the walk although it is nested less deeply. Its vertex would show
    // in the comparison below if the visitor overwrote or appended.
    add<triangle_mesh>(root).vertices = {{9, 9, 9}};

    mesh_visitor meshes;
    root.accept(meshes);
    ASSERT_TRUE(meshes.found);
    EXPECT_EQ(meshes.vertices, first.vertices);
    EXPECT_EQ(meshes.triangles, first.triangles);
}
} // namespace cad_model_test
