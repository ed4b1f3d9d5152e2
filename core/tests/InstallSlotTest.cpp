/*
 * Checks a slot that holds an installable value, and the scope object that installs one for a
 * while. Installing returns the previous content, and the scope uses that to restore it. Using an
 * empty slot gives null and logs a warning once, which the tests read back from a log file.
 */
#include "core/system/InstallSlot.h"

#include "testsupport/Files.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The warnings that the log writes to its file while it lives.
class SlotWarnings
{
public:
    SlotWarnings() { VLog::Configure(2, VLog::OutputFile, 0, m_path.c_str(), false, 3, true, true); }
    ~SlotWarnings() { VLog::Stop(); }
    // Drops what the log puts before the message, so the lines can be compared as plain text.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : Vek::TestSupport::lines_of(Vek::TestSupport::read_file(m_path)))
            if (line.find("is installed") != std::string::npos)
                lines.push_back(line.substr(line.find("No ")));
        return lines;
    }

private:
    // Must stay before m_path, which is built from it. The folder also outlives the destructor
    // body, so the log is stopped before its folder goes.
    const Vek::TestSupport::TempFolder m_folder;
    const std::string m_path = (m_folder.path() / "slots.log").string();
};

TEST(InstallSlot, AnEmptySlotLogsOnceWhenUsedAndGivesWhatIsInstalled)
{
    int first = 1;
    int second = 2;
    Vek::InstallSlot<int*> slot("test value");
    // The log has to be running before the first use, since the warning is not repeated.
    const SlotWarnings warnings;
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(warnings.Lines(), std::vector<std::string>{"No test value is installed: working without one"});

    EXPECT_EQ(slot.Install(&first), nullptr);
    EXPECT_EQ(slot.Install(&second), &first) << "the previous content comes back";
    EXPECT_EQ(slot.Use(), &second);
    EXPECT_EQ(slot.Install(nullptr), &second);
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(warnings.Lines().size(), 1u) << "emptied again, the slot does not log a second time";
}

Vek::InstallSlot<std::shared_ptr<const int>> sharedSlot("shared test value");

// Hands back the previous content, which the scope needs in order to restore it.
std::shared_ptr<const int> SetShared(std::shared_ptr<const int> value)
{
    return sharedSlot.Install(std::move(value));
}

TEST(InstallSlot, AScopedInstallPutsThePreviousContentBack)
{
    const auto outer = std::make_shared<const int>(1);
    const auto inner = std::make_shared<const int>(2);
    {
        const Vek::ScopedInstall installedOuter(SetShared, outer);
        {
            const Vek::ScopedInstall installedInner(SetShared, inner);
            EXPECT_EQ(sharedSlot.Use(), inner);
        }
        EXPECT_EQ(sharedSlot.Use(), outer);
        // Two owners are the local variable and the slot. A copy kept by the scope would make
        // three.
        EXPECT_EQ(outer.use_count(), 2) << "the slot shares the content, the scope keeps no copy";
    }
    // Install returns what was there before, so null proves that the outer scope emptied the slot.
    EXPECT_EQ(sharedSlot.Install(nullptr), nullptr) << "empty again after the outer scope";
}
} // namespace
