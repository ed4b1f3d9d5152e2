// The geodetic settings: the settings file's values, role paths and sub-directories, its failures (which no
// getter throws), path macros, and the search for data files; and the referenced-file list with its report.
#include "geo2/items/bases/geo_error.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/items/settings/referenced_files.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::settings;
using Vek::TestSupport::TempFolder;
namespace fs = std::filesystem;

// The attributes go into the root tag and the children inside it, so a test can spoil either one
// alone.
std::string settings_file(const std::string& attributes, const std::string& children)
{
    return "<?xml version=\"1.0\"?>\n<geo_settings " + attributes + ">\n" + children + "</geo_settings>\n";
}

// A file is accepted only with both attributes present; the failing rows further down leave out
// the date or empty the version.
const std::string valid_attributes = "version=\"1.0\" date=\"2026-12-14\"";

// Starts each test from a file of its own, no role paths and no sub-directories.
class GeodeticSettings : public ::testing::Test
{
protected:
    // The settings are reached through free functions and shared by the whole process, so paths
    // left by one test would otherwise reach the next.
    GeodeticSettings()
    {
        set_paths({});
        set_directories({});
    }

    void use(const std::string& content)
    {
        init(fs::path(folder.Write("settings.xml", content)));
        // The first test still finds the file's own sub-directories after this call, so the
        // clearing has to take effect before the file's content is read.
        set_directories({});
    }

    TempFolder folder;
};

TEST_F(GeodeticSettings, ValuesPathsAndDirectoriesFromTheFile)
{
    use(settings_file(valid_attributes, R"(
  <grid_mask_value>-32767</grid_mask_value>
  <geoid_layer_name>GEOID LAYER</geoid_layer_name>
  <paths>
    <support>/data/first</support>
    <support>/data/second\</support>
    <Support>/data/case</Support>
    <public>$PUBLIC_PATH$</public>
  </paths>
  <paths><project>/never</project></paths>
  <directories><geoid> Geoid </geoid><shift>Shift\Grids</shift></directories>
)"));
    // The same text serves both getters; the type is chosen on reading, not in the file.
    EXPECT_EQ(get_double("grid_mask_value", -999.0), -32767.0);
    EXPECT_EQ(get_int("grid_mask_value", 0), -32767);
    EXPECT_EQ(get_string("geoid_layer_name", "GEOIDPOINTS"), "GEOID LAYER");
    EXPECT_EQ(get_double("grid_max_value_m", 1000000.0), 1000000.0) << "a value the file lacks";
    // The backslash becomes a slash and one separator ends the path. The capitalised element comes
    // last in the file yet does not win, so element names are case-sensitive.
    EXPECT_EQ(role_path(path_role::support), u"/data/second/") << "the last of two wins, normalised";
    EXPECT_EQ(role_path(path_role::project), u"") << "only the first group of a name counts";
    EXPECT_EQ(role_path(path_role::unspecified), u"") << "role 0 is kept but not read this way";
    EXPECT_EQ(directory(folder_kind::geoid), u"Geoid/");
    EXPECT_EQ(directory(folder_kind::shift), u"Shift/Grids/");
    EXPECT_EQ(role_path(path_role::public_data), u"$PUBLIC_PATH$") << "an undefined macro stays";
    // A path that still holds an undefined macro can be asked for by its role, but is left out of
    // the list used for searching.
    for (const auto& [role, text] : paths())
        EXPECT_NE(role, path_role::public_data) << "and is not a usable path";
}

TEST_F(GeodeticSettings, AFileThatFailsGivesDefaultsAndNeverThrows)
{
    struct row
    {
        std::string content;
        const char* label;
    };
    // The rows carry a mask value of 5, so getting the default -999 shows that nothing is taken
    // from a failed file, not even a value that stands before the broken part.
    const row rows[] = {
        {settings_file("version=\"1.0\"", "<grid_mask_value>5</grid_mask_value>"), "no date"},
        {settings_file("version=\"\" date=\"x\"", "<grid_mask_value>5</grid_mask_value>"),
         "an empty version"},
        {"<other version=\"1\" date=\"2\"><grid_mask_value>5</grid_mask_value></other>", "another root"},
        {settings_file(valid_attributes, "<grid_mask_value>5</grid_mask_value><broken>"),
         "broken further on"},
        {settings_file(valid_attributes, "<grid_mask_value>\xff\xfe</grid_mask_value>"),
         "text that is not UTF-8"},
    };
    for (const row& r : rows)
    {
        use(r.content);
        EXPECT_FALSE(load()) << r.label;
        // The getter loads on its own and must swallow the failure; load itself reports it by
        // returning false.
        EXPECT_NO_THROW(EXPECT_EQ(get_double("grid_mask_value", -999.0), -999.0)) << r.label;
        EXPECT_TRUE(paths().empty()) << r.label;
    }
}

TEST_F(GeodeticSettings, AFailedFileIsReadAgainOnlyOnceItChanged)
{
    use(settings_file("version=\"1.0\"", "<grid_mask_value>5</grid_mask_value>"));
    EXPECT_FALSE(load());
    const fs::path file = folder.path() / "settings.xml";
    const auto failed_time = fs::last_write_time(file);
    folder.Write("settings.xml", settings_file(valid_attributes, "<grid_mask_value>5</grid_mask_value>"));
    // The content is valid by now, but with the old time restored the file still looks like the
    // one that failed.
    fs::last_write_time(file, failed_time);
    EXPECT_FALSE(load()) << "the same modification time: not read again";
    // Setting the time five seconds ahead makes the change visible even where the file system
    // keeps coarse times.
    fs::last_write_time(file, failed_time + std::chrono::seconds(5));
    EXPECT_TRUE(load());
    EXPECT_EQ(get_int("grid_mask_value", 0), 5);
}

TEST_F(GeodeticSettings, MissingSettingsFile)
{
    const fs::path missing = folder.path() / "none.xml";
    try
    {
        // A missing file is reported at once by an exception, unlike a file that exists but cannot
        // be used.
        init(missing);
        FAIL() << "no file";
    }
    catch (const geo_error& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "settings::init - Cannot find geodetic settings file: '" + missing.string() + "'");
    }
}

