// The project object opens, creates and writes projects without ever taking another process's project from
// it, and keeps its layers through the engine.
#include "engine/project/CTMLayerListSink.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using EngineTest::Holder;
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// A saved project with one extra layer, written by a context that is gone again.
void WriteProject(const std::string& path, const char* layer)
{
    CTMProjectFile project(path.c_str(), FALSE, TRUE, FALSE);
    // An ASSERT in a helper returns from the helper alone; the calling test carries on and fails
    // at its own checks.
    ASSERT_EQ(project.m_nStatus, 0);
    project.FindOrCreateLayer(layer);
    // A null path saves to the path the project was opened with.
    ASSERT_TRUE(project.SaveProject(nullptr, 1, TRUE));
}

// Writes a lock note as a holder would leave it: the first line names the holder, the second the
// kind of lock, which is what the tests vary. An existing note is overwritten, and the temporary
// stream closes at the end of the statement, so the note is complete on return.
void WriteNote(const std::string& path, const char* secondLine)
{
    std::ofstream(path) << "Held by process 1 (nobody@nowhere)\n" << secondLine << "\n";
}

// With no template in the folder, opening a missing path builds the default project. The
// lower-case search shows that layer names match regardless of case, and the fresh project counts
// as unchanged although a layer was added to it.
TEST(ProjectFile, AMissingProjectIsCreatedEmptyInMetresWithTheSurveyLinesLayerCurrent)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    CTMProjectFile project((folder / "new.pro").c_str(), FALSE, TRUE, TRUE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_EQ(project.GetUnitName(), "Meters");
    EXPECT_EQ(project.FindLayer("surveylines"), 1);
    EXPECT_EQ(project.m_nCurrentLayer, 1);
    EXPECT_EQ(project.m_nLockStatus, 1);
    EXPECT_FALSE(project.IsProjectDirty());
    EXPECT_TRUE(notifier.messages.empty());
}

// A Template.pro in the same folder takes the place of the built-in defaults: its layer has index
// 1 and SURVEYLINES is not added. The copy is already on disk after opening, without a save.
TEST(ProjectFile, AMissingProjectBesideATemplateIsACopyOfTheTemplate)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    WriteProject(folder / "Template.pro", "FROMTEMPLATE");
    CTMProjectFile project((folder / "copy.pro").c_str(), FALSE, TRUE, TRUE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "copy.pro"));
    EXPECT_EQ(project.FindLayer("FROMTEMPLATE"), 1);
    EXPECT_EQ(project.FindLayer("SURVEYLINES"), -1);
    EXPECT_TRUE(notifier.messages.empty());
}

// A path as short as "a" is not used as a name; the project becomes Template.pro, relative to the
// working folder. The test therefore has to change that folder, which is a setting of the whole
// process.
TEST(ProjectFile, AShortPathOpensTheTemplateOfTheCurrentFolder)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    {
        // The inner block ends the project while its folder is still the working folder, since its
        // path is relative.
        CTMProjectFile project("a", FALSE, TRUE, FALSE);
        // EXPECT is used in this block on purpose: an ASSERT would return at once and skip
        // restoring the working folder, leaving later tests in a folder that is being removed.
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_EQ(project.GetProjectPath(FALSE), "Template.pro");
        EXPECT_TRUE(project.SaveProject(nullptr, 1, TRUE));
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder / "Template.pro"));
}

// One project is saved under each name in turn and its path follows each save. A foreign extension
// is kept and .pro added after it, so Survey.PRJ becomes Survey.PRJ.pro, while .pro and .~pr are
// recognised in either case and left as given.
TEST(ProjectFile, SavingAddsTheProjectExtensionWithoutChangingTheCaseOfThePath)
{
    struct Row
    {
        const char* given;
        const char* written;
    };
    const Row rows[] = {
        {"Survey.PRJ", "Survey.PRJ.pro"},
        {"Survey.PRO", "Survey.PRO"},
        {"Survey.~pr", "Survey.~pr"},
        {"Survey.~PR", "Survey.~PR"},
    };
    ScriptedNotifier notifier;
    TempFolder folder;
    CTMProjectFile project((folder / "Start.pro").c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.given);
        EXPECT_TRUE(project.SaveProject((folder / row.given).c_str(), 1, TRUE));
        EXPECT_EQ(project.GetProjectPath(FALSE), CString(folder / row.written));
        EXPECT_TRUE(std::filesystem::exists(folder / row.written));
    }
    // With TRUE the path is the folder alone, including its closing slash.
    EXPECT_EQ(project.GetProjectPath(TRUE), CString(folder.path().string() + "/"));
    EXPECT_TRUE(notifier.messages.empty());
}

