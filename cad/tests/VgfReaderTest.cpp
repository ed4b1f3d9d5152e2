// The vgf block iterator and model reader: a fixture with every block kind written by
// cad/tests/vgf_fixture.py, plain and inside a TDR container; truncated streams; malformed blocks.
#include "ModelDump.h"
#include "TdrTags.h"
#include "VgfBlocks.h"
#include "cad/model/elements.h"
#include "cad/vgf/file_iterator.h"
#include "cad/vgf/vgf_errors.h"
#include "cad/vgf/vgf_reader.h"
#include "geo2/grids/loader_errors.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vgf_reader_test
{
using namespace vgf_blocks;
using Vek::cad::fourcc;
using Vek::cad::group;

// The message of what reading the stream raised, or "" when it read.
std::string read_error_of(const std::string& stream)
{
    std::istringstream in(stream);
    // Catches std::exception, not just the vgf errors, because the rows below also expect messages
    // from the buffer readers and the spline checks.
    try
    {
        group g(in, 0, 0);
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

group read_stream(const std::string& stream)
{
    std::istringstream in(stream);
    return group(in, 0, 0);
}

// The fixture object is built anew for each test, so the script writes into a fresh folder every
// time and no test sees files another one changed.
class VgfFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/cad/tests/vgf_fixture.py", {folder.path().string()});
    }
    std::wstring path(const std::string& name) const
    {
        return std::filesystem::path(folder / name).wstring();
    }
    std::vector<std::string> expected() const
    {
        return Vek::TestSupport::lines_of(folder.Read("model.dump"));
    }

    Vek::TestSupport::TempFolder folder;
};

TEST_F(VgfFixture, PlainFileReadsAsTheFixtureDescribesIt)
{
    const group model(path("model.vgf"));
    EXPECT_TRUE(Vek::TestSupport::same_lines(model_dump::dump(model), expected()));
}

// The expected lines are those of the plain file, so container bytes leaking into the model, or a
// stream read from the wrong offset, show as a difference.
TEST_F(VgfFixture, TdrContainerReadsTheEmbeddedStreamAlone)
{
    const group model(path("model.tdr"));
    EXPECT_TRUE(Vek::TestSupport::same_lines(model_dump::dump(model), expected()));
}

TEST_F(VgfFixture, EveryTruncationRaisesTheNamedError)
{
    const std::string whole = folder.Read("model.vgf");
    // A cut between two top-level blocks leaves a shorter, sound stream.
    std::istringstream in(whole);
    // Start offsets of the top-level blocks; the first is 8, right behind the header.
    std::vector<int64_t> boundaries;
    // position() is taken before the block's header is loaded, since loading moves the position
    // past the header. next() then loads it and jumps over the payload.
    for (Vek::vgf::file_iterator it(in, 0, 0), end = it.end(); it != end; it.next())
        boundaries.push_back(it.position());
    ASSERT_EQ(boundaries.size(), 3u);
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        const bool boundary =
            std::find(boundaries.begin(), boundaries.end(), static_cast<int64_t>(length)) != boundaries.end();
        // Below 8 bytes the vgf header itself cannot be read. A cut at a block start leaves whole
        // blocks only; length 8 is such a case, a header with nothing behind it. Any other cut
        // falls inside a block, whose header or payload then reaches past the range.
        const std::string expected = length < 8 ? "file stream does not start with a vgf header"
                                     : boundary ? ""
                                                : "file stream ends unexpectedly";
        EXPECT_EQ(read_error_of(whole.substr(0, length)), expected) << "length " << length;
    }
}

