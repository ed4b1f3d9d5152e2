#include "tools/controller/Controller.h"

#include "platform/net/UdpSocket.h"
#include "platform/win32/NamedObject.h"
#include "testsupport/Environment.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vek::tools;

constexpr DWORD kAcknowledgeMs = 5000;

int NextChannel()
{
    static int count = 0;
    return static_cast<int>(::getpid() % 100000) * 100 + count++;
}

std::string UniqueOutput()
{
    std::string name = "T";
    name += std::to_string(::getpid() % 100000);
    name += '_';
    name += std::to_string(NextChannel() % 100);
    return name;
}

// The named objects whose names begin with prefix.
std::vector<std::string> NamedObjects(const std::string& prefix)
{
    std::vector<std::string> found;
    const std::string file = Vek::Win32::NamedObject::file_name(prefix).substr(1);
    if (DIR* dir = ::opendir("/dev/shm"))
    {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name).rfind(file, 0) == 0)
                found.push_back(e->d_name);
        ::closedir(dir);
    }
    return found;
}

// A port that was free a moment ago.
int FreePort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

TEST(SettingsDescription, ReadsEveryKeyAndNamesTheBadLine)
{
    const SettingsDescription d =
        ParseSettingsDescription("# comment\noutput OUT1\nsystem.id 42\n"
                                 "system.address 10.0.0.7  # sender\n"
                                 "system.port 5000\nsystem.update_interval 0.5\n"
                                 "system.source_filter 1\nrecord_size.system 1000\n");
    EXPECT_EQ(d.output_name, "OUT1");
    EXPECT_EQ(d.system_id, 42);
    EXPECT_EQ(std::vector<int>(d.address, d.address + 4), (std::vector<int>{10, 0, 0, 7}));
    EXPECT_EQ(d.port, 5000);
    EXPECT_FLOAT_EQ(d.update_interval, 0.5f);
    EXPECT_TRUE(d.source_filter);
    EXPECT_EQ(d.system_record_size, 1000u);

    const struct
    {
        const char* text;
        const char* error;
    } bad[] = {{"system.id\n", "line 1: expected one value after system.id"},
               {"\nsystem.port 12x\n", "line 2: not a number: 12x"},
               {"system.address sensorhost\n", "line 1: not an IPv4 address: sensorhost"},
               {"colour blue\n", "line 1: unknown key colour"},
               {"output SIXTEEN_CHARS_XX\n", "line 1: output name longer than 15"},
               {"record_size.decoder 0\n", "record sizes lie in 1..1048576"}};
    for (const auto& row : bad)
    {
        try
        {
            ParseSettingsDescription(row.text);
            ADD_FAILURE() << row.text;
        }
        catch (const DescriptionError& error)
        {
            EXPECT_STREQ(error.what(), row.error);
        }
    }
}

TEST(ParseCommand, NamesWithOrWithoutPrefixAndNumbers)
{
    int code = -5;
    EXPECT_TRUE(ParseCommand("INIT", code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(ParseCommand("CMD_EXIT", code));
    EXPECT_EQ(code, 8);
    EXPECT_TRUE(ParseCommand("17", code));
    EXPECT_EQ(code, 17);
    EXPECT_FALSE(ParseCommand("LAUNCH", code));
    EXPECT_FALSE(ParseCommand("", code));
}

// The driver's registry, log and crash folders lie in a fresh folder.
class DriverProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!crashed)
        {
            // Nothing of the run stays behind once both sides are gone.
            EXPECT_EQ(NamedObjects(key), std::vector<std::string>{});
            EXPECT_EQ(NamedObjects(output), std::vector<std::string>{});
        }
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    bool crashed = false;
    std::string key;
    std::string output = UniqueOutput();
};

TEST_F(DriverProcess, CommandsAreAcknowledgedDatagramsArriveAndTheDriverExitsCleanly)
{
    const int port = FreePort();
    {
        Controller controller(VEK_DRIVER_PROGRAM, {"GSOF", "PPS"}, NextChannel());
        key = controller.channel().GetKey().str();
        ASSERT_TRUE(controller.started());
        SettingsDescription description;
        description.output_name = output;
        description.system_id = 9;
        description.port = port;
        ASSERT_TRUE(controller.write_settings(description));
        for (const int code : {CMD_INIT, CMD_SETTINGS, 17})
            EXPECT_TRUE(controller.send(code, kAcknowledgeMs)) << code;

        Vek::Net::UdpSocket sender;
        ASSERT_TRUE(sender.open());
        bool updated = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The driver creates its socket in its own time: repeat until one datagram is handled.
        while (!updated && std::chrono::steady_clock::now() < end)
        {
            sender.send_to("$GPZDA", 6, "127.0.0.1", static_cast<uint16_t>(port));
            updated = controller.wait_for_update(50);
        }
        ASSERT_TRUE(updated);
        const std::vector<OutputBlock> blocks = controller.read_output();
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].type, 26);
        EXPECT_EQ(blocks[0].record_count, 1u);
        EXPECT_TRUE(blocks[0].time.IsValid()) << "stamped with the arrival time";
        EXPECT_NE(DescribeOutput(blocks).find("system -9"), std::string::npos) << DescribeOutput(blocks);

        EXPECT_TRUE(controller.send(CMD_EXIT, kAcknowledgeMs));
        int code = -1;
        ASSERT_TRUE(controller.wait_exit(kAcknowledgeMs, code));
        EXPECT_EQ(code, 0);
    }
}

TEST_F(DriverProcess, RecordsLargerThanTheirDestinationsDoNotHurtTheDriver)
{
    Controller controller(VEK_DRIVER_PROGRAM, {}, NextChannel());
    key = controller.channel().GetKey().str();
    ASSERT_TRUE(controller.started());
    SettingsDescription description;
    description.output_name = output;
    description.system_record_size = 4096;
    description.output_record_size = 300;
    description.decoder_record_size = 10000;
    ASSERT_TRUE(controller.write_settings(description));
    EXPECT_TRUE(controller.send(CMD_INIT, kAcknowledgeMs));
    EXPECT_EQ(controller.read_output().size(), 1u) << "the output buffer is there under its name";
    EXPECT_TRUE(controller.send(CMD_EXIT, kAcknowledgeMs));
    int code = -1;
    ASSERT_TRUE(controller.wait_exit(kAcknowledgeMs, code));
    EXPECT_EQ(code, 0) << "a sanitizer finding would end it otherwise";
}

TEST_F(DriverProcess, ACrashEndsTheDriverWithAFailure)
{
    Controller controller(VEK_DRIVER_PROGRAM, {}, NextChannel());
    key = controller.channel().GetKey().str();
    ASSERT_TRUE(controller.started());
    SettingsDescription description;
    description.output_name = output;
    ASSERT_TRUE(controller.write_settings(description));
    EXPECT_TRUE(controller.send(CMD_INIT, kAcknowledgeMs));
    // What a crashed driver held stays until the next process that opens named objects sweeps it.
    crashed = true;
    ::kill(controller.channel().GetProcessId(), SIGSEGV);
    int code = 0;
    ASSERT_TRUE(controller.wait_exit(kAcknowledgeMs * 2, code));
    EXPECT_NE(code, 0);
}
} // namespace
