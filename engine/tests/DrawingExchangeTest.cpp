// Drawing exchange of the project object: DWG refused with its status, projects named beside drawings, and
// the export's file name and messages.
#include "engine/api/tm_results.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

std::vector<std::string> FolderContents(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The project is named beside the drawing but not made: nothing is held, and a write leaves no empty
// project behind.
TEST(DrawingExchange, OpeningADwgNamesTheProjectBesideItAndReportsTheRefusedImport)
{
    struct Row
    {
        const char* drawing;
        const char* project;
    };
    const Row rows[] = {{"Plan.DWG", "Plan.pro"}, {"site.dwg", "site.pro"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.drawing);
        ScriptedNotifier notifier;
        TempFolder folder;
        const std::string drawing = folder.Write(row.drawing, "closed format");
        CTMProjectFile project(drawing.c_str(), FALSE, TRUE, FALSE);
        EXPECT_EQ(project.m_nStatus, TM_ERR_UNSUPPORTED);
        EXPECT_EQ(project.GetProjectPath(FALSE), CString(folder / row.project));
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_EQ(notifier.messages[0].rfind("Could not open project file " + (folder / row.project), 0), 0u);
        EXPECT_NE(notifier.messages[0].find("(13)"), std::string::npos);
        EXPECT_EQ(FolderContents(folder), std::vector<std::string>{row.drawing});

        EXPECT_FALSE(project.SaveProject(nullptr, 0, FALSE));
        EXPECT_EQ(FolderContents(folder), std::vector<std::string>{row.drawing});
    }
}

TEST(DrawingExchange, DwgCallsFailWithTheUnsupportedStatusAndSaySo)
{
    TempFolder folder;
    const std::string path = folder / "held.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    const std::string dwg = folder / "in.dwg";

    EXPECT_FALSE(project.ImportDwg(FALSE, dwg.c_str()));
    EXPECT_EQ(project.m_nStatus, TM_ERR_UNSUPPORTED);
    EXPECT_EQ(project.m_strMessage.str(),
              "DWG files are not supported: this system does not read or write " + dwg);

    ScriptedNotifier notifier;
    EXPECT_FALSE(project.ExportDwg(FALSE, (folder / "out").c_str(), FALSE, TRUE));
    EXPECT_EQ(project.m_nStatus, TM_ERR_UNSUPPORTED);
    EXPECT_EQ(project.m_strMessage.str(),
              "DWG files are not supported: this system does not read or write " + (folder / "out.dwg"));
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_FALSE(project.ExportDwg(FALSE, nullptr, FALSE, FALSE));
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{"DWG files are not supported: this system does not read or write " +
                                       path + ".dwg"});
    EXPECT_FALSE(std::filesystem::exists(folder / "out.dwg"));
}
} // namespace
