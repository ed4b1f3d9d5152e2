#include "core/files/PathTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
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

TEST(PathTexts, GiveTheExpectedTexts)
{
    const struct
    {
        const char* label;
        std::function<CString()> call;
        const char* expected;
    } rows[] = {
        {"name without the last extension", [] { return PathFileName("C:\\data\\run.01.log", true); },
         "run.01"},
        {"lower-case extension replaced", [] { return ReplaceExtension("D:\\Geo\\grid.las", "LAS", "los"); },
         "D:\\Geo\\grid.los"},
        {"upper-case only when no lower-case one",
         [] { return ReplaceExtension("GRID.LAS.las", ".LAS", ".LOS"); }, "GRID.LAS.los"},
        {"upper-case replaced", [] { return ReplaceExtension("GRID.LAS", "las", "los"); }, "GRID.LOS"},
        {"mixed case left", [] { return ReplaceExtension("grid.Las", "las", "los"); }, "grid.Las"},
        {"name of a bare file", [] { return PathFileName("run.log", true); }, "run"},
        {"name after a forward slash", [] { return PathFileName("/data/run.log", false); }, "run.log"},
        {"name of null", [] { return PathFileName(nullptr, false); }, ""},
        {"folder with separator", [] { return PathFolder("C:\\a\\b.txt", false); }, "C:\\a\\"},
        {"folder without separator", [] { return PathFolder("/a/b.txt", true); }, "/a"},
        {"folder of a bare name", [] { return PathFolder("b.txt", false); }, ""},
        {"dot before the last separator", [] { return PathExtension("C:\\a.b\\file", false); }, ""},
        {"extension with dot", [] { return PathExtension("/a/f.tar.gz", true); }, ".gz"},
        {"without extension", [] { return PathWithoutExtension("/a.b/c"); }, "/a.b/c"},
        {"first word", [] { return FirstWord("drv.exe -x 1"); }, "drv.exe"},
        {"join: both separators", [] { return JoinPath("C:\\a\\", "\\b"); }, "C:\\a\\b"},
        {"join: neither separator", [] { return JoinPath("/a", "b"); }, "/a/b"},
        {"join: one separator", [] { return JoinPath("C:\\a/", "b"); }, "C:\\a/b"},
        {"join: empty folder", [] { return JoinPath("", "b"); }, "b"},
        {"valid path keeps the drive colon", [] { return ToValidPath("C:\\a:b\\c?d", false, '_'); },
         "C:\\ab\\cd"},
        {"valid path without a drive", [] { return ToValidPath("a:b/c|d", true, '_'); }, "a_b/c_d"},
        {"valid file name replaced", [] { return ToValidFileName("a/b:c&d", true, '-'); }, "a-b-c-d"},
        {"extension kept when one exists", [] { return Set("a.txt", "dat", true); }, "a.txt"},
        {"extension added without dot", [] { return Set("a", "dat", true); }, "a.dat"},
        {"extension added with dot", [] { return Set("a", ".dat", false); }, "a.dat"},
        {"extension replaced", [] { return WithExtension("/x.y/a.txt", "log", false); }, "/x.y/a.log"},
        {"empty extension cuts", [] { return WithExtension("a.txt", "", false); }, "a"},
        {"replace falls back to upper case", [] { return WithReplacedExtension("X.TXT", "txt", "log"); },
         "X.LOG"},
        {"replace in lower case", [] { return WithReplacedExtension("x.txt", ".txt", "LOG"); }, "x.log"},
        {"compact down to the last folder", [] { return CompactPath("C:\\a\\b\\c\\file.txt", 12); },
         "C:\\...\\file.txt"},
        {"compact stops when it fits", [] { return CompactPath("/home/user/data/file.txt", 20); },
         "/.../data/file.txt"},
        {"short path untouched", [] { return CompactPath("/a/b", 10); }, "/a/b"}};
    for (const auto& row : rows)
        EXPECT_EQ(std::string(row.call()), row.expected) << row.label;
}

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
