// vek_record: records the UDP datagrams a sensor sends to a port into a capture that vek_controller
// --replay and vek_replay read: the timed form, each datagram with its arrival time, written as it arrives.
#include "core/system/StandardOptions.h"
#include "driverfw/capture/CaptureWriter.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/UdpSocket.h"
#include "tools/controller/CaptureFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kUsage =
    "Usage: vek_record [OPTION...] PORT CAPTURE\n"
    "Records a live sensor: receives the UDP datagrams sent to PORT on every local address (or to a\n"
    "multicast group) and writes each, as it arrives, into the CAPTURE file with its arrival time, so that\n"
    "a kill or a full disk leaves every whole datagram received before in CAPTURE. It ends after --seconds,\n"
    "after --count datagrams, or at SIGINT (Ctrl-C) or SIGTERM, and says how many datagrams and bytes it\n"
    "wrote. vek_controller --replay and vek_replay read the capture. A run that receives nothing leaves an\n"
    "existing CAPTURE as it was. A port a driver receives on is recorded by vek_controller --record.\n"
    "\n"
    "Options:\n"
    "  --group MULTICAST    joins the IPv4 multicast group and records what is sent to it\n"
    "  --interface A.B.C.D  with --group: joins it on the interface of that address\n"
    "  --from A.B.C.D       keeps only the datagrams of one sender and counts the others by sender\n"
    "  --seconds S          ends after S seconds\n"
    "  --count N            ends after N datagrams\n"
    "  --force              replaces an existing CAPTURE, which is refused without it\n"
    "  -h, --help           prints this help and ends\n"
    "  --version            prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  recorded (ended by time, count or signal)\n"
    "  1  the port cannot be bound or the group joined, the capture exists or cannot be written (a full\n"
    "     disk: the datagrams before it are kept)\n"
    "  2  a bad command line\n"
    "  3  nothing recorded: no datagram arrived (from the --from sender)\n"
    "\n"
    "Examples:\n"
    "  $ vek_record --from 192.168.1.20 --seconds 60 5602 gnss.cap\n";

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int)
{
    g_stop = 1;
}

int Usage(const std::string& why)
{
    return Vek::cli::RefuseCommandLine("vek_record", why);
}

struct Options
{
    std::string group;
    std::string interface_address;
    uint32_t from = 0;
    double seconds = 0.0;
    double count = 0.0;
    int port = 0;
    std::string capture;
    bool force = false;
};

constexpr int kFailed = 1;
constexpr int kNothingRecorded = 3;

