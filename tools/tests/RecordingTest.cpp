// Recording a live sensor through the programs: vek_record's capture grows in place as datagrams come, so
// that a kill or a full disk leaves every whole datagram under the capture's own name; a run that records
// nothing says why and ends with its own code; a driver records what it receives and joins a multicast
// group that vek_record records beside it; a replay follows the arrival times a capture holds.
#include "driverfw/capture/CaptureWriter.h"
#include "platform/net/UdpSocket.h"
#include "tools/controller/CaptureFile.h"

#include "testsupport/Environment.h"
#include "testsupport/Files.h"
#include "testsupport/LoopbackPort.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Recording
{
namespace fs = std::filesystem;
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;
using Vek::tools::Datagram;

const std::string kGsofCapture = std::string(VEK_TEST_DATA_DIR) + "/gsof_vessel.cap";

std::string TextOf(const std::string& path)
{
    return Vek::TestSupport::read_file(path);
}

// The datagram a test sensor sends k-th: its number and a pattern of its own, so that a recording shows
// which it holds, in which order.
Datagram Numbered(uint32_t k, size_t size)
{
    Datagram datagram(size);
    for (size_t i = 0; i < size; ++i)
        datagram[i] = static_cast<uint8_t>(i < 4 ? k >> (8 * i) : (k * 31 + i) & 0xFF);
    return datagram;
}

int64_t NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// A program that runs beside the test, its standard error in a file, until it ends or is killed.
class Background
{
public:
    Background(const std::vector<std::string>& arguments, const fs::path& errors) : m_errors(errors)
    {
        std::vector<std::string> words = arguments;
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }
    // Whether the text came on standard error within the time.
    bool WaitFor(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) const
    {
        for (const auto end = std::chrono::steady_clock::now() + limit;;)
        {
            if (Errors().find(text) != std::string::npos)
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The exit code, or 128 + the signal that ended it.
    int Wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill(int signal) const { ::kill(m_pid, signal); }
    bool Started() const { return m_pid > 0; }
    std::string Errors() const { return TextOf(m_errors.string()); }

private:
    fs::path m_errors;
    pid_t m_pid = -1;
};

class RecordingTest : public ::testing::Test
{
protected:
    fs::path Path(const std::string& name) const { return hive.folder().path() / name; }

    // The whole datagrams of a capture, and their arrivals; fails the test when the file ends inside one.
    static std::vector<Datagram> Recorded(const fs::path& path, std::vector<int64_t>* arrivals = nullptr)
    {
        const std::string text = TextOf(path.string());
        std::vector<Datagram> datagrams;
        EXPECT_EQ(Vek::tools::ParseCapture({text.begin(), text.end()}, datagrams, arrivals), text.size())
            << path << " ends inside a datagram";
        return datagrams;
    }

    std::string Description(int port, const std::string& extra = {}) const
    {
        return hive.folder().Write("gnss.txt", "output " + output + "\nsystem.id 1\nsystem.name GNSS\n" +
                                                   "system.port " + std::to_string(port) +
                                                   "\nobservation 101 30 VESSEL\nobservation 108 110\n" +
                                                   extra);
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    std::string output = "R" + std::to_string(::getpid() % 100000);
};

// While it records, the capture holds every datagram that came, with its arrival time: a recorder killed
// with SIGKILL (a power cut) leaves them all under the capture's name, and no other file.
TEST_F(RecordingTest, AKilledRecorderLeavesEveryDatagramItReceivedInTheCapture)
{
    const int port = Vek::TestSupport::free_loopback_port();
    const fs::path capture = Path("kill.cap");
    Background recorder({VEK_RECORD_PROGRAM, std::to_string(port), capture.string()}, Path("record.err"));
    ASSERT_TRUE(recorder.Started());
    ASSERT_TRUE(recorder.WaitFor("Ctrl-C ends it")) << recorder.Errors();
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    std::vector<Datagram> sent;
    std::vector<int64_t> before, after;
    for (uint32_t k = 0; k < 40; ++k)
    {
        sent.push_back(Numbered(k, 20 + k * 7));
        before.push_back(NowNanoseconds());
        ASSERT_TRUE(sender.send_to(sent.back().data(), static_cast<uint32_t>(sent.back().size()), "127.0.0.1",
                                   static_cast<uint16_t>(port)));
        after.push_back(NowNanoseconds());
        std::this_thread::sleep_for(std::chrono::milliseconds(k % 10 == 9 ? 60 : 2));
    }
    std::vector<Datagram> recorded;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         recorded.size() < sent.size() && std::chrono::steady_clock::now() < end;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fs::exists(capture))
            recorded = Recorded(capture);
    }
    recorder.Kill(SIGKILL);
    EXPECT_EQ(recorder.Wait(), 128 + SIGKILL);
    std::vector<int64_t> arrivals;
    EXPECT_EQ(Recorded(capture, &arrivals), sent);
    ASSERT_EQ(arrivals.size(), sent.size());
    for (size_t k = 0; k < sent.size(); ++k)
    {
        EXPECT_GE(arrivals[k], before[k]) << k;
        EXPECT_LE(arrivals[k], after[k] + 1'000'000'000) << k;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(hive.folder().path()))
        if (entry.path().filename().string().starts_with("kill.cap"))
            files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"kill.cap"});
}

// A disk that fills while the recorder writes (a small tmpfs the test mounts, which needs root): the
// datagrams written before stay in the capture, whole, the first of those sent in their order; the
// recorder says the disk is full and counts only what the capture holds. On a disk already full nothing is
// said to be written.
TEST_F(RecordingTest, AFullDiskKeepsTheWholeDatagramsWrittenBeforeIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the small file system that fills needs root";
    const fs::path disk = Path("disk");
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    struct Unmount
    {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    for (const bool alreadyFull : {false, true})
    {
        SCOPED_TRACE(alreadyFull ? "the disk already full" : "the disk fills");
        const fs::path capture = disk / "keep.cap";
        // A capture replaced would give its room back: the full disk has none.
        if (!alreadyFull)
            std::ofstream(capture, std::ios::binary) << "old recording";
        else
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            for (int i = 0; i < 200 && filler; ++i)
                filler << std::string(1024, 'f');
        }
        const int port = Vek::TestSupport::free_loopback_port();
        Background recorder(
            {VEK_RECORD_PROGRAM, "--force", "--seconds", "60", std::to_string(port), capture.string()},
            Path("full.err"));
        ASSERT_TRUE(recorder.WaitFor("Ctrl-C ends it")) << recorder.Errors();
        Vek::Net::UdpSocket sender;
        ASSERT_TRUE(sender.open());
        std::vector<Datagram> sent;
        for (uint32_t k = 0; k < 400 && !recorder.WaitFor("stopped", std::chrono::seconds(0)); ++k)
        {
            sent.push_back(Numbered(k, 1000));
            sender.send_to(sent.back().data(), 1000, "127.0.0.1", static_cast<uint16_t>(port));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(recorder.Wait(), 1);
        const std::string said = recorder.Errors();
        EXPECT_NE(said.find("vek_record: the recording stopped: " + capture.string() +
                            ": No space left on device: the disk is full\n"),
                  std::string::npos)
            << said;
        if (alreadyFull)
        {
            EXPECT_EQ(said.find("written to"), std::string::npos) << said;
            EXPECT_NE(said.find(capture.string() + " was not written: no datagram was kept"),
                      std::string::npos)
                << said;
            fs::remove(disk / "filler");
            continue;
        }
        const std::vector<Datagram> recorded = Recorded(capture);
        ASSERT_FALSE(recorded.empty());
        ASSERT_LT(recorded.size(), sent.size());
        EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), sent.begin()));
        EXPECT_NE(said.find(std::to_string(recorded.size()) + " datagrams, " +
                            std::to_string(recorded.size() * 1000) + " bytes written to " + capture.string()),
                  std::string::npos)
            << said;
        fs::remove(capture);
    }
}