TEST_F(VgfFixture, StreamsOfFiftyMebibytesAndJustBelowReadAlike)
{
    const std::string stream = folder.Read("model.vgf");
    // One size is the limit itself and one is a byte below it, so a reader that treats the two
    // sides differently must still build the same model.
    for (const int64_t total : {Vek::vgf::in_memory_limit, Vek::vgf::in_memory_limit - 1})
    {
        // A block header takes 10 bytes (4 tag, 2 flags, 4 size), so a payload of total -
        // stream.size() - 10 brings the file to exactly total bytes. The dump is expected
        // unchanged, so the reader has to step over this block.
        const std::string padding =
            block("pad ", std::string(static_cast<std::size_t>(total) - stream.size() - 10, 'p'));
        const std::string name = "big" + std::to_string(total) + ".vgf";
        folder.Write(name, stream + padding);
        ASSERT_EQ(std::filesystem::file_size(folder / name), static_cast<uintmax_t>(total));
        const group model(path(name));
        EXPECT_TRUE(Vek::TestSupport::same_lines(model_dump::dump(model), expected())) << total;
        std::filesystem::remove(folder / name);
    }
}

TEST(VgfReader, ContainerCases)
{
    const Vek::TestSupport::TempFolder folder;
    // One line whose Idnr is 4; the model's next_id_key is then expected to be 5, one above it.
    const std::string stream = model(hier("line", fixed("Idnr", bytes_of(uint32_t{4}))));
    using tdr_tags::plain_tag;
    const std::string head = "%% TDR 2.1 Binary\n%%\f\n";
    const std::string end = plain_tag(999999999, 0);
    struct Row
    {
        const char* label;
        std::string file;
        std::string error;
        std::size_t children;
    };
    // A container whose first or second tag is another one reads as an empty model without an
    // error. A head of version 3.0 is not taken as a container, so the vgf header check meets '%',
    // 0x25, whose high bit is clear, and refuses it. A data size beyond the file raises the same
    // error as a cut stream.
    const Row rows[] = {
        {"embedded",
         head + plain_tag(10640, 32 + static_cast<int32_t>(stream.size())) +
             plain_tag(1600, static_cast<int32_t>(stream.size())) + stream + end,
         "", 1},
        {"first tag not SD_VGF", head + plain_tag(10641, 0) + plain_tag(1600, 0) + end, "", 0},
        {"second tag not SD_VGF_DATA", head + plain_tag(10640, 32) + plain_tag(1601, 0) + end, "", 0},
        {"version 3 reads as plain vgf",
         "%% TDR 3.0 Binary\n%%\f\n" + plain_tag(10640, 32) + plain_tag(1600, 0) + end,
         "file stream does not start with a vgf header", 0},
        {"data size past the end of the file",
         head + plain_tag(10640, 32) + plain_tag(1600, 0x7FFFFFF0) + stream + end,
         "file stream ends unexpectedly", 0},
        {"plain vgf", stream, "", 1},
    };
    for (const Row& row : rows)
    {
        const std::string path = folder.Write("case.tdr", row.file);
        try
        {
            const group g(std::filesystem::path(path).wstring());
            // Reached only when nothing was raised, so a row that names an error fails here; the
            // catch below fails a row that names none.
            EXPECT_EQ(row.error, "") << row.label;
            EXPECT_EQ(g.children.size(), row.children) << row.label;
            if (row.children)
            {
                EXPECT_EQ(g.int_attributes.at(Vek::cad::next_id_key), 5) << row.label;
            }
        }
        catch (const std::exception& error)
        {
            EXPECT_EQ(error.what(), row.error) << row.label;
        }
    }
    EXPECT_THROW(group(std::filesystem::path(folder / "missing.vgf").wstring()), Vek::file_open_error);
}

