#include "driverfw/project/CProjectSettings.h"
#include "driverfw/tests/ProjectSettingsFiles.h"
#include "platform/win32/NamedEvent.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace VekTest;
using Vek::Win32::NamedEvent;

constexpr const char* kChangedEvent = "Console_Global_Settings";

class ProjectSettingsWatcher : public ProjectSettingsFiles
{
protected:
    // Waits up to five seconds for the project root of the settings to become root. (The user would not
    // do: the project information file written at the first load overrides the settings file's.) The
    // change event is shared with every process of the user, and other test processes' watchers reset
    // it: an announcer sets the change again every 200 ms while waiting.
    static bool RootBecomes(const CProjectSettings& settings, const std::string& root,
                            NamedEvent* announcer = nullptr)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto announce = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < until)
        {
            if (std::string(settings.GetProjectFolder()) == root)
                return true;
            if (announcer && std::chrono::steady_clock::now() >= announce)
            {
                announcer->set();
                announce += std::chrono::milliseconds(200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(ProjectSettingsWatcher, ReloadsWhenAnotherProcessSetsTheEvent)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11, "root=/first");
    Register(path);
    // The child is started before the watcher thread exists and sets the event once told to.
    NamedEvent go(unique("go"), false, false);
    const pid_t child = fork_child(
        []
        {
            NamedEvent go(unique("go"), false, false);
            if (go.wait(10000) != WAIT_OBJECT_0)
                return 1;
            // Other processes' watchers reset the shared event: announce until the parent saw the change.
            NamedEvent done(unique("done"), false, false);
            NamedEvent changed(kChangedEvent, true, false);
            for (int i = 0; i < 25; ++i)
            {
                changed.set();
                if (done.wait(200) == WAIT_OBJECT_0)
                    return 0;
            }
            return 0;
        });

    CProjectSettings settings(1, 0);
    ASSERT_EQ(std::string(settings.GetProjectFolder()), "/first");
    MakeSettings(Harbour(), "Harbour.x", 11, "root=/second");
    NamedEvent done(unique("done"), false, false);
    go.set();
    EXPECT_TRUE(RootBecomes(settings, "/second"));
    done.set();
    EXPECT_EQ(wait_child(child), 0);
}

TEST_F(ProjectSettingsWatcher, FailedReloadKeepsTheValuesAndIsRetried)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11, "root=/first");
    Register(path);
    CProjectSettings settings(1, 0);
    MakeSettings(Harbour(), "Harbour.x", 12, "root=/broken");
    NamedEvent changed(kChangedEvent, true, false);
    changed.set();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(std::string(settings.GetProjectFolder()), "/first");
    EXPECT_EQ(std::string(settings.GetSettingsFolder()), Harbour());

    MakeSettings(Harbour(), "Harbour.x", 11, "root=/mended");
    EXPECT_TRUE(RootBecomes(settings, "/mended", &changed));
}

// The watcher waits a moment before it resets the event, so that every process sees it; a change announced
// in that moment, after the change before it was seen, is read as well.
TEST_F(ProjectSettingsWatcher, AChangeAnnouncedWhileTheLastIsHandledIsReadToo)
{
    const std::string path = MakeSettings(Harbour(), "Harbour.x", 11, "root=/first");
    Register(path);
    CProjectSettings settings(1, 0);
    NamedEvent changed(kChangedEvent, true, false);
    MakeSettings(Harbour(), "Harbour.x", 11, "root=/second");
    ASSERT_TRUE(RootBecomes(settings, "/second", &changed));
    MakeSettings(Harbour(), "Harbour.x", 11, "root=/third");
    changed.set();
    EXPECT_TRUE(RootBecomes(settings, "/third"));
}

// The watcher sleeps on the event without a time-out: a stop must end it also when it comes just as the
// watcher starts, or goes to, sleep.
TEST_F(ProjectSettingsWatcher, StopsAtOnceHoweverSoonAfterItsStart)
{
    for (int round = 0; round < 50; ++round)
    {
        const CProjectSettings settings(1, 0);
    }
}

TEST_F(ProjectSettingsWatcher, StopsWhileTheEventStaysSet)
{
    NamedEvent changed(kChangedEvent, true, false);
    changed.set();
    {
        CProjectSettings settings(1, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    changed.reset();
}
} // namespace
