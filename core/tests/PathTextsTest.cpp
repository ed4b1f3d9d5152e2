#include "core/files/PathTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct TextCase
{
    const char* label;
    std::function<CString()> call;
    const char* expected;
};

class PathTextTable : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(PathTextTable, GivesTheExpectedText)
{
    EXPECT_EQ(std::string(GetParam().call()), GetParam().expected) << GetParam().label;
}

CString ReplaceExtension(const char* path, const char* from, const char* to)
{
    CString text(path);
    ReplacePathExtension(text, from, to);
    return text;
}

CString Set(const char* path, const char* extension, bool onlyIfNone)
{
    CString text(path);
    SetExtension(text, extension, onlyIfNone);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathTextTable,
    ::testing::Values(
        TextCase{"name without the last extension", [] { return PathFileName("C:\\data\\run.01.log", true); },
                 "run.01"},
        TextCase{"lower-case extension replaced",
                 [] { return ReplaceExtension("D:\\Geo\\grid.las", "LAS", "los"); }, "D:\\Geo\\grid.los"},
        TextCase{"upper-case only when no lower-case one",
                 [] { return ReplaceExtension("GRID.LAS.las", ".LAS", ".LOS"); }, "GRID.LAS.los"},
        TextCase{"upper-case replaced", [] { return ReplaceExtension("GRID.LAS", "las", "los"); },
                 "GRID.LOS"},
        TextCase{"mixed case left", [] { return ReplaceExtension("grid.Las", "las", "los"); }, "grid.Las"},
        TextCase{"name of a bare file", [] { return PathFileName("run.log", true); }, "run"},
        TextCase{"name after a forward slash", [] { return PathFileName("/data/run.log", false); },
                 "run.log"},
        TextCase{"name of null", [] { return PathFileName(nullptr, false); }, ""},
        TextCase{"folder with separator", [] { return PathFolder("C:\\a\\b.txt", false); }, "C:\\a\\"},
        TextCase{"folder without separator", [] { return PathFolder("/a/b.txt", true); }, "/a"},
        TextCase{"folder of a bare name", [] { return PathFolder("b.txt", false); }, ""},
        TextCase{"dot before the last separator", [] { return PathExtension("C:\\a.b\\file", false); }, ""},
        TextCase{"extension with dot", [] { return PathExtension("/a/f.tar.gz", true); }, ".gz"},
        TextCase{"without extension", [] { return PathWithoutExtension("/a.b/c"); }, "/a.b/c"},
        TextCase{"first word", [] { return FirstWord("drv.exe -x 1"); }, "drv.exe"},
        TextCase{"join: both separators", [] { return JoinPath("C:\\a\\", "\\b"); }, "C:\\a\\b"},
        TextCase{"join: neither separator", [] { return JoinPath("/a", "b"); }, "/a/b"},
        TextCase{"join: one separator", [] { return JoinPath("C:\\a/", "b"); }, "C:\\a/b"},
        TextCase{"join: empty folder", [] { return JoinPath("", "b"); }, "b"},
        TextCase{"valid path keeps the drive colon", [] { return ToValidPath("C:\\a:b\\c?d", false, '_'); },
                 "C:\\ab\\cd"},
        TextCase{"valid path without a drive", [] { return ToValidPath("a:b/c|d", true, '_'); }, "a_b/c_d"},
        TextCase{"valid file name replaced", [] { return ToValidFileName("a/b:c&d", true, '-'); }, "a-b-c-d"},
        TextCase{"extension kept when one exists", [] { return Set("a.txt", "dat", true); }, "a.txt"},
        TextCase{"extension added without dot", [] { return Set("a", "dat", true); }, "a.dat"},
        TextCase{"extension added with dot", [] { return Set("a", ".dat", false); }, "a.dat"},
        TextCase{"extension replaced", [] { return WithExtension("/x.y/a.txt", "log", false); },
                 "/x.y/a.log"},
        TextCase{"empty extension cuts", [] { return WithExtension("a.txt", "", false); }, "a"},
        TextCase{"replace falls back to upper case",
                 [] { return WithReplacedExtension("X.TXT", "txt", "log"); }, "X.LOG"},
        TextCase{"replace in lower case", [] { return WithReplacedExtension("x.txt", ".txt", "LOG"); },
                 "x.log"},
        TextCase{"compact down to the last folder", [] { return CompactPath("C:\\a\\b\\c\\file.txt", 12); },
                 "C:\\...\\file.txt"},
        TextCase{"compact stops when it fits", [] { return CompactPath("/home/user/data/file.txt", 20); },
                 "/.../data/file.txt"},
        TextCase{"short path untouched", [] { return CompactPath("/a/b", 10); }, "/a/b"}));

TEST(PathTexts, NameChecks)
{
    EXPECT_TRUE(IsValidFileName("run 01.log"));
    EXPECT_FALSE(IsValidFileName("a?b"));
    EXPECT_FALSE(IsValidFileName(""));
    EXPECT_TRUE(IsNonDotName("a"));
    EXPECT_FALSE(IsNonDotName(".a"));
    EXPECT_TRUE(HasExtension("a/b.c"));
    EXPECT_FALSE(HasExtension("a.b/c"));
    EXPECT_TRUE(IsSamePath("/a\\b", "/a/b"));
    EXPECT_FALSE(IsSamePath("/a/B", "/a/b"));
}

TEST(PathTexts, SplitPathGivesFourParts)
{
    CString drive, folder, name, extension;
    SplitPath("C:\\prog\\drv.sub.exe", drive, folder, name, extension);
    EXPECT_EQ(drive, "C:");
    EXPECT_EQ(folder, "\\prog\\");
    EXPECT_EQ(name, "drv.sub");
    EXPECT_EQ(extension, ".exe");

    SplitPath(("/" + std::string(300, 'x') + ".txt").c_str(), drive, folder, name, extension);
    EXPECT_TRUE(drive.IsEmpty() && folder.IsEmpty() && name.IsEmpty() && extension.IsEmpty());
}
} // namespace