// The note lies beside the project under the same name with the extension .plk. Its second line
// decides: a read note without a live holder gives way both on opening and on saving, a write note
// blocks the save and stays in place.
TEST(ProjectFile, AReadNoteOfNoLiveHolderIsClearedAndAnyOtherNoteStopsTheWrite)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    const std::string path = folder / "noted.pro";
    const std::string note = folder / "noted.plk";
    WriteProject(path, "L");
    WriteNote(note, "Locked for Read");
    CTMProjectFile project(path.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_EQ(project.m_nLockStatus, 1);
    EXPECT_FALSE(project.IsReadOnly());

    // Replaces the note while the project is open, so the save has to look at the note again and
    // cannot rely on what it found on opening.
    WriteNote(note, "Locked for Write");
    EXPECT_FALSE(project.SaveProject(nullptr, 1, TRUE));
    EXPECT_TRUE(std::filesystem::exists(note));
    EXPECT_TRUE(notifier.messages.empty());

    WriteNote(note, "Locked for Read");
    EXPECT_TRUE(project.SaveProject(nullptr, 1, TRUE));
}

// The note of a project this process holds is kept through a save, not removed and made again: its lock is
// what a process in another network namespace or on another machine sees.
TEST(ProjectFile, ASaveKeepsTheNoteThisProcessHolds)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    const std::string path = folder / "kept.pro";
    const std::string note = folder / "kept.plk";
    WriteProject(path, "L");
    CTMProjectFile project(path.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    // The open descriptor pins the file itself, not its name. If a save removed the note and made
    // a new one, the name would exist again but the link count of this file would have dropped to
    // 0.
    const int opened = ::open(note.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // Saved twice, so that the note must also outlast a save that follows another.
    for (int save = 0; save < 2; ++save)
        EXPECT_TRUE(project.SaveProject(nullptr, 1, TRUE));
    struct stat s
    {
    };
    ASSERT_EQ(::fstat(opened, &s), 0);
    EXPECT_EQ(s.st_nlink, 1u) << "the note open before the saves is the note still";
    ::close(opened);
    EXPECT_EQ(Vek::TestSupport::lines_of(Vek::TestSupport::read_file(note)).at(1), "Locked for Read");
}

// Follows a project from a shared opening to the end of the other holder: it opens read-only with
// one message, refuses to save over the file even afterwards, and becomes writable once it is
// saved under a name of its own.
TEST(ProjectFile, AProjectAnotherProcessHoldsOpensReadOnlyAndItsNoteStays)
{
    ScriptedNotifier notifier;
    TempFolder folder;
    const std::string path = folder / "held.pro";
    const std::string note = folder / "held.plk";
    WriteProject(path, "L");
    Holder holder(path);
    // Taken once the holder is running, so an equal time later shows that the refused save left
    // the file untouched.
    const auto written = std::filesystem::last_write_time(path);

    CTMProjectFile project(path.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_EQ(project.GetLockStatusText(), "Locked by another user");
    EXPECT_TRUE(project.IsReadOnly());
    EXPECT_TRUE(std::filesystem::exists(note));
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find("Lock Status: Locked by another user"), std::string::npos);

    // Even once the holder is gone, this object does not write over what the holder may have saved.
    holder.end(0);
    EXPECT_FALSE(project.SaveProject(nullptr, 1, TRUE));
    ASSERT_EQ(notifier.messages.size(), 2u);
    EXPECT_NE(notifier.messages[1].find("Could not write project file"), std::string::npos);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);

    EXPECT_TRUE(project.SaveProject((folder / "mine.pro").c_str(), 1, TRUE));
    EXPECT_FALSE(project.IsReadOnly());
}

// Views run from 0 to 4; a refused value leaves the current view as it was.
TEST(ProjectFile, TheViewStaysWithinItsFiveAndTheUnitFactorNamesItsUnit)
{
    TempFolder folder;
    CTMProjectFile project((folder / "units.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_TRUE(project.SetCurrentView(4));
    EXPECT_FALSE(project.SetCurrentView(5));
    EXPECT_EQ(project.GetCurrentView(), 4);

    struct Row
    {
        double factor;
        const char* name;
    };
    // The second and third factors are the US survey foot, 1200/3937 m, at two precisions; they
    // and the international foot share one name. 0.3 is close to a foot but counts as
    // user-defined, and the last row shows that a known unit is named again after it.
    for (const Row& row : {Row{0.3048, "Feet"}, Row{0.304800609601, "Feet"}, Row{0.304800609601219, "Feet"},
                           Row{0.3, "User-Defined"}, Row{1.0, "Meters"}})
    {
        SCOPED_TRACE(row.factor);
        // The return value is 0 for the user-defined factor too, so a factor without a name of its
        // own is accepted, not an error.
        EXPECT_EQ(project.SetUnitFactor(row.factor), 0);
        EXPECT_EQ(project.GetUnitName(), row.name);
    }
}
} // namespace
