// The project object's path: refused past the 255 characters it holds, and cut to its folder at either
// separator; the attribute definitions beside the program.
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <string>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

TEST(ProjectPath, APathLongerThan255CharactersIsRefusedAndTheOldOneKept)
{
    TempFolder folder;
    const std::string kept = folder / "kept.pro";
    CTMProjectFile project(kept.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);

    // One slash, 250 letters and the 4 characters of ".pro" make exactly 255, the longest path
    // accepted. One more letter below makes 256.
    const std::string longest = "/" + std::string(250, 'p') + ".pro";
    ASSERT_EQ(longest.size(), 255u);
    EXPECT_TRUE(project.SetProjectPath(longest.c_str()));
    EXPECT_EQ(project.GetProjectPath(FALSE), CString(longest.c_str()));
    const std::string tooLong = "/" + std::string(251, 'p') + ".pro";
    EXPECT_FALSE(project.SetProjectPath(tooLong.c_str()));
    EXPECT_EQ(project.GetProjectPath(FALSE), CString(longest.c_str()));
    // Saving under a path that is too long is refused as well, and it too leaves the current path
    // in place.
    EXPECT_FALSE(project.SaveProject(tooLong.c_str(), 1, FALSE));
    EXPECT_EQ(project.GetProjectPath(FALSE), CString(longest.c_str()));

    ScriptedNotifier notifier;
    // The file name alone has 264 characters, so the path is too long wherever the temporary
    // folder lies.
    const std::string deep = folder / (std::string(260, 'd') + ".pro");
    // A constructor has no result to return, so the refusal shows as a nonzero m_nStatus and as a
    // message that holds the whole path.
    CTMProjectFile refused(deep.c_str(), FALSE, TRUE, FALSE);
    EXPECT_NE(refused.m_nStatus, 0);
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{"Project path longer than 255 characters: " + deep});
}

TEST(ProjectPath, TheFolderEndsAtTheLastSlashOrBackslashOrElseTheDrive)
{
    TempFolder folder;
    CTMProjectFile project((folder / "path.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    struct Row
    {
        const char* path;
        const char* folder;
    };
    // The cut falls just after the last separator of either kind, so "/data\mixed/line.pro" keeps
    // "/data\mixed/". Without a separator a drive is kept as "C:", and a bare file name comes back
    // whole.
    for (const Row& row :
         {Row{"/data/survey/line.pro", "/data/survey/"}, Row{"C:\\data\\line.pro", "C:\\data\\"},
          Row{"/data\\mixed/line.pro", "/data\\mixed/"}, Row{"\\\\host/share\\line.pro", "\\\\host/share\\"},
          Row{"C:line.pro", "C:"}, Row{"line.pro", "line.pro"}})
    {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(project.SetProjectPath(row.path));
        EXPECT_EQ(project.GetProjectPath(TRUE), CString(row.folder));
    }
}

TEST(ProjectPath, TheAttributeDefinitionsAreFoundBesideTheProgram)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    CTMProjectFile project((folder / "defs.pro").c_str(), TRUE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_TRUE(project.m_bAttribDefs);
    // The definitions are indexed from 0, so 0 is a valid result and only a negative index would
    // mean not found.
    EXPECT_GE(project.m_nPointTMLDef, 0);
    EXPECT_GE(project.m_nHyperLinkDef, 0);
    // A notifier without scripted answers is enough, as the opening must raise no message at all.
    EXPECT_TRUE(notifier.messages.empty());
}
} // namespace
