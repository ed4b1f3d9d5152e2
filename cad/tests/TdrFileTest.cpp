// TDR containers: header statuses, the tag scan and its limit, both tag layouts in both byte orders, tag
// names, open sizes, and the C-stream helpers.
#include "TdrTags.h"
#include "cad/tdr/tdr_file.h"
#include "cad/tdr/tdr_streams.h"
#include "testsupport/Environment.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tdr_file_test
{
const std::string head = "%% TDR 2.1 Binary\n";
// Closes the attribute lines; the first tag starts right behind it.
const std::string end_line = "%%\f\n";

using tdr_tags::plain_tag;

// Extended layout: byte 10 set, byte 12 the byte order, the 64-bit size at 15.
std::string extended_tag(int32_t id, int32_t size, int64_t size64, bool little)
{
    std::string tag(32, '\0');
    tag[10] = 1;
    tag[12] = little ? 1 : 0;
    for (int i = 0; i < 4; ++i)
    {
        // Id 1600 is 0x640, so it is laid down as 40 06 00 00 in little-endian order and 00 00 06
        // 40 in big-endian.
        const int shift = little ? 8 * i : 24 - 8 * i;
        tag[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(id) >> shift);
        tag[static_cast<std::size_t>(4 + i)] = static_cast<char>(static_cast<uint32_t>(size) >> shift);
    }
    // The 64-bit size starts at the odd offset 15, so it is placed byte by byte and not through a
    // wider store.
    for (int i = 0; i < 8; ++i)
        tag[static_cast<std::size_t>(15 + i)] =
            static_cast<char>(static_cast<uint64_t>(size64) >> (little ? 8 * i : 56 - 8 * i));
    return tag;
}

// The folder is declared before the file and so destroyed after it. A constructor cannot use the
// ASSERT macros, so a failed open is recorded but the test runs on.
struct Opened
{
    Vek::TestSupport::TempFolder folder;
    tdr_file file{1};
    explicit Opened(const std::string& content)
    {
        EXPECT_EQ(file.open(folder.Write("t.tdr", content), "rb"), 0);
    }
};

TEST(TdrFile, HeaderStatuses)
{
    // Status 0 means an end was found, 1 that the content is no TDR container, 2 another version,
    // and 3 that the tag scan met no end. Besides tag 999999999, the scan also ends at 10572 and
    // 10592 when their size is 0, and at 10625 with size 77. A negative plain size stops it, even
    // with an end tag right behind.
    const struct
    {
        const char* label;
        std::string content;
        int status;
    } rows[] = {
        {"good", head + "attribute one\n" + end_line + plain_tag(999999999, 0), 0},
        {"plain vgf", std::string("\x81VGF\r\n\x1a\n", 8), 1},
        {"version 3.0", "%% TDR 3.0 Binary\n" + end_line + plain_tag(999999999, 0), 2},
        {"no end tag", head + end_line + plain_tag(5, 0), 3},
        {"MWBEAM of size 0 ends", head + end_line + plain_tag(10572, 0), 0},
        {"MWBEAM of size 1 does not", head + end_line + plain_tag(10572, 1) + "x", 3},
        {"INTERPRETATION of size 0", head + end_line + plain_tag(10592, 0), 0},
        {"DYNAMICPOINTS of size 77", head + end_line + plain_tag(10625, 77), 0},
        {"negative plain size", head + end_line + plain_tag(5, -2) + plain_tag(999999999, 0), 3},
    };
    for (const auto& row : rows)
    {
        Opened t(row.content);
        EXPECT_EQ(t.file.read_header(false, false), row.status) << row.label;
        if (row.status == 1)
        {
            // A stream that is not TDR is left at its start.
            EXPECT_EQ(t.file.position(), 0) << "position unchanged";
        }
        else if (row.status != 2)
        {
            // With or without an end, the scan returns to the first tag, so reading can begin
            // there.
            EXPECT_EQ(t.file.position(), t.file.first_tag_position()) << row.label;
        }
    }
}

TEST(TdrFile, HeaderWordsAndAttributeLines)
{
    Opened t("%% TDR 2.1 ASCII\nfirst line\nsecond\n" + end_line);
    // The first argument leaves out the tag scan: this content has no tags at all and still gives
    // 0. The second puts the position back where it was.
    EXPECT_EQ(t.file.read_header(true, true), 0);
    EXPECT_EQ(t.file.position(), 0) << "restored";
    EXPECT_FALSE(t.file.binary());
    // Attribute lines keep their line feed, and the closing line is not among them.
    EXPECT_EQ(t.file.attribute_lines(), (std::vector<std::string>{"first line\n", "second\n"}));

    Opened ascii_written("%% TDR 2.1 Ascii\n" + end_line);
    ascii_written.file.read_header(true, false);
    EXPECT_TRUE(ascii_written.file.binary()) << "only the upper-case word reads as text";
    EXPECT_EQ(ascii_written.file.magic(), "TDR");
    EXPECT_EQ(ascii_written.file.version(), "2.1");
}

TEST(TdrFile, EndMustBeAmongTheFirstThousandTags)
{
    // With 999 tags in front the end is the thousandth tag and is still found; with 1000 it is one
    // too late. The two payload bytes of each tag make the scan step over data as well.
    for (const int tags_before_end : {999, 1000})
    {
        std::string content = head + end_line;
        for (int i = 0; i < tags_before_end; ++i)
            content += plain_tag(1000, 2) + "ab";
        content += plain_tag(999999999, 0);
        Opened t(content);
        EXPECT_EQ(t.file.read_header(false, false), tags_before_end == 999 ? 0 : 3) << tags_before_end;
    }
}

TEST(TdrFile, TagLayoutsAndByteOrders)
{
    // A refused tag reads as id 1 with size 0. A negative 32-bit size is valid only in the
    // extended layout, where it hands over to the 64-bit size; if that is negative too, the tag is
    // refused.
    const struct
    {
        const char* label;
        std::string tag;
        int32_t id;
        int64_t size;
    } rows[] = {
        {"plain big-endian", plain_tag(10640, 7), 10640, 7},
        {"extended little-endian", extended_tag(1600, 9, 0, true), 1600, 9},
        {"extended big-endian", extended_tag(1600, 9, 0, false), 1600, 9},
        {"negative size selects the 64-bit size", extended_tag(1600, -1, 5000000000, true), 1600, 5000000000},
        {"plain negative size is refused", plain_tag(10640, -1), 1, 0},
        {"extended with both sizes negative is refused", extended_tag(1600, -1, -5, true), 1, 0},
    };
    for (const auto& row : rows)
    {
        Opened t(head + end_line + row.tag);
        // The scan has to be left out, as none of these streams holds an end tag.
        t.file.read_header(true, false);
        int64_t size = 0;
        EXPECT_EQ(t.file.read_tag(size), row.id) << row.label;
        EXPECT_EQ(size, row.size) << row.label;
        if (row.id != 1)
        {
            // Both layouts take 32 bytes, so the data starts at the same distance.
            EXPECT_EQ(t.file.data_position(), t.file.first_tag_position() + 32) << row.label;
        }
    }
    // The id is spelled out as bytes, 0x2990 being 10640, so the check does not lean on plain_tag.
    // The explicit length is needed because the literal begins with a zero byte; 4 + 28 fill the
    // 32 bytes.
    Opened bytes(head + end_line + std::string("\x00\x00\x29\x90", 4) + std::string(28, '\0'));
    bytes.file.read_header(true, false);
    int64_t size = 0;
    EXPECT_EQ(bytes.file.read_tag(size), 10640);
    EXPECT_EQ(bytes.file.tag_name(), "SD_VGF");
}

TEST(TdrFile, TagNames)
{
    std::string name;
    // An unknown id returns 3 and still fills in a usable name; a known id returns itself.
    // Different ids may share one name, so a name cannot be turned back into its id.
    EXPECT_EQ(tdr_tag_name(12345, name), 3);
    EXPECT_EQ(name, "UNKNOWN TAG ID: 12345");
    for (const int32_t id : {10520, 10522})
    {
        EXPECT_EQ(tdr_tag_name(id, name), id);
        EXPECT_EQ(name, "SD_POINT3D");
    }
    tdr_tag_name(50000, name);
    EXPECT_EQ(name, "ATTRIBUTE TABLE");
    tdr_tag_name(10646, name);
    EXPECT_EQ(name, "TDR_TAG_SD_GRD5_SCALAR_ATB");
    EXPECT_EQ(tdr_tag_name(20005, name), 20005);
}

TEST(TdrFile, OpenRefusesFilesTooLargeToRead)
{
    const Vek::TestSupport::TempFolder folder;
    const std::string path = folder.Write("big.tdr", "");
    // Resizing sets the length without writing the content. The limit is inclusive: exactly
    // TDR_LARGE_FILE bytes open, one more gives -2.
    std::filesystem::resize_file(path, static_cast<uintmax_t>(TDR_LARGE_FILE) + 1);
    EXPECT_EQ(tdr_file(1).open(path, "rb"), -2);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(TDR_LARGE_FILE));
    tdr_file at_limit(1);
    EXPECT_EQ(at_limit.open(path, "rb"), 0);
    EXPECT_EQ(at_limit.access(), 2);
    EXPECT_EQ(at_limit.close(), 0);
    // Closing twice is reported as -1.
    EXPECT_EQ(at_limit.close(), -1);

    EXPECT_EQ(tdr_file(1).open("", "rb"), -1);
    EXPECT_EQ(tdr_file(1).open(folder / "missing", "rb"), -1);
    // This path opened a moment ago, so the -1 comes from the mode.
    EXPECT_EQ(tdr_file(1).open(path, "x"), -1);
    tdr_file writer(1);
    EXPECT_EQ(writer.open(folder / "new.tdr", "w"), 0);
    EXPECT_EQ(writer.access(), 3);
}

