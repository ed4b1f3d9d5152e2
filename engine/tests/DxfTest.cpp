// Our ASCII DXF reader and writer: a drawing read back equal, LWPOLYLINE drawings of other writers, and
// damaged files refused with a message that names the fault.
#include "engine/dxf/dxf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace dxf = Vek::engine::dxf;

// Fields not set here keep the defaults dxf::entity gives them, so a caller sets only what its
// kind needs. The list of vertices is taken by value and moved into the entity.
dxf::entity Make(dxf::entity_kind kind, const char* layer, std::vector<dxf::vertex> vertices)
{
    dxf::entity e;
    e.kind = kind;
    e.layer = layer;
    e.vertices = std::move(vertices);
    return e;
}

// A text is an entity of one vertex, the place it stands at. Rotation, width and slant stay at
// their defaults, so a test that wants them sets them on the result, as Sample does.
dxf::entity Text(const char* layer, dxf::vertex at, const char* text, double size)
{
    dxf::entity e = Make(dxf::entity_kind::text, layer, {at});
    e.text = text;
    e.size = size;
    return e;
}

// One entity of each kind these tests build, with values chosen to show a loss: a negative depth,
// layers out of alphabetical order, and fields that would otherwise keep their defaults. Its
// layers list is left empty; layer names appear only on the entities.
dxf::drawing Sample()
{
    dxf::drawing d;
    d.entities.push_back(Make(dxf::entity_kind::point, "SOUNDINGS", {{1.5, -2.25, 3.125}}));
    d.entities.push_back(Make(dxf::entity_kind::line, "0", {{0, 0, 0}, {10, 20, 5}}));
    // The reference holds only until the next entity is added, since a growing vector may move its
    // elements, so closed is set before that. Coordinates such as 500000.1 have no exact binary
    // form, so they come back equal only if enough digits are written.
    dxf::entity& route =
        d.entities.emplace_back(Make(dxf::entity_kind::polyline, "ROUTE",
                                     {{500000.1, 6000000.2, -1}, {500100.3, 6000050.4, -2}, {1, 2, 3}}));
    route.closed = true;
    // The spaces at both ends belong to the text: ExpectSame compares whole strings, so a reader
    // or writer that trimmed them would fail.
    dxf::entity& text = d.entities.emplace_back(Text("NOTES", {10.5, 20.25, -3}, "  Wreck, 12.5 m  ", 2.5));
    text.rotation = 30;
    text.width = 0.75;
    text.slant = 15;
    d.entities.push_back(Make(dxf::entity_kind::circle, "0", {{5, 6, 7}}));
    d.entities.back().size = 12.5;
    dxf::entity& insert = d.entities.emplace_back(Make(dxf::entity_kind::insert, "BUOYS", {{100, 200, 0}}));
    // An insert has no field of its own for the block's name; it goes into text.
    insert.text = "BUOY_RED";
    insert.rotation = 90;
    // The three factors differ, so two axes exchanged on the way through the file would show.
    insert.scale = {2, 3, 1};
    return d;
}

// Numbers are compared for exact equality, with no tolerance, and entities by position, so order
// counts too. The drawings' layers lists are not compared; a test that cares about them checks
// them itself. A failed ASSERT_EQ leaves only this function, and the calling test goes on.
void ExpectSame(const dxf::drawing& a, const dxf::drawing& b)
{
    // Both sizes must agree before the loop, because it indexes b with a's count; the vertex count
    // below is asserted for the same reason.
    ASSERT_EQ(a.entities.size(), b.entities.size());
    for (std::size_t i = 0; i < a.entities.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.entities[i].kind, b.entities[i].kind);
        EXPECT_EQ(a.entities[i].layer, b.entities[i].layer);
        EXPECT_EQ(a.entities[i].closed, b.entities[i].closed);
        EXPECT_EQ(a.entities[i].text, b.entities[i].text);
        EXPECT_EQ(a.entities[i].size, b.entities[i].size);
        EXPECT_EQ(a.entities[i].rotation, b.entities[i].rotation);
        EXPECT_EQ(a.entities[i].width, b.entities[i].width);
        EXPECT_EQ(a.entities[i].slant, b.entities[i].slant);
        EXPECT_EQ(a.entities[i].scale.x, b.entities[i].scale.x);
        EXPECT_EQ(a.entities[i].scale.y, b.entities[i].scale.y);
        EXPECT_EQ(a.entities[i].scale.z, b.entities[i].scale.z);
        ASSERT_EQ(a.entities[i].vertices.size(), b.entities[i].vertices.size());
        for (std::size_t v = 0; v < a.entities[i].vertices.size(); ++v)
        {
            EXPECT_EQ(a.entities[i].vertices[v].x, b.entities[i].vertices[v].x);
            EXPECT_EQ(a.entities[i].vertices[v].y, b.entities[i].vertices[v].y);
            EXPECT_EQ(a.entities[i].vertices[v].z, b.entities[i].vertices[v].z);
        }
    }
}