TEST(VgfIterator, RangesHeadersAndTagNames)
{
    EXPECT_EQ(read_error_of(vgf_header), "");
    // The first byte must have its high bit set; 0x01 does not, though the seven bytes after it
    // match.
    EXPECT_EQ(read_error_of("\x01VGF\r\n\x1a\n"), "file stream does not start with a vgf header");

    // A payload ending exactly at the range end is accepted; one byte more is not.
    const std::string exact = vgf_header + block("zzzz", "abc");
    // 8 bytes of vgf header, 10 of block header and 3 of payload make 21. size() loads the block
    // header, and next() lands on 21, where end() stands.
    std::istringstream exact_in(exact);
    Vek::vgf::file_iterator it(exact_in, 0, 0);
    EXPECT_EQ(it.size(), 3u);
    it.next();
    EXPECT_TRUE(it == it.end());
    // With 20 bytes the block still claims 3 but only 2 are left in the range.
    EXPECT_EQ(read_error_of(exact.substr(0, exact.size() - 1)), "file stream ends unexpectedly");

    // Data fills the rest of its range: 20 bytes less Colr (8) and its own tag (4).
    const std::string nested = vgf_header + hier("abcd", fixed("Colr", "rgba") + fixed("Data", "12345678"));
    std::istringstream nested_in(nested);
    Vek::vgf::file_iterator top(nested_in, 0, 0);
    Vek::vgf::file_iterator inner = top.descend();
    EXPECT_EQ(inner.tag(), fourcc("Colr"));
    // Tags with a fixed size carry no flags in the stream, so the iterator reports 0 and descend()
    // refuses them.
    EXPECT_EQ(inner.header().flags, 0);
    EXPECT_THROW(inner.descend(), Vek::vgf::descend_error);
    inner.next();
    EXPECT_EQ(inner.tag(), fourcc("Data"));
    EXPECT_EQ(inner.size(), 8u);

    std::istringstream idnr_in(vgf_header + fixed("Idnr", "1234"));
    Vek::vgf::file_iterator idnr(idnr_in, 0, 0);
    EXPECT_THROW(idnr.descend(), Vek::vgf::descend_error);

    // A range that reaches past the stream is refused before anything is read or allocated.
    std::istringstream short_in(vgf_header);
    EXPECT_THROW(Vek::vgf::file_iterator(short_in, 0, 1 << 30), Vek::vgf::unexpected_eof_error);
    std::istringstream other_in(vgf_header);
    Vek::vgf::file_iterator other(other_in, 0, 0);
    // An iterator stays bound to its stream: assignment copies offsets, which mean nothing in
    // another stream.
    EXPECT_THROW(other = top, std::runtime_error);

    EXPECT_EQ(Vek::vgf::tag_name(fourcc("grup")), "grup");
    // 1400 is 0x00000578: the bytes 0, 0 and 5 are neither letters nor digits and turn blank, and
    // 0x78 is 'x'.
    EXPECT_EQ(Vek::vgf::tag_name(1400), "   x");
}