TEST(TdrStreams, TemporaryFilesAreCreatedUniquelyInTheNamedFolder)
{
    const Vek::TestSupport::TempFolder folder;
    const Vek::TestSupport::ScopedEnvironment zav("ZAVTMP", folder.path().string());
    EXPECT_EQ(tdr_temp_variable(), folder.path().string());
    const std::string first = tdr_temp_file_name("tdr");
    const std::string second = tdr_temp_file_name("tdr");
    // Each call creates its file, so the next call finds that name taken.
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second})
    {
        EXPECT_EQ(std::filesystem::path(name).parent_path(), folder.path());
        EXPECT_EQ(std::filesystem::path(name).filename().string().rfind("tdr", 0), 0u);
        EXPECT_TRUE(std::filesystem::exists(name)) << "the name is taken by an empty file";
    }
    const Vek::TestSupport::ScopedEnvironment gone("ZAVTMP", (folder / "no such folder"));
    // If the variable names a missing folder, the result is empty; no other folder is tried.
    EXPECT_EQ(tdr_temp_file_name("tdr"), "");
}

TEST(TdrStreams, ByteOrderReadsWritesAndCompare)
{
    const Vek::TestSupport::TempFolder folder;
    const std::string path = folder / "s.bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    const uint16_t values[2] = {0x0102, 0x0304};
    // Order 0 stores the high byte first, so the file holds 01 02 03 04. Reading with order 1
    // takes the low byte first and gives 0x0201; reading with 0 restores the values.
    EXPECT_EQ(tdr_fwrite(values, 2, 2, out, 0), 2u);
    EXPECT_EQ(values[0], 0x0102) << "the caller's buffer stays";
    // An unknown order writes nothing, so the file stays at four bytes.
    EXPECT_EQ(tdr_fwrite(values, 2, 2, out, 7), 0u);
    std::fclose(out);

    // The path is widened character by character, which is right only for plain ASCII.
    FILE* in = tdr_fopen(u"" + std::u16string(path.begin(), path.end()), "rb");
    ASSERT_NE(in, nullptr);
    uint16_t plain[2] = {};
    EXPECT_EQ(tdr_fread(plain, 2, 2, in, 1), 2u);
    EXPECT_EQ(plain[0], 0x0201);
    EXPECT_EQ(tdr_fseek64(in, 0, SEEK_SET), 0);
    uint16_t swapped[2] = {};
    EXPECT_EQ(tdr_fread(swapped, 2, 2, in, 0), 2u);
    EXPECT_EQ(swapped[1], 0x0304);
    EXPECT_EQ(tdr_ftell64(in), 4);
    std::fclose(in);

    // A null text sorts before any other, and letter case is ignored.
    EXPECT_EQ(tdr_stricmp(nullptr, "a"), -1);
    EXPECT_EQ(tdr_stricmp("a", nullptr), 1);
    EXPECT_EQ(tdr_stricmp("Abc", "aBC"), 0);
}
} // namespace tdr_file_test