TEST(Dxf, AWrittenDrawingReadsBackWithItsEntitiesLayersAndExactCoordinates)
{
    const dxf::drawing d = Sample();
    const std::string text = dxf::write(d);
    dxf::drawing back;
    std::string error;
    ASSERT_TRUE(dxf::read(text, back, error)) << error;
    ExpectSame(d, back);
    // Each layer is listed once and in sorted order, although "0" is used by two entities and
    // SOUNDINGS comes first in the drawing.
    EXPECT_EQ(back.layers, (std::vector<std::string>{"0", "BUOYS", "NOTES", "ROUTE", "SOUNDINGS"}));

    // The same text with every LF turned into CR LF must give the same drawing, so the CR before a
    // line's end may not become part of a value.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dxf::drawing fromCrlf;
    ASSERT_TRUE(dxf::read(crlf, fromCrlf, error)) << error;
    ExpectSame(d, fromCrlf);
}

// A block's own entities, arcs and a text's alignment point are not read; a line break in a text is not
// written into the file.
TEST(Dxf, LightweightPolylinesTakeTheirElevationAndOtherEntitiesArePassedOver)
{
    // Of the four entities here only two may come back: the POINT lies inside a block and the ARC
    // is passed over. Group 38 comes once, before the vertices, and applies to both of them. The
    // value "Mid" alone ends in CR LF, so line endings are mixed within one file.
    const std::string text =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n  0\nPOINT\n 10\n9\n 20\n9\n"
        "  0\nENDBLK\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nARC\n  8\nC\n 10\n1\n 20\n1\n 40\n5\n"
        "  0\nLWPOLYLINE\n  8\nL\n 90\n2\n 70\n1\n 38\n7.5\n 10\n1\n 20\n2\n 10\n3\n 20\n4\n"
        "  0\nTEXT\n  8\nT\n 10\n1\n 20\n2\n 40\n3\n  1\nMid\r\n 72\n1\n 11\n8\n 21\n9\n"
        "  0\nENDSEC\n  0\nEOF\n";
    dxf::drawing d;
    std::string error;
    ASSERT_TRUE(dxf::read(text, d, error)) << error;
    dxf::drawing expected;
    // Both vertices take z = 7.5 from group 38, and bit 1 of group 70 makes the polyline closed.
    // The text below stays at its first point (1, 2), not at (8, 9) from groups 11 and 21.
    expected.entities.push_back(Make(dxf::entity_kind::polyline, "L", {{1, 2, 7.5}, {3, 4, 7.5}}));
    expected.entities.back().closed = true;
    expected.entities.push_back(Text("T", {1, 2, 0}, "Mid", 3));
    ExpectSame(expected, d);

    dxf::drawing twoLines;
    // A DXF value ends with its line, so "second" written after a real line break would be taken
    // for the next group code. The break comes back as one space.
    twoLines.entities.push_back(Text("0", {0, 0, 0}, "first\nsecond", 1));
    dxf::drawing back;
    ASSERT_TRUE(dxf::read(dxf::write(twoLines), back, error)) << error;
    ASSERT_EQ(back.entities.size(), 1u);
    EXPECT_EQ(back.entities[0].text, "first second");
}

std::string InEntities(const std::string& groups)
{
    return "0\nSECTION\n2\nENTITIES\n" + groups + "0\nENDSEC\n0\nEOF\n";
}