TEST_F(GeodeticSettings, NumbersAreReadLeadingAndWithoutLocale)
{
    struct row
    {
        const char16_t* text;
        double as_double;
        int32_t as_int;
    };
    // Reading stops at the first character that does not fit: the integer of 1e3 is 1, while the
    // floating-point reading takes the exponent. Text without a number gives the default, and so
    // does 99999999999 as an integer, since it exceeds 32 bits.
    const row rows[] = {
        {u"1.5", 1.5, 1},
        {u" 42abc", 42.0, 42},
        {u"+7", 7.0, 7},
        {u"abc", -1.0, -1},
        {u"", -1.0, -1},
        {u"1e3", 1000.0, 1},
        {u"99999999999", 99999999999.0, -1},
    };
    for (const row& r : rows)
    {
        set_value("number", r.text);
        EXPECT_EQ(get_double("number", -1.0), r.as_double);
        EXPECT_EQ(get_int("number", -1), r.as_int);
    }
}

TEST_F(GeodeticSettings, MacrosExpandStoredPathsAndASelfReferenceEnds)
{
    // The paths are stored with their macros and expanded on reading, so a macro defined later
    // still takes effect.
    set_paths({{path_role::public_data, u"$TEST_PUBLIC$"}, {path_role::support, u"$TEST_SUPPORT$Geoid"}});
    EXPECT_EQ(role_path(path_role::public_data), u"$TEST_PUBLIC$");
    set_macro(u"$TEST_PUBLIC$", u"/srv/shared");
    EXPECT_EQ(role_path(path_role::public_data), u"/srv/shared/") << "one separator appended";
    // This value already ends in a separator and gets no second one, so Geoid follows directly;
    // the path then receives its own closing separator.
    set_macro(u"$TEST_SUPPORT$", u"/srv/support/");
    EXPECT_EQ(role_path(path_role::support), u"/srv/support/Geoid/");

    set_macro(u"TEST_BAD$", u"/x");
    EXPECT_EQ(expand_macros(u"TEST_BAD$"), u"TEST_BAD$") << "a name must begin and end with $";
    // The value is inserted once and not searched again for its own name, or the expansion would
    // not end. The slash before the closing bracket is the separator added to the value.
    set_macro(u"$TEST_SELF$", u"a$TEST_SELF$b");
    EXPECT_EQ(expand_macros(u"<$TEST_SELF$>"), u"<a$TEST_SELF$b/>") << "a value naming its own macro ends";
    // Both occurrences are replaced, and each brings its separator, hence the double slash in the
    // middle.
    EXPECT_EQ(expand_macros(u"$TEST_PUBLIC$$TEST_PUBLIC$"), u"/srv/shared//srv/shared/");
}

