#include "driverfw/process/CVEKRedirecter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vek::driverfw;

// Collects the messages and wakes the test at the exit message.
class Collector : public IRedirectTarget
{
public:
    void SendMessage(UINT message, uintptr_t wParam, intptr_t lParam) override
    {
        std::lock_guard lock(m_mutex);
        if (message == kRedirectOutputMessage)
        {
            sizes.push_back(wParam);
            text.append(reinterpret_cast<const char*>(lParam), wParam);
        }
        else if (message == kRedirectExitMessage)
        {
            exitCode = static_cast<int>(lParam);
            exited = true;
            m_changed.notify_all();
        }
    }

    bool WaitForExit()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return exited; });
    }

    std::vector<uintptr_t> sizes;
    std::string text;
    int exitCode = -1;
    bool exited = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

TEST(CVEKRedirecter, AnApplicationThatIsNotThereKeepsTheEarlierOne)
{
    CVEKRedirecter redirecter;
    EXPECT_EQ(redirecter.SetApplication("/bin/true"), 1);
    EXPECT_EQ(redirecter.SetApplication("/nonexistent/tool"), 0);
    EXPECT_EQ(redirecter.SetWorkingFolder("/nonexistent"), 0);
    EXPECT_EQ(redirecter.Start(nullptr), 1) << "still starts /bin/true";
}

TEST(CVEKRedirecter, LargeOutputArrivesInPiecesOfAtMost4096BytesBeforeTheExitCode)
{
    CVEKRedirecter redirecter;
    Collector collector;
    ASSERT_EQ(redirecter.SetApplication("/usr/bin/head"), 1);
    redirecter.SetCommandLine("-c 10000 /dev/zero");
    ASSERT_EQ(redirecter.Start(&collector), 1);
    ASSERT_TRUE(collector.WaitForExit());
    EXPECT_EQ(collector.exitCode, 0);
    EXPECT_EQ(collector.text, std::string(10000, '\0'));
    for (const uintptr_t size : collector.sizes)
        EXPECT_LE(size, 4096u);
}

TEST(CVEKRedirecter, ArgumentsWorkingFolderAndExitCodeReachTheChild)
{
    const struct
    {
        const char* application;
        const char* commandLine;
        const char* folder;
        const char* output;
        int exitCode;
    } rows[] = {
        {"/usr/bin/printf", "\"%s|\" \"two words\" three", nullptr, "two words|three|", 0},
        {"/bin/pwd", "", "/usr/share", "/usr/share\n", 0},
        {"/bin/false", "", nullptr, "", 1},
        {"/usr/bin/test", "-d \"/tmp; rm -rf x\"", nullptr, "", 1},
    };
    for (const auto& row : rows)
    {
        CVEKRedirecter redirecter;
        Collector collector;
        ASSERT_EQ(redirecter.SetApplication(row.application), 1) << row.application;
        redirecter.SetCommandLine(row.commandLine);
        if (row.folder)
        {
            ASSERT_EQ(redirecter.SetWorkingFolder(row.folder), 1);
        }
        ASSERT_EQ(redirecter.Start(&collector), 1) << row.application;
        ASSERT_TRUE(collector.WaitForExit()) << row.application;
        EXPECT_EQ(collector.text, row.output) << row.application;
        EXPECT_EQ(collector.exitCode, row.exitCode) << row.application;
        for (int i = 0; i < 1000 && !redirecter.IsFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(redirecter.IsFinished());
        EXPECT_EQ(redirecter.GetOutputReadEnd(), -1) << "the watcher closed the pipes";
    }
}

TEST(CVEKRedirecter, TerminateEndsARunningChildWithItsSignal)
{
    CVEKRedirecter redirecter;
    Collector collector;
    ASSERT_EQ(redirecter.SetApplication("/bin/sleep"), 1);
    redirecter.SetCommandLine("30");
    ASSERT_EQ(redirecter.Start(&collector), 1);
    EXPECT_EQ(redirecter.Terminate(), 1);
    ASSERT_TRUE(collector.WaitForExit());
    EXPECT_EQ(collector.exitCode, 128 + 9);
}

TEST(CVEKRedirecter, WithoutAReceiverThePipesStayOpenUntilClosed)
{
    CVEKRedirecter redirecter;
    ASSERT_EQ(redirecter.SetApplication("/bin/cat"), 1);
    ASSERT_EQ(redirecter.Start(nullptr), 1);
    ASSERT_GE(redirecter.GetInputWriteEnd(), 0);
    ASSERT_EQ(::write(redirecter.GetInputWriteEnd(), "echo", 4), 4);
    char back[4] = {};
    ASSERT_EQ(::read(redirecter.GetOutputReadEnd(), back, sizeof back), 4);
    EXPECT_EQ(std::string(back, 4), "echo");
    redirecter.ClosePipes();
    EXPECT_EQ(redirecter.GetInputWriteEnd(), -1);
}
} // namespace