// Opens the capture, without touching what it holds until a datagram comes; empty when it may be written,
// else why not.
std::string OpenCapture(const Options& options, Vek::driverfw::CaptureWriter& writer)
{
    struct stat status
    {
    };
    if (::stat(options.capture.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return Vek::cli::SystemReason(options.capture, EISDIR);
    if (writer.open(options.capture, options.force))
        return {};
    if (writer.error() == EEXIST)
        return options.capture + " exists: give --force to replace it, or another name";
    return Vek::cli::SystemReason(options.capture, writer.error());
}

// The port's refusal, with the way to record a port a driver holds.
std::string BindRefusal(int port, int error)
{
    std::string why = Vek::cli::SystemReason("port " + std::to_string(port), error);
    if (error == EADDRINUSE)
        why += ": a driver receiving there records what it receives with vek_controller --record CAPTURE; a "
               "multicast sensor is recorded beside it with --group, the group it joins by system.group";
    return why;
}

// "3 from 127.0.0.1, 2 from 10.0.0.4": the datagrams of the senders --from left out.
std::string OtherSenders(const std::map<uint32_t, long long>& others)
{
    std::string text;
    for (const auto& [sender, count] : others)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " from " + Vek::Net::ipv4_text(sender);
    return text;
}

int Record(const Options& options)
{
    Vek::driverfw::CaptureWriter writer;
    if (const std::string refusal = OpenCapture(options, writer); !refusal.empty())
    {
        std::fprintf(stderr, "vek_record: %s\n", refusal.c_str());
        return kFailed;
    }
    Vek::Net::UdpSocket socket;
    // A group's datagrams reach every member bound to its port: a driver that joined it keeps receiving
    // them beside the recording.
    const int reuse = 1;
    if (!socket.open() ||
        (!options.group.empty() && !socket.set_option(SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse)) ||
        !socket.bind(static_cast<uint16_t>(options.port)))
    {
        std::fprintf(stderr, "vek_record: %s\n", BindRefusal(options.port, socket.error()).c_str());
        return kFailed;
    }
    if (!options.group.empty() && !socket.join_group(options.group, options.interface_address))
    {
        std::fprintf(stderr, "vek_record: %s\n",
                     Vek::cli::SystemReason("group " + options.group, socket.error()).c_str());
        return kFailed;
    }
    socket.raise_receive_buffer(4 << 20);
    std::fprintf(stderr, "vek_record: recording port %d into %s; Ctrl-C ends it\n", options.port,
                 options.capture.c_str());
    Vek::Net::DatagramBatch batch;
    batch.reserve(16, Vek::tools::kMaxDatagramSize + 1);
    long long cut = 0;
    std::map<uint32_t, long long> others;
    // Said as they happen, not only in the closing line: a mistyped --from or a queue too small for the
    // sensor shows while there is still time to mend it.
    uint32_t dropsTold = 0;
    auto dropsToldAt = std::chrono::steady_clock::now();
    const auto tellLive = [&]
    {
        const uint32_t drops = socket.queue_drops();
        const auto now = std::chrono::steady_clock::now();
        if (drops == dropsTold || now - dropsToldAt < std::chrono::seconds(1))
            return;
        std::fprintf(
            stderr,
            "vek_record: the system dropped %u datagrams its receive queue had no room for (%u since "
            "the recording started)\n",
            drops - dropsTold, drops);
        dropsTold = drops;
        dropsToldAt = now;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    const auto done = [&]
    { return options.count > 0 && static_cast<double>(writer.datagrams()) >= options.count; };
    while (!g_stop && writer.is_open() && !done())
    {
        int wait = 200;
        if (options.seconds > 0)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            wait = static_cast<int>(std::min<long long>(left.count() + 1, wait));
        }
        if (!socket.wait_readable(wait) || socket.receive(batch) != Vek::Net::ReceiveStatus::Received)
            continue;
        for (size_t i = 0; i < batch.size() && writer.is_open() && !done(); ++i)
        {
            const Vek::Net::Datagram& datagram = batch.datagram(i);
            if (datagram.status == Vek::Net::ReceiveStatus::Truncated)
                ++cut;
            else if (options.from != 0 && datagram.sender_ipv4 != options.from)
            {
                if (++others[datagram.sender_ipv4] == 1)
                    std::fprintf(stderr,
                                 "vek_record: left out: the datagrams of %s, not the --from sender %s\n",
                                 Vek::Net::ipv4_text(datagram.sender_ipv4).c_str(),
                                 Vek::Net::ipv4_text(options.from).c_str());
            }
            else
                writer.write(batch.bytes(i), datagram.size, batch.arrival(i));
        }
        tellLive();
    }
    int status = writer.error() == 0 ? 0 : kFailed;
    if (status != 0)
        std::fprintf(stderr, "vek_record: the recording stopped: %s%s\n",
                     Vek::cli::SystemReason(options.capture, writer.error()).c_str(),
                     writer.error() == ENOSPC || writer.error() == EDQUOT ? ": the disk is full" : "");
    else if (!writer.close())
    {
        std::fprintf(stderr, "vek_record: %s\n",
                     Vek::cli::SystemReason(options.capture, writer.error()).c_str());
        status = kFailed;
    }
    const std::string from = options.from != 0 ? " from " + Vek::Net::ipv4_text(options.from) : "";
    if (writer.datagrams() == 0 && status == 0)
        std::fprintf(stderr, "vek_record: no datagram arrived%s: %s was not written", from.c_str(),
                     options.capture.c_str());
    else if (writer.datagrams() == 0)
        std::fprintf(stderr, "vek_record: %s was not written: no datagram was kept", options.capture.c_str());
    else
        std::fprintf(stderr, "vek_record: %llu datagrams, %llu bytes written to %s",
                     static_cast<unsigned long long>(writer.datagrams()),
                     static_cast<unsigned long long>(writer.bytes()), options.capture.c_str());
    if (!others.empty())
        std::fprintf(stderr, "; left out, from other senders: %s", OtherSenders(others).c_str());
    if (cut > 0)
        std::fprintf(stderr, "; %lld datagrams longer than a datagram can be were dropped", cut);
    if (const uint32_t drops = socket.queue_drops(); drops != 0)
        std::fprintf(stderr, "; the system dropped %u datagrams its receive queue had no room for", drops);
    std::fprintf(stderr, "\n");
    return status == 0 && writer.datagrams() == 0 ? kNothingRecorded : status;
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_record", kUsage))
        return 0;
    Options options;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view word = argv[i];
        if (word == "--force")
        {
            options.force = true;
            continue;
        }
        if (!word.starts_with("--") || word == "--")
        {
            if (word != "--")
                words.emplace_back(word);
            continue;
        }
        if (i + 1 >= argc)
            return Usage(std::string(word) + " needs a value");
        const std::string value = argv[++i];
        if (word == "--group")
        {
            uint32_t address = 0;
            if (!Vek::Net::parse_ipv4(value, address) || (ntohl(address) >> 28) != 14)
                return Usage("--group needs an IPv4 multicast address, not \"" + value + "\"");
            options.group = value;
        }
        else if (word == "--interface")
        {
            uint32_t address = 0;
            if (!Vek::Net::parse_ipv4(value, address))
                return Usage("--interface needs an IPv4 address, not \"" + value + "\"");
            options.interface_address = value;
        }
        else if (word == "--from")
        {
            if (!Vek::Net::parse_ipv4(value, options.from) || options.from == 0)
                return Usage("--from needs an IPv4 address, not \"" + value + "\"");
        }
        else if (word == "--seconds" || word == "--count")
        {
            double& number = word == "--seconds" ? options.seconds : options.count;
            if (!Vek::cli::ParseNumber(value, number) || number <= 0)
                return Usage(std::string(word) + " needs a number above 0, not \"" + value + "\"");
        }
        else
            return Usage("unknown option " + std::string(word));
    }
    if (words.size() != 2)
        return Usage("a PORT and a CAPTURE are needed");
    double port = 0;
    if (!Vek::cli::ParseNumber(words[0], port) || port != static_cast<int>(port) || port < 1 || port > 65535)
        return Usage("PORT is a number of 1 to 65535, not \"" + words[0] + "\"");
    options.port = static_cast<int>(port);
    options.capture = words[1];
    if (options.capture.empty())
        return Usage("CAPTURE is an empty name");
    struct sigaction action
    {
    };
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return Record(options);
}