TEST_F(GeodeticSettings, SettersAndNames)
{
    set_path(path_role::unspecified, u"/x");
    EXPECT_TRUE(paths().empty()) << "role 0 is not set directly";
    // Blanks around the path are trimmed, backslashes turned and the closing separator added, as
    // for paths from the file.
    set_path(path_role::project, u" \\data\\project ");
    EXPECT_EQ(role_path(path_role::project), u"/data/project/");
    set_directory(folder_kind::none, u"x");
    EXPECT_TRUE(directories().empty());
    // Neither entry can be used, one being empty and the other holding an undefined macro, so the
    // clean-up removes both.
    set_paths({{path_role::program, u""}, {path_role::settings, u"$NOT_DEFINED$"}});
    remove_unresolved_paths();
    EXPECT_TRUE(paths().empty());
    EXPECT_EQ(role_path(path_role::settings), u"");

    // Names and numbers must convert both ways. A role or kind added to an enumeration needs a
    // name in both directions and a higher bound here.
    for (int32_t i = 0; i <= 6; ++i)
        EXPECT_EQ(path_role_from_name(path_role_name(static_cast<path_role>(i))), static_cast<path_role>(i));
    for (int32_t i = 0; i <= 4; ++i)
        EXPECT_EQ(folder_kind_from_name(folder_kind_name(static_cast<folder_kind>(i))),
                  static_cast<folder_kind>(i));
    // A number outside the enumeration falls back to the name of role 0.
    EXPECT_EQ(path_role_name(static_cast<path_role>(9)), "unspecified");
    EXPECT_EQ(path_role_from_name("Public"), path_role::unspecified) << "names compare exactly";
    EXPECT_EQ(path_role_name(path_role::public_data), "public");
    EXPECT_EQ(folder_kind_name(folder_kind::nadcon), "nadcon");
}