// Opened in binary mode so that no CR byte is translated on the way in. ASSERT_TRUE cannot be used
// in a function that returns a value, so a file that fails to open is reported here and the reader
// then refuses the resulting empty text.
std::string FuzzSeed(const char* name)
{
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/fuzz/seeds/dxf/" + name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the writer cannot put on a line (a carriage return inside a name or a text) reads as the space it
// writes, so that the text it writes reads back to the same drawing and writes again to the same text.
TEST(Dxf, ADrawingThatReadsWritesToATextThatReadsBackToTheSameDrawing)
{
    struct Row
    {
        const char* label;
        std::string text;
    };
    // The checks after the loop pick rows[1] and rows[2] by index, so a new row belongs at the
    // end.
    const Row rows[] = {
        {"found by fuzzing: two layers that differ in a CR and a control byte",
         FuzzSeed("carriage_return_in_names.dxf")},
        {"CR inside a layer, a text and a block name",
         InEntities("0\nPOINT\n8\nA\rB\n10\n1\n0\nTEXT\n8\nT\n1\n x\ry \r\n0\nINSERT\n8\nI\n2\nB\rC\n")},
        {"CR inside a layer table's name",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nZ\rZ\n0\nENDTAB\n0\nENDSEC\n" +
             InEntities("")},
        {"layer names of bytes above 0x7F",
         InEntities("0\nPOINT\n8\nROUTE\xcc\xcc\n10\n1\n0\nPOINT\n8\nROUTE\x7f\n10\n2\n")},
        {"repeated coordinate groups",
         InEntities("0\nPOINT\n8\n0\n10\n1\n10\n2\n20\n3\n20\n4\n0\nLWPOLYLINE\n8\nL\n20\n5\n10\n1\n"
                    "10\n2\n20\n3\n30\n9\n0\nLINE\n11\n1\n11\n2\n10\n3\n")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        dxf::drawing first;
        std::string error;
        ASSERT_TRUE(dxf::read(row.text, first, error)) << error;
        const std::string written = dxf::write(first);
        dxf::drawing second;
        ASSERT_TRUE(dxf::read(written, second, error)) << error;
        ExpectSame(first, second);
        // Comparing the texts covers more than ExpectSame does: the row with only a layer table
        // has no entities, so there ExpectSame compares nothing but two zero counts.
        EXPECT_EQ(dxf::write(second), written);
    }
    dxf::drawing d;
    std::string error;
    ASSERT_TRUE(dxf::read(rows[1].text, d, error)) << error;
    ASSERT_EQ(d.entities.size(), 3u);
    EXPECT_EQ(d.entities[0].layer, "A B");
    // The value in the file is " x", CR, "y " and then CR LF. The inner CR turns into a space, the
    // last one belongs to the line's end and goes, and the outer spaces stay.
    EXPECT_EQ(d.entities[1].text, " x y ");
    EXPECT_EQ(d.entities[2].text, "B C");
    dxf::drawing table;
    ASSERT_TRUE(dxf::read(rows[2].text, table, error)) << error;
    EXPECT_EQ(table.layers, std::vector<std::string>{"Z Z"});
}

// Other readers take a POLYLINE whose SEQEND is missing; so does ours, ending it at what comes next.
TEST(Dxf, APolylineWithoutItsSeqendEndsAtWhatComesNext)
{
    // Two vertices, (1, 1) and (2, 2), and no SEQEND. Each row puts something different after it.
    const std::string polyline = "0\nPOLYLINE\n8\nL\n66\n1\n0\nVERTEX\n8\nL\n10\n1\n20\n1\n"
                                 "0\nVERTEX\n8\nL\n10\n2\n20\n2\n";
    struct Row
    {
        const char* label;
        std::string text;
        std::size_t entities;
    };
    // The last field is the number of entities expected; vertices are not counted as entities of
    // their own. The last row is built by hand because InEntities would add an ENDSEC, and there
    // the polyline has to end at EOF itself.
    const Row rows[] = {
        {"the section's end", InEntities(polyline), 1},
        {"another entity", InEntities(polyline + "0\nPOINT\n8\nP\n10\n5\n"), 2},
        {"another polyline", InEntities(polyline + polyline + "0\nSEQEND\n"), 2},
        {"the file's end", "0\nSECTION\n2\nENTITIES\n" + polyline + "0\nEOF\n", 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        dxf::drawing d;
        std::string error;
        ASSERT_TRUE(dxf::read(row.text, d, error)) << error;
        ASSERT_EQ(d.entities.size(), row.entities);
        EXPECT_EQ(d.entities[0].kind, dxf::entity_kind::polyline);
        EXPECT_EQ(d.entities[0].layer, "L");
        // The vertex read just before the missing SEQEND must not be lost, so both the count and
        // the second vertex are checked.
        ASSERT_EQ(d.entities[0].vertices.size(), 2u);
        EXPECT_EQ(d.entities[0].vertices[1].x, 2.0);
        EXPECT_EQ(d.entities[0].vertices[1].y, 2.0);
    }
}

// A row without an error reads: counts that claim more than the file holds are not trusted.
TEST(Dxf, DamagedFilesAreRefusedWithTheFaultNamed)
{
    const std::string good = dxf::write(Sample());
    struct Row
    {
        const char* label;
        std::string text;
        const char* error;
    };
    const Row rows[] = {
        {"truncated", good.substr(0, good.size() / 2), ""},
        {"no EOF", good.substr(0, good.rfind("0\nEOF")), "DXF file ends before its EOF"},
        {"code not a number", "  0\nSECTION\nX2\nENTITIES\n",
         "DXF line 3: group code \"X2\" is not a number"},
        {"value missing", "  0\nSECTION\n  2", "DXF line 3: group code 2 has no value"},
        {"bad number", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5x\n0\nEOF\n",
         "DXF line 8: \"1.5x\" is not a number for group code 10"},
        {"vertex alone", "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n10\n1\n0\nEOF\n",
         "DXF line 5: VERTEX outside a POLYLINE"},
        {"empty", "", "DXF file ends before its EOF"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 30),
         "DXF file is binary: only ASCII DXF files are read"},
        {"NUL in a value", std::string("0\nSECTION\n2\nENTI\0TIES\n", 22), "DXF line 4: holds a NUL byte"},
        {"NUL in a code", std::string("0\0\nSECTION\n", 11), "DXF line 1: holds a NUL byte"},
        {"overlong value", "0\nSECTION\n2\n" + std::string(5000, 'A') + "\n0\nEOF\n",
         "DXF line 4: longer than 4096 characters"},
        {"overlong last line", "0\n" + std::string(1 << 20, 'x'), "DXF line 2: longer than 4096 characters"},
        {"huge group code", "99999999999999999999\nX\n",
         "DXF line 1: group code \"99999999999999999999\" is not a number"},
        {"huge flags", InEntities("0\nPOLYLINE\n70\n4294967296\n"),
         "DXF line 8: \"4294967296\" is not a number for group code 70"},
        {"huge coordinate", InEntities("0\nPOINT\n10\n1e400\n"),
         "DXF line 8: \"1e400\" is not a number for group code 10"},
        {"NaN coordinate", InEntities("0\nLINE\n21\nnan\n"),
         "DXF line 8: \"nan\" is not a number for group code 21"},
        {"infinite height", InEntities("0\nTEXT\n40\ninf\n"),
         "DXF line 8: \"inf\" is not a number for group code 40"},
        {"huge counts",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2147483647\n0\nENDTAB\n0\nENDSEC\n" +
             InEntities("0\nLWPOLYLINE\n90\n2147483647\n10\n1\n20\n2\n"),
         nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        dxf::drawing d;
        std::string error;
        EXPECT_EQ(dxf::read(row.text, d, error), row.error == nullptr);
        // The pointer is tested before it is dereferenced, because nullptr marks the row that must
        // read.
        if (row.error && *row.error)
        {
            EXPECT_EQ(error, row.error);
        }
        else if (row.error)
        {
            EXPECT_FALSE(error.empty());
        }
    }
}

// Every cut of a good file and every byte of it replaced by one that damages it reads, or fails with a
// message; the sanitizers watch for the reads past an end that a fault here would make.
TEST(Dxf, EveryCutAndDamagedByteOfAGoodFileReadsOrFailsWithAMessage)
{
    const std::string good = dxf::write(Sample());
    for (std::size_t at = 0; at < good.size(); ++at)
    {
        // Eight texts for each position: the file cut just before it, starting with an empty text,
        // and seven copies of full length with that one byte replaced. Where the byte already
        // equals its replacement, the copy is simply the good file.
        std::vector<std::string> texts{good.substr(0, at)};
        for (const char c : {'\0', '\n', '\r', 'x', '-', '9', ' '})
            texts.push_back(good.substr(0, at) + c + good.substr(at + 1));
        for (const std::string& text : texts)
        {
            dxf::drawing d;
            std::string error;
            // Success is accepted as well, since some changes leave a valid file, such as one
            // digit of a coordinate turned into 9. Only a refusal without a message fails the
            // test.
            if (!dxf::read(text, d, error))
            {
                ASSERT_FALSE(error.empty()) << "damaged at " << at;
            }
        }
    }
}
} // namespace