// A run that records nothing is no success: an empty name is refused on the command line, and a --from
// that names no sender that sent says who did send, and ends with the code of nothing recorded.
TEST_F(RecordingTest, ARunThatRecordsNothingSaysWhyAndEndsWithItsOwnCode)
{
    const ProgramRun empty = run_program_streams({VEK_RECORD_PROGRAM, "5602", ""});
    EXPECT_EQ(empty.status, 2) << empty.err;
    EXPECT_NE(empty.err.find("vek_record: CAPTURE is an empty name\n"), std::string::npos) << empty.err;

    const int port = Vek::TestSupport::free_loopback_port();
    const fs::path capture = Path("mistyped.cap");
    Background recorder({VEK_RECORD_PROGRAM, "--from", "192.168.1.20", "--seconds", "3", std::to_string(port),
                         capture.string()},
                        Path("from.err"));
    ASSERT_TRUE(recorder.WaitFor("Ctrl-C ends it")) << recorder.Errors();
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    for (uint32_t k = 0; k < 3; ++k)
        sender.send_to(Numbered(k, 10).data(), 10, "127.0.0.1", static_cast<uint16_t>(port));
    // Said as the first comes, while the recording goes on.
    EXPECT_TRUE(recorder.WaitFor(
        "vek_record: left out: the datagrams of 127.0.0.1, not the --from sender 192.168.1.20\n"))
        << recorder.Errors();
    EXPECT_EQ(recorder.Errors().find("was not written"), std::string::npos) << recorder.Errors();
    EXPECT_EQ(recorder.Wait(), 3);
    const std::string said = recorder.Errors();
    EXPECT_EQ(said.find("left out: the datagrams of"), said.rfind("left out: the datagrams of")) << said;
    EXPECT_NE(
        recorder.Errors().find("vek_record: no datagram arrived from 192.168.1.20: " + capture.string() +
                               " was not written; left out, from other senders: 3 from 127.0.0.1\n"),
        std::string::npos)
        << recorder.Errors();
    EXPECT_FALSE(fs::exists(capture));
}