TEST_F(GeodeticSettings, FilesAreFoundThroughTheRolesAndSubDirectories)
{
    // The files are written without content, because the search goes by their presence.
    folder.Write("public/Geoid/x.gtx");
    folder.Write("support/Shift/grid.gsb");
    set_paths({{path_role::public_data, (folder.path() / "public").u16string()},
               {path_role::support, (folder.path() / "support").u16string()}});
    set_directories({{folder_kind::geoid, u"Geoid"}, {folder_kind::shift, u"Shift"}});

    const fs::path geoid_folder = folder.path() / "public/Geoid/";
    // The search joins role path, sub-directory of the kind and file name. find_file returns the
    // whole path, locate_file the folder with its closing separator, and an empty path means not
    // found.
    EXPECT_EQ(find_file("x.gtx", folder_kind::geoid), geoid_folder / "x.gtx");
    EXPECT_EQ(locate_file("x.gtx", folder_kind::geoid), geoid_folder);
    EXPECT_EQ(find_file("x.gtx", folder_kind::shift), fs::path()) << "not among the shift files";
    // No kind is given, so the sub-directories of the different kinds are tried.
    EXPECT_EQ(locate_file_any_folder("grid.gsb"), folder.path() / "support/Shift/");
    // The support role has no Geoid folder on disk, so its combination is missing from the list.
    EXPECT_EQ(data_directories(folder_kind::geoid), std::vector<fs::path>{folder.path() / "public/Geoid/"});
    EXPECT_EQ(data_directory(path_role::support, folder_kind::shift), folder.path() / "support/Shift/");
    EXPECT_EQ(data_directory(path_role::project, folder_kind::shift), fs::path()) << "no project folder";
    // Without a path for the role, the bare file name comes back instead of an empty path.
    EXPECT_EQ(file_path("a.gtx", path_role::project, folder_kind::geoid), fs::path("a.gtx"));
    // The kind none adds no sub-directory to the role's path.
    EXPECT_EQ(file_path("a.gtx", path_role::public_data, folder_kind::none), folder.path() / "public/a.gtx");
}

TEST_F(GeodeticSettings, ReferencedFilesAndTheirReport)
{
    folder.Write("public/Geoid/found.gtx");
    set_paths({{path_role::public_data, (folder.path() / "public").u16string()}});
    set_directories({{folder_kind::geoid, u"Geoid"}});

    referenced_files files;
    // An empty list counts as free of problems.
    EXPECT_EQ(files.report(), "");
    EXPECT_EQ(files.problem_count(), 0);
    EXPECT_FALSE(files.has_problem_in_kinds_1_2());
    EXPECT_FALSE(files.has_problem_in_kind_3());

    // The second argument is the kind of file. The name is searched for while it is added, so
    // paths and directories must be set before.
    files.add("found.gtx", 3);
    ASSERT_EQ(files.entries().size(), 1u);
    EXPECT_EQ(files.entries()[0].path, (folder.path() / "public/Geoid/found.gtx").string());
    EXPECT_EQ(files.entries()[0].status, referenced_file_status::found);
    // The time of the check is filled in by add; a field left at zero would fail here.
    EXPECT_GT(files.entries()[0].check_time, 1700000000);
    files.add("found.gtx", 3);
    EXPECT_EQ(files.entries().size(), 1u) << "a found file is not recorded twice";

    files.add("a.gtx", 3);
    files.add("b.gtx", 1);
    // A missing file is not recorded twice either: found.gtx, a.gtx and b.gtx make three entries.
    files.add("a.gtx", 3);
    EXPECT_EQ(files.entries().size(), 3u);
    // The report lists the problems in the order they were added and passes over the found file.
    EXPECT_EQ(files.report(), "a.gtx not found. b.gtx not found. ");
    EXPECT_EQ(files.problem_count(), 2);
    // b.gtx, of kind 1, causes this answer, and a.gtx, of kind 3, the next.
    EXPECT_TRUE(files.has_problem_in_kinds_1_2());
    EXPECT_TRUE(files.has_problem_in_kind_3());
    EXPECT_EQ(files.path_of_kind(1), "b.gtx");

    referenced_file broken;
    broken.path = "c.gsb";
    broken.status = referenced_file_status::file_error;
    broken.kind = 2;
    // The record is taken with the status it carries, which is how an error other than a missing
    // file gets into the report.
    files.add_record(broken);
    EXPECT_EQ(files.report(), "a.gtx not found. b.gtx not found. c.gsb file error. ");
    referenced_file record;
    // Starts at a value that is not the answer, so the test shows that the index is written.
    // Positions count from 0 and include the found file, which puts c.gsb at 3.
    size_t index = 9;
    ASSERT_TRUE(files.find_path("c.gsb", record, index));
    EXPECT_EQ(index, 3u);
    files.clear();
    EXPECT_EQ(files.problem_count(), 0);
}
} // namespace
