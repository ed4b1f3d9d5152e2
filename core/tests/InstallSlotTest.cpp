#include "core/system/InstallSlot.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The warnings logged while it lives, with the signal on at a level that shows them.
class SlotWarnings
{
public:
    ~SlotWarnings()
    {
        VLog::SetFlags(m_flags);
        VLog::SetLevel(m_level);
    }
    std::vector<std::string> Texts() const { return m_capture.Texts(VLog::Warning); }

private:
    int m_level = VLog::SetLevel(2);
    int m_flags = VLog::SetFlags(VLog::OutputSignal);
    Vek::TestSupport::LogCapture m_capture;
};

TEST(InstallSlot, AnEmptySlotLogsOnceWhenUsedAndGivesWhatIsInstalled)
{
    int first = 1;
    int second = 2;
    Vek::InstallSlot<int*> slot("test value");
    const SlotWarnings warnings;
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(warnings.Texts(), std::vector<std::string>{"No test value is installed: working without one"});

    EXPECT_EQ(slot.Install(&first), nullptr);
    EXPECT_EQ(slot.Install(&second), &first) << "the previous content comes back";
    EXPECT_EQ(slot.Use(), &second);
    EXPECT_EQ(slot.Install(nullptr), &second);
    EXPECT_EQ(slot.Use(), nullptr);
    EXPECT_EQ(warnings.Texts().size(), 1u) << "emptied again, the slot does not log a second time";
}

Vek::InstallSlot<std::shared_ptr<const int>> sharedSlot("shared test value");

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
        EXPECT_EQ(outer.use_count(), 2) << "the slot shares the content, the scope keeps no copy";
    }
    EXPECT_EQ(sharedSlot.Install(nullptr), nullptr) << "empty again after the outer scope";
}
} // namespace