// A driver's port is recorded by the driver: --record writes what it takes as vek_record would, while it
// decodes; the capture holds a run of the datagrams the sensor sent, whole and in order.
TEST_F(RecordingTest, TheControllerRecordsWhatItsDriverReceives)
{
    const int port = Vek::TestSupport::free_loopback_port();
    std::vector<Datagram> gsof;
    ASSERT_TRUE(Vek::tools::ReadCapture(kGsofCapture, gsof));
    const fs::path capture = Path("driver.cap");
    std::atomic<bool> ended{false};
    std::vector<Datagram> sent;
    std::thread sensor(
        [&]
        {
            Vek::Net::UdpSocket sender;
            sender.open();
            for (size_t k = 0; !ended; ++k)
            {
                sent.push_back(gsof[k % gsof.size()]);
                sender.send_to(sent.back().data(), static_cast<uint32_t>(sent.back().size()), "127.0.0.1",
                               static_cast<uint16_t>(port));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--watch", "3", "--record",
                             capture.string(), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    ended = true;
    sensor.join();
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    const std::vector<Datagram> recorded = Recorded(capture);
    ASSERT_FALSE(recorded.empty()) << run.err;
    const auto first = std::search(sent.begin(), sent.end(), recorded.begin(), recorded.end());
    EXPECT_NE(first, sent.end()) << "the capture is no run of the datagrams sent";
    size_t bytes = 0;
    for (const Datagram& datagram : recorded)
        bytes += datagram.size();
    EXPECT_NE(run.err.find("vek_sensor_driver: " + std::to_string(recorded.size()) + " datagrams, " +
                           std::to_string(bytes) + " bytes written to " + capture.string() + "\n"),
              std::string::npos)
        << run.err;

    // A second run does not replace it unless told.
    const ProgramRun again =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--watch", "1", "--record",
                             capture.string(), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_NE(again.err.find(capture.string() + " exists: give --force"), std::string::npos) << again.err;
    EXPECT_EQ(Recorded(capture), recorded);
}

// A recording with no time to record in (no --watch, no --replay) is refused on the command line, before
// any driver starts: it would end at once with nothing written.
TEST_F(RecordingTest, TheControllerRefusesARecordingWithNothingToRecordDuring)
{
    const fs::path capture = Path("nothing.cap");
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM, Description(5602), "--record",
                                                capture.string(), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 2) << run.err << run.out;
    EXPECT_NE(
        run.err.find("vek_controller: --record needs a --watch SECONDS or a --replay to record during\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(capture));
}

// The driver's recording on a disk that fills while it records, or is full from the start (a small tmpfs
// the test mounts, which needs root): the driver says once where it stopped, the controller's closing lines
// say it too, with the datagrams the capture keeps, and the run fails.
TEST_F(RecordingTest, AControllerRecordingStoppedByAFullDiskFailsAndSaysWhereItStopped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting the small file system that fills needs root";
    const fs::path disk = Path("disk");
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
    struct Unmount
    {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::vector<Datagram> gsof;
    ASSERT_TRUE(Vek::tools::ReadCapture(kGsofCapture, gsof));

    for (const bool alreadyFull : {false, true})
    {
        SCOPED_TRACE(alreadyFull ? "the disk already full" : "the disk fills");
        const fs::path capture = disk / "day.cap";
        if (alreadyFull)
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            for (int i = 0; i < 64 && filler; ++i)
                filler << std::string(1024, 'f');
        }
        const int port = Vek::TestSupport::free_loopback_port();
        std::atomic<bool> ended{false};
        std::thread sensor(
            [&]
            {
                Vek::Net::UdpSocket sender;
                sender.open();
                // Faster than the disk has room for in the watch: about 30 KB a second.
                for (size_t k = 0; !ended; ++k)
                {
                    const Datagram& datagram = gsof[k % gsof.size()];
                    sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                   static_cast<uint16_t>(port));
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        const ProgramRun run =
            run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--watch", "2", "--record",
                                 capture.string(), "--", VEK_DRIVER_PROGRAM, "GSOF"});
        ended = true;
        sensor.join();
        EXPECT_EQ(run.status, 1) << run.err << run.out;
        const std::string stop =
            "vek_sensor_driver: error: the recording into " + capture.string() + " stopped";
        const size_t first = run.err.find(stop);
        ASSERT_NE(first, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(stop, first + 1), std::string::npos) << "said twice:\n" << run.err;
        EXPECT_EQ(run.err.find("written to"), std::string::npos) << run.err;
        if (alreadyFull)
        {
            EXPECT_NE(
                run.out.find("the recording into " + capture.string() +
                             " stopped at its first datagram: No space left on device: the disk is full; "
                             "it was not written\n"),
                std::string::npos)
                << run.out;
            EXPECT_FALSE(fs::exists(capture));
            continue;
        }
        const std::vector<Datagram> recorded = Recorded(capture);
        ASSERT_FALSE(recorded.empty());
        EXPECT_NE(run.out.find("the recording into " + capture.string() + " stopped after " +
                               std::to_string(recorded.size()) +
                               " datagrams: No space left on device: the disk is full; those " +
                               std::to_string(recorded.size()) + " are in it, whole\n"),
                  std::string::npos)
            << run.out;
        fs::remove(capture);
    }
}

// A multicast sensor: the driver joins the description's group and decodes it while vek_record, bound to
// the same port and joined to the same group, records it; vek_record's refusal of a port a driver holds
// alone names both ways.
TEST_F(RecordingTest, AMulticastSensorIsDecodedAndRecordedAtOnce)
{
    const int port = Vek::TestSupport::free_loopback_port();
    const std::string group = "239.255.71." + std::to_string(::getpid() % 200 + 1);
    std::vector<Datagram> gsof;
    ASSERT_TRUE(Vek::tools::ReadCapture(kGsofCapture, gsof));
    const fs::path capture = Path("group.cap");
    Background recorder({VEK_RECORD_PROGRAM, "--group", group, "--interface", "127.0.0.1", "--seconds", "60",
                         std::to_string(port), capture.string()},
                        Path("group.err"));
    ASSERT_TRUE(recorder.WaitFor("Ctrl-C ends it")) << recorder.Errors();
    std::atomic<bool> ended{false};
    size_t sent = 0;
    std::thread sensor(
        [&]
        {
            Vek::Net::UdpSocket sender;
            sender.open();
            const in_addr loopback{htonl(INADDR_LOOPBACK)};
            sender.set_option(IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
            for (; !ended; ++sent)
            {
                const Datagram& datagram = gsof[sent % gsof.size()];
                sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), group,
                               static_cast<uint16_t>(port));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM,
                                                Description(port, "system.group " + group + " 127.0.0.1\n"),
                                                "--watch", "3", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    ended = true;
    sensor.join();
    recorder.Kill(SIGINT);
    EXPECT_EQ(recorder.Wait(), 0) << recorder.Errors();
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.out.find("nothing was decoded"), std::string::npos) << run.out;
    const std::vector<Datagram> recorded = Recorded(capture);
    EXPECT_GT(recorded.size(), 0u);
    EXPECT_LE(recorded.size(), sent);

    // A port held alone, as a driver of a unicast sensor holds it.
    Vek::Net::UdpSocket holder;
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(holder.bind(static_cast<uint16_t>(port)));
    const ProgramRun refused =
        run_program_streams({VEK_RECORD_PROGRAM, std::to_string(port), Path("x.cap").string()});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("vek_record: port " + std::to_string(port) +
                               ": Address already in use: a driver receiving there records what it receives "
                               "with vek_controller --record CAPTURE"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("system.group"), std::string::npos) << refused.err;
}

// A multicast sensor's port held by a program that does not share it: the driver says once, in words, why
// it cannot receive, and no line of a failed call behind it.
TEST_F(RecordingTest, AGroupsPortHeldAloneIsSaidOnceInWords)
{
    const int port = Vek::TestSupport::free_loopback_port();
    const std::string group = "239.255.72." + std::to_string(::getpid() % 200 + 1);
    Vek::Net::UdpSocket holder;
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(holder.bind(static_cast<uint16_t>(port)));
    const ProgramRun run = run_program_streams({VEK_CONTROLLER_PROGRAM,
                                                Description(port, "system.group " + group + " 127.0.0.1\n"),
                                                "--watch", "2.5", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 3) << run.err << run.out;
    const std::string said = "vek_sensor_driver: error: UDP port " + std::to_string(port) +
                             " cannot be bound (error 98, Address already in use): another program holds it "
                             "without sharing it, as each receiver of the multicast group " +
                             group + " must; nothing is received until it is free; trying again\n";
    const size_t first = run.err.find(said);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(said, first + 1), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("returned"), std::string::npos) << run.err;
}

// vek_replay reads the timed form as the first, and a replay with --rate recorded sends the datagrams with
// the recorded gaps between them, as the driver's own recording of their arrival shows.
TEST_F(RecordingTest, AReplayFollowsTheRecordedArrivals)
{
    std::vector<Datagram> gsof;
    ASSERT_TRUE(Vek::tools::ReadCapture(kGsofCapture, gsof));
    gsof.resize(6);
    const std::vector<int64_t> offsetsMs = {0, 50, 100, 400, 450, 1000};
    const fs::path timed = Path("timed.cap");
    {
        Vek::driverfw::CaptureWriter writer;
        ASSERT_TRUE(writer.open(timed.string(), false));
        for (size_t k = 0; k < gsof.size(); ++k)
        {
            const int64_t at = 1'700'000'000'000'000'000 + offsetsMs[k] * 1'000'000;
            ASSERT_TRUE(writer.write(gsof[k].data(), static_cast<uint32_t>(gsof[k].size()),
                                     {static_cast<time_t>(at / 1'000'000'000), at % 1'000'000'000}));
        }
        ASSERT_TRUE(writer.close());
    }
    const fs::path first = Path("first.cap");
    ASSERT_TRUE(Vek::tools::WriteCapture(first.string(), gsof));
    // The arrivals are the receive times, unless times are asked for: then the datagrams alone count.
    const ProgramRun fromTimed = run_program_streams({VEK_REPLAY_PROGRAM, "GSOF", timed.string()});
    const ProgramRun asked = run_program_streams(
        {VEK_REPLAY_PROGRAM, "--start", "1700000000", "--interval", "100", "GSOF", timed.string()});
    const ProgramRun fromFirst = run_program_streams(
        {VEK_REPLAY_PROGRAM, "--start", "1700000000", "--interval", "100", "GSOF", first.string()});
    EXPECT_EQ(fromTimed.status, 0) << fromTimed.err;
    EXPECT_EQ(asked.out, fromFirst.out);
    EXPECT_NE(fromTimed.out, fromFirst.out);
    // 1700000000 is 2023-11-14 22:13:20 UTC; the receive times of the datagrams at 50 and 400 ms.
    for (const char* time : {"time=2023-11-14T22:13:20.050", "time=2023-11-14T22:13:20.400"})
        EXPECT_NE(fromTimed.out.find(time), std::string::npos) << time << "\n" << fromTimed.out;
    EXPECT_EQ(fromTimed.out.find("time=1970-"), std::string::npos) << fromTimed.out;

    const int port = Vek::TestSupport::free_loopback_port();
    const fs::path received = Path("received.cap");
    const ProgramRun run =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--replay", timed.string(), "--rate",
                             "recorded", "--record", received.string(), "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    std::vector<int64_t> arrivals;
    ASSERT_EQ(Recorded(received, &arrivals), gsof) << run.err;
    for (size_t k = 1; k < arrivals.size(); ++k)
    {
        // Each is sent at its time from the first or, on a loaded machine, later; never earlier.
        const int64_t offsetMs = (arrivals[k] - arrivals[0]) / 1'000'000;
        EXPECT_GE(offsetMs, offsetsMs[k] - 5) << k;
        EXPECT_LE(offsetMs, offsetsMs[k] + 3000) << k;
    }

    const ProgramRun untimed =
        run_program_streams({VEK_CONTROLLER_PROGRAM, Description(port), "--replay", first.string(), "--rate",
                             "recorded", "--", VEK_DRIVER_PROGRAM, "GSOF"});
    EXPECT_EQ(untimed.status, 2) << untimed.err;
    EXPECT_NE(untimed.err.find(first.string() + " holds no arrival times"), std::string::npos) << untimed.err;
}
} // namespace Recording
