// Our ASCII DXF reader and writer: a drawing read back equal, LWPOLYLINE drawings of other writers, and
// damaged files refused with a message that names the fault.
#include "engine/dxf/dxf.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace dxf = Vek::engine::dxf;

dxf::drawing Sample()
{
    dxf::drawing d;
    d.entities.push_back({dxf::entity_kind::point, "SOUNDINGS", {{1.5, -2.25, 3.125}}, false});
    d.entities.push_back({dxf::entity_kind::line, "0", {{0, 0, 0}, {10, 20, 5}}, false});
    d.entities.push_back(
        {dxf::entity_kind::polyline, "ROUTE", {{500000.1, 6000000.2, -1}, {500100.3, 6000050.4, -2}, {1, 2, 3}}, true});
    return d;
}

void ExpectSame(const dxf::drawing& a, const dxf::drawing& b)
{
    ASSERT_EQ(a.entities.size(), b.entities.size());
    for (std::size_t i = 0; i < a.entities.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.entities[i].kind, b.entities[i].kind);
        EXPECT_EQ(a.entities[i].layer, b.entities[i].layer);
        EXPECT_EQ(a.entities[i].closed, b.entities[i].closed);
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
    EXPECT_EQ(back.layers, (std::vector<std::string>{"0", "ROUTE", "SOUNDINGS"}));

    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dxf::drawing fromCrlf;
    ASSERT_TRUE(dxf::read(crlf, fromCrlf, error)) << error;
    ExpectSame(d, fromCrlf);
}

TEST(Dxf, LightweightPolylinesTakeTheirElevationAndOtherEntitiesArePassedOver)
{
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\nC\n 10\n1\n 20\n1\n 40\n5\n"
                             "  0\nLWPOLYLINE\n  8\nL\n 90\n2\n 70\n1\n 38\n7.5\n 10\n1\n 20\n2\n 10\n3\n 20\n4\n"
                             "  0\nENDSEC\n  0\nEOF\n";
    dxf::drawing d;
    std::string error;
    ASSERT_TRUE(dxf::read(text, d, error)) << error;
    dxf::drawing expected;
    expected.entities.push_back({dxf::entity_kind::polyline, "L", {{1, 2, 7.5}, {3, 4, 7.5}}, true});
    ExpectSame(expected, d);
}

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
        {"code not a number", "  0\nSECTION\nX2\nENTITIES\n", "DXF line 3: group code \"X2\" is not a number"},
        {"value missing", "  0\nSECTION\n  2", "DXF line 3: group code 2 has no value"},
        {"bad number", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5x\n0\nEOF\n",
         "DXF line 8: \"1.5x\" is not a number for group code 10"},
        {"vertex alone", "0\nSECTION\n2\nENTITIES\n0\nVERTEX\n10\n1\n0\nEOF\n", "DXF line 5: VERTEX outside a POLYLINE"},
        {"empty", "", "DXF file ends before its EOF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        dxf::drawing d;
        std::string error;
        EXPECT_FALSE(dxf::read(row.text, d, error));
        EXPECT_FALSE(error.empty());
        if (*row.error)
        {
            EXPECT_EQ(error, row.error);
        }
    }
}
} // namespace