TEST(VgfReader, MalformedBlocksRaiseTheirErrors)
{
    // A well-formed spline payload: a count of 4 and 4 points of 24 bytes, then a count of 8 and 8
    // knots of 8 bytes.
    const std::string gnur_4_8 =
        bytes_of(uint32_t{4}) + std::string(96, '\0') + bytes_of(uint32_t{8}) + std::string(64, '\0');
    struct Row
    {
        const char* label;
        std::string stream;
        std::string error;
    };
    // Expected where a glat block has no piece before it that can carry attributes, or is not
    // directly followed by its block of values. A spline does not count as such a piece.
    const std::string missing = "vgf::read_line: missing vertex attributes";
    // Covers payloads whose length does not fit their element size, such as 25 bytes of 12-byte
    // triangles, and indices out of range, such as vertex 2 where vtcs holds only vertices 0 and
    // 1.
    const std::string structure = "file has an inconsistent internal structure";
    // The degree is knots - points - 1: 4 points and 5 knots give 0, which is not positive, while
    // 2 points and 6 knots give 3, which needs 4 points. Counts of 0xFFFFFFFF claim far more than
    // the payload holds. In the row of the block past its group, the name block claims 10 bytes
    // but its group ends after 3; the other 7 do follow in the stream, so only a check against the
    // group's own range catches it.
    const Row rows[] = {
        {"glat last", model(hier("line", block("glin", doubles({1, 2})) + block("glat", "idnr"))), missing},
        {"glat before any piece", model(hier("line", block("glat", "idnr") + block("glvi", ""))), missing},
        {"glat after gnur",
         model(hier("line", block("gnur", gnur_4_8) + block("glat", "idnr") + block("glvi", ""))), missing},
        {"glat then another block",
         model(hier("line", block("glin", "") + block("glat", "idnr") + block("name", "x"))), missing},
        {"glvd not of doubles",
         model(hier("line", block("glin", "") + block("glat", "idnr") + block("glvd", "abc"))), structure},
        {"glat key short", model(hier("line", block("glin", "") + block("glat", "id"))), structure},
        {"trgs of 25 bytes", model(hier("tmsh", block("trgs", std::string(25, '\0')))), structure},
        {"triangle past the vertices",
         model(hier("tmsh", block("vtcs", doubles({0, 0, 0, 1, 0, 0})) +
                                block("trgs", std::string(12, '\0') + bytes_of(uint32_t{0}) +
                                                  bytes_of(uint32_t{1}) + bytes_of(uint32_t{2})))),
         structure},
        {"vtcs of 25 bytes", model(hier("tmsh", block("vtcs", std::string(25, '\0')))), structure},
        {"cloud data of 23 bytes", model(hier("pcld", block("data", std::string(23, '\0')))), structure},
        {"glin of 17 bytes", model(hier("line", block("glin", std::string(17, '\0')))), structure},
        {"gl3d of 16 bytes", model(hier("line", block("gl3d", std::string(16, '\0')))), structure},
        {"4 points, 5 knots",
         model(hier("line", block("gnur", bytes_of(uint32_t{4}) + std::string(96, '\0') +
                                              bytes_of(uint32_t{5}) + std::string(40, '\0')))),
         "spline degree must be positive"},
        {"2 points, 6 knots",
         model(hier("line", block("gnur", bytes_of(uint32_t{2}) + std::string(48, '\0') +
                                              bytes_of(uint32_t{6}) + std::string(48, '\0')))),
         "spline does not have enough control points for the given polynomial degree"},
        {"spline count cut", model(hier("line", block("gnur", "abc"))),
         "read_checked_buffer: read past end of buffer"},
        {"spline points cut",
         model(hier("line", block("gnur", bytes_of(uint32_t{0xFFFFFFFF}) + std::string(30, '\0')))),
         "read_checked_buffer: read past end of buffer"},
        {"knot count cut",
         model(hier("line", block("gnur", bytes_of(uint32_t{1}) + std::string(24, '\0') + "ab"))),
         "read_checked_buffer: read past end of buffer"},
        {"knots cut",
         model(hier("line", block("gnur", bytes_of(uint32_t{1}) + std::string(24, '\0') +
                                              bytes_of(uint32_t{0xFFFFFFFF}) + std::string(16, '\0')))),
         "binary_read: array extends past the end of the input"},
        {"2-byte ffam", model(block("ffam", "ab")), structure},
        {"empty edge", model(hier("area", block("edge", ""))), structure},
        {"geometry before the first edge",
         model(hier("area", block("glin", doubles({1, 2})) + block("edge", "\1"))), structure},
        {"garc of 50 bytes", model(hier("line", block("garc", std::string(50, '\0')))), structure},
        {"gela of 56 bytes", model(hier("line", block("gela", std::string(56, '\0')))), structure},
        {"pos3 of 16 bytes", model(hier("icon", block("pos3", std::string(16, '\0')))), structure},
        {"text map count past the payload", model(block("cstm", bytes_of(uint32_t{1000000}))), structure},
        {"text map key past the payload",
         model(block("cstm", bytes_of(uint32_t{1}) + bytes_of(uint32_t{99}) + "k")), structure},
        {"line block not hierarchical", model(block("line", "")),
         "cannot descend into non-hierarchical block"},
        {"block past its group", model(block("name", "abcdefghij").substr(0, 13)) + "defghij",
         "file stream ends unexpectedly"},
        {"non-hierarchical top-level grup", vgf_header + block("grup", hier("line", "")), ""},
        {"reversed grup tag", vgf_header + hier("purg", hier("line", "")), ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(read_error_of(row.stream), row.error) << row.label;
}

TEST(VgfReader, GroupsNestUpToALimit)
{
    // Builds from the inside out: every pass wraps what is there in one more grup, so depth is the
    // number of groups around the empty centre.
    const auto nested = [](int depth)
    {
        std::string content;
        for (int i = 0; i < depth; ++i)
            content = hier("grup", content);
        return vgf_header + content;
    };
    EXPECT_EQ(read_error_of(nested(512)), "");
    EXPECT_EQ(read_error_of(nested(513)), "file has an inconsistent internal structure");
}

TEST(VgfReader, ValuesOfTheCatalogue)
{
    const std::string gnur =
        bytes_of(uint32_t{4}) + std::string(96, '\0') + bytes_of(uint32_t{8}) + std::string(64, '\0');
    // The order of the blocks matters: glat names a column and glvd fills it for the glin piece
    // before them, the gnur after them gets no columns, and each glin in the area belongs to the
    // edge block before it.
    const group g = read_stream(model(
        block("ffam", bytes_of(int32_t{5}) + "longer payload skipped past") + block("name", "A") +
        block("name", "") +
        hier("line", block("glin", doubles({0, 0, 1, 1, 2, 2})) + block("glat", bytes_of(fourcc("vga1"))) +
                         block("glvd", doubles({1, 2, 3})) + block("gnur", gnur)) +
        hier("area", block("edge", std::string(1, '\0')) + block("glin", doubles({0, 0})) +
                         block("edge", "\1") + block("glin", doubles({1, 1})))));
    EXPECT_EQ(g.int_attributes.at(fourcc("ffam")), 5);
    EXPECT_EQ(g.text_attributes.at(fourcc("name")), "A") << "an empty text leaves the text as it was";
    const auto& l = dynamic_cast<const Vek::cad::line&>(g.children[0]);
    const auto& piece = dynamic_cast<const Vek::cad::geom::line&>(l.pieces[0]);
    // glin holds 6 doubles, so 3 points of two coordinates, and glvd has one value for each point.
    EXPECT_EQ(piece.real_columns.at(fourcc("vga1")), (std::vector<double>{1, 2, 3}));
    const auto& spline = dynamic_cast<const Vek::cad::geom::spline&>(l.pieces[1]);
    // 8 knots - 4 points - 1 gives 3.
    EXPECT_EQ(spline.degree, 3);
    EXPECT_TRUE(spline.int_columns.empty() && spline.real_columns.empty());
    const auto& a = dynamic_cast<const Vek::cad::area&>(g.children[1]);
    ASSERT_EQ(a.edges.size(), 2u);
    EXPECT_EQ(a.edges.front().pieces.size(), 1u);
    EXPECT_TRUE(a.edges.back().hole);
    EXPECT_EQ(a.edges.back().pieces.size(), 1u);
}

TEST(VgfReader, ReadPrimitiveKeepsTheLastElementAndItsLaterAttributes)
{
    // The icon is expected to replace the line, and the info block behind the icon to go to it.
    // Neither the name in front of the elements nor the one inside the line may be carried over.
    std::istringstream in(vgf_header + block("name", "before any element") +
                          hier("line", block("name", "first")) +
                          hier("icon", block("pos2", doubles({3, 4}))) + block("info", "on the icon"));
    const std::unique_ptr<Vek::cad::primitive> element = Vek::vgf::read_primitive(in);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(element->type(), 2);
    EXPECT_EQ(dynamic_cast<const Vek::cad::point_3d&>(*element).x, 3.0);
    EXPECT_EQ(element->text_attributes.at(fourcc("info")), "on the icon");
    EXPECT_FALSE(element->text_attributes.contains(fourcc("name")));

    // Attributes alone make no element, so the result is null rather than an empty one.
    std::istringstream none(vgf_header + block("name", "no element"));
    EXPECT_EQ(Vek::vgf::read_primitive(none), nullptr);
}
} // namespace vgf_reader_test
