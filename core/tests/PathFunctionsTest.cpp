#include "core/files/PathFunctions.h"

#include "core/encoding/utf_conversion.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Vek::TestSupport::TempFolder;

namespace fs = std::filesystem;

TEST(PathFunctions, RelativePath)
{
    struct Row
    {
        const char* base;
        const char* target;
        const char* expected;
    } rows[] = {
        {"/a/b", "/a/c/d", "../c/d"}, {"/a", "/a", ""},         {"/a", "/a/x", "x"},
        {"/a/b/", "/a/c", "../c"},    {"/a/B", "/a/b", "../b"}, {"C:\\a\\b", "C:\\a\\c\\d", "../c/d"},
        {"rel/x", "rel/y", "../y"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(RelativePath(row.base, row.target).string(), row.expected)
            << row.base << " to " << row.target;
}

TEST(PathFunctions, OpenWideFile)
{
    TempFolder temp;
    const std::string name = temp.Write("caf\u00e9 \u6e2c.txt", "content");
    FILE* file = OpenWideFile(Vek::utf8_to_wide(name), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, 7, file), 7u);
    EXPECT_STREQ(buffer, "content");
    std::fclose(file);

    EXPECT_EQ(OpenWideFile(Vek::utf8_to_wide(temp / "missing.bin"), "rb"), nullptr);
    EXPECT_EQ(OpenWideFile(std::u16string{u'/', 0xD800}, "rb"), nullptr)
        << "a path without UTF-8 form opens nothing";
    EXPECT_THROW(OpenWideFile(Vek::utf8_to_wide(name), "r\xC3"), Vek::utf_encoding_error);
}

TEST(PathFunctions, Utf8Paths)
{
    EXPECT_EQ(PathFromUtf8("C:\\d\u00e9\\x").string(), "C:/d\u00e9/x");
    EXPECT_EQ(PathToUtf8(fs::path("/d\u00e9/x")), "/d\u00e9/x");
    EXPECT_THROW(PathFromUtf8("/\xE0\x81\x81"), Vek::utf_encoding_error);
    EXPECT_THROW(PathToUtf8(fs::path("/\xFF")), Vek::utf_encoding_error);
    EXPECT_EQ(ToForwardSlashes("C:\\a\\b"), "C:/a/b");
}

} // namespace
