/*
 * Exercises ProjectInfoFile, which reads and writes a small XML file of top-level elements without
 * a common root. A test opens the file, sets some items and lets save or the destructor write
 * them, then compares the bytes on disk. Changed items are merged into the file as it stands at
 * the time of saving, and an object whose file failed to parse writes nothing.
 */
#include "driverfw/project/ProjectInfoFile.h"
#include "driverfw/tests/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
class ProjectInfo : public TempSettingsFolder
{
protected:
    std::string Path() const { return m_folder + "/vek.project"; }

    void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }

    // Reads in binary mode so that line ends are compared exactly as they were written.
    std::string Read() const
    {
        std::ifstream in(Path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProjectInfo, MissingFileReadsAsEmptyAndSaveCreatesIt)
{
    {
        auto file = ProjectInfoFile::open(Path());
        EXPECT_FALSE(file->failed());
        EXPECT_FALSE(file->get_user());
        EXPECT_FALSE(file->get_crs_wkt());
        file->set_user("anna");
        // An item set to an empty text is still written, as an empty element, whereas items that
        // were not set are left out. The version is added at the end.
        file->set_crs_wkt("");
        ASSERT_TRUE(file->save());
    }
    EXPECT_EQ(Read(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<user>anna</user>\n"
                      "<crs_wkt/>\n"
                      "<version>100</version>\n");
}

TEST_F(ProjectInfo, ReadsTrimmedTopLevelElements)
{
    // Whitespace is trimmed at the ends and each inner run becomes one space, so the description
    // with its line break and tab reads as "Harbour survey". The padded 12.5 is still accepted as
    // a number.
    Write(
        "<?xml version=\"1.0\"?>\n<version>7</version>\n<description>  Harbour \n\t survey  </description>\n"
        "<user>bob</user><job_number>J-12</job_number>\n"
        "<creation_date_time>  12.5  </creation_date_time>\n"
        "<last_opened_date_time>12.5 x</last_opened_date_time>\n");
    const auto file = ProjectInfoFile::open(Path());
    EXPECT_FALSE(file->failed());
    EXPECT_EQ(file->version(), 7);
    EXPECT_EQ(file->get_description(), "Harbour survey");
    EXPECT_EQ(file->get_user(), "bob");
    EXPECT_EQ(file->get_job_number(), "J-12");
    EXPECT_FALSE(file->get_survey_type());
    EXPECT_EQ(file->get_creation_date_time(), 12.5);
    EXPECT_FALSE(file->get_last_opened_date_time()) << "a number followed by a letter is no number";
}

TEST_F(ProjectInfo, SaveKeepsUnknownElementsAndTheirOrder)
{
    // The changed user keeps its place between the unknown elements, the new job number goes to
    // the end, and version 120 stays because it is not below 100.
    Write("<version>120</version>\n<extra a=\"1\">kept</extra>\n<user>old</user>\n<other>2</other>\n");
    {
        // There is no call to save here: the destructor writes the changes at the end of the
        // block.
        auto file = ProjectInfoFile::open(Path());
        file->set_user("new");
        file->set_job_number("J7");
    }
    EXPECT_EQ(Read(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<version>120</version>\n"
                      "<extra a=\"1\">kept</extra>\n"
                      "<user>new</user>\n"
                      "<other>2</other>\n"
                      "<job_number>J7</job_number>\n");
}

TEST_F(ProjectInfo, VersionBelowHundredIsSavedAsHundred)
{
    Write("<version>7</version><user>u</user>");
    auto file = ProjectInfoFile::open(Path());
    file->set_user("v");
    ASSERT_TRUE(file->save());
    EXPECT_NE(Read().find("<version>100</version>"), std::string::npos);
}

TEST_F(ProjectInfo, SaveTakesOtherWritersValuesForCleanItems)
{
    Write("<user>u</user><description>first</description>");
    auto file = ProjectInfoFile::open(Path());
    // Replaces the file while the object still holds the old description. Save has to read the
    // file again and put in just the job number, or the other writer's text would be lost.
    Write("<user>u</user><description>changed meanwhile</description>");
    file->set_job_number("J");
    ASSERT_TRUE(file->save());
    EXPECT_EQ(file->get_description(), "changed meanwhile");
    EXPECT_NE(Read().find("<description>changed meanwhile</description>"), std::string::npos);
}

TEST_F(ProjectInfo, SettingTheSameTextWritesNothing)
{
    Write("<user>same</user>");
    {
        auto file = ProjectInfoFile::open(Path());
        file->set_user("same");
        // With the file gone, a write by the destructor would create it anew and so become
        // visible.
        std::filesystem::remove(Path());
    }
    EXPECT_FALSE(std::filesystem::exists(Path())) << "a clean object saved at destruction";
}

TEST_F(ProjectInfo, MalformedFileFailsAndIsLeftUnchanged)
{
    const std::string broken = "<user>a</us";
    Write(broken);
    {
        auto file = ProjectInfoFile::open(Path());
        EXPECT_TRUE(file->failed());
        EXPECT_FALSE(file->get_user());
        // Setting an item after the failed parse must not make the object writable. The file is
        // compared after the block, so the destructor is covered as well as save.
        file->set_user("b");
        EXPECT_FALSE(file->save());
        EXPECT_TRUE(file->failed());
    }
    EXPECT_EQ(Read(), broken);
}

TEST_F(ProjectInfo, UnwritableFileFailsTheSave)
{
    // Opening a path that does not exist counts as an empty file, so the missing folder shows up
    // at the save.
    auto file = ProjectInfoFile::open(m_folder + "/missing/vek.project");
    file->set_user("x");
    EXPECT_FALSE(file->save()) << "the folder does not exist";
}
} // namespace
