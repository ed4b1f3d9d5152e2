// vek_record: records the UDP datagrams a sensor sends to a port into a capture that vek_controller
// --replay and vek_replay read: each datagram as its 32-bit little-endian byte count and its bytes, in the
// order they arrived.
#include "core/system/StandardOptions.h"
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
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kUsage =
    "Usage: vek_record [OPTION...] PORT CAPTURE\n"
    "Records a live sensor: receives the UDP datagrams sent to PORT on every local address (or to a\n"
    "multicast group) and writes each, as it arrives, into the CAPTURE file: its 32-bit little-endian byte\n"
    "count, then its bytes. It ends after --seconds, after --count datagrams, or at SIGINT (Ctrl-C) or\n"
    "SIGTERM, and says how many datagrams and bytes it wrote. vek_controller --replay and vek_replay read\n"
    "the capture. A run that receives nothing leaves an existing CAPTURE as it was.\n"
    "\n"
    "Options:\n"
    "  --group MULTICAST    joins the IPv4 multicast group and records what is sent to it\n"
    "  --interface A.B.C.D  with --group: joins it on the interface of that address\n"
    "  --from A.B.C.D       keeps only the datagrams of one sender\n"
    "  --seconds S          ends after S seconds\n"
    "  --count N            ends after N datagrams\n"
    "  --force              replaces an existing CAPTURE, which is refused without it\n"
    "  -h, --help           prints this help and ends\n"
    "  --version            prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  recorded (ended by time, count or signal)\n"
    "  1  the port cannot be bound or the group joined, the capture exists or cannot be written\n"
    "  2  a bad command line\n"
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

// The whole datagram behind its length in one write, so that a capture ended at any moment holds whole
// datagrams; false with errno when the file takes it not.
bool WriteDatagram(int fd, const uint8_t* bytes, uint32_t size)
{
    std::vector<uint8_t> record(4 + size);
    for (int k = 0; k < 4; ++k)
        record[static_cast<size_t>(k)] = static_cast<uint8_t>(size >> (8 * k));
    std::copy(bytes, bytes + size, record.begin() + 4);
    for (size_t at = 0; at < record.size();)
    {
        const ssize_t n = ::write(fd, record.data() + at, record.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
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

// The recording is written beside the capture under a passing name and takes the capture's name only
// when it holds a datagram: a run that receives nothing never replaces a full capture by an empty one.
class PendingCapture
{
public:
    explicit PendingCapture(const std::string& capture) : m_capture(capture), m_path(capture + ".XXXXXX")
    {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_fd < 0)
            return;
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    ~PendingCapture()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_kept)
            ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }
    // Closes the file and, when keep, gives it the capture's name; false with errno when either fails.
    bool Finish(bool keep)
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return false;
        if (!keep)
            return true;
        if (::rename(m_path.c_str(), m_capture.c_str()) != 0)
            return false;
        m_kept = true;
        return true;
    }

private:
    std::string m_capture;
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

// Empty when the capture may be written; else why not.
std::string CaptureRefusal(const Options& options)
{
    struct stat status
    {
    };
    if (::stat(options.capture.c_str(), &status) != 0)
        return {};
    if (S_ISDIR(status.st_mode))
        return Vek::cli::SystemReason(options.capture, EISDIR);
    if (!options.force)
        return options.capture + " exists: give --force to replace it, or another name";
    return {};
}

int Record(const Options& options)
{
    Vek::Net::UdpSocket socket;
    if (!socket.open() || !socket.bind(static_cast<uint16_t>(options.port)))
    {
        std::fprintf(stderr, "vek_record: %s\n",
                     Vek::cli::SystemReason("port " + std::to_string(options.port), socket.error()).c_str());
        return 1;
    }
    if (!options.group.empty() && !socket.join_group(options.group, options.interface_address))
    {
        std::fprintf(stderr, "vek_record: %s\n",
                     Vek::cli::SystemReason("group " + options.group, socket.error()).c_str());
        return 1;
    }
    socket.raise_receive_buffer(4 << 20);
    PendingCapture pending(options.capture);
    const int fd = pending.fd();
    if (fd < 0)
    {
        std::fprintf(stderr, "vek_record: %s\n", Vek::cli::SystemReason(options.capture, errno).c_str());
        return 1;
    }
    std::fprintf(stderr, "vek_record: recording port %d into %s; Ctrl-C ends it\n", options.port,
                 options.capture.c_str());
    std::vector<uint8_t> buffer(Vek::tools::kMaxDatagramSize + 1);
    long long datagrams = 0, bytes = 0, cut = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.seconds);
    int status = 0;
    while (!g_stop && (options.count <= 0 || datagrams < options.count))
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
        if (!socket.wait_readable(wait))
            continue;
        const Vek::Net::Datagram datagram =
            socket.receive(buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (datagram.status == Vek::Net::ReceiveStatus::Truncated)
            ++cut;
        if (datagram.status != Vek::Net::ReceiveStatus::Received ||
            (options.from != 0 && datagram.sender_ipv4 != options.from))
            continue;
        if (!WriteDatagram(fd, buffer.data(), datagram.size))
        {
            std::fprintf(stderr, "vek_record: %s\n", Vek::cli::SystemReason(options.capture, errno).c_str());
            status = 1;
            break;
        }
        ++datagrams;
        bytes += datagram.size;
    }
    if (!pending.Finish(status == 0 && datagrams > 0) && status == 0)
    {
        std::fprintf(stderr, "vek_record: %s\n", Vek::cli::SystemReason(options.capture, errno).c_str());
        status = 1;
    }
    if (datagrams == 0)
        std::fprintf(stderr, "vek_record: no datagram arrived: %s was not written", options.capture.c_str());
    else
        std::fprintf(stderr, "vek_record: %lld datagrams, %lld bytes written to %s", datagrams, bytes,
                     options.capture.c_str());
    if (cut > 0)
        std::fprintf(stderr, "; %lld datagrams longer than a datagram can be were dropped", cut);
    std::fprintf(stderr, "\n");
    return status;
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
    if (const std::string refusal = CaptureRefusal(options); !refusal.empty())
    {
        std::fprintf(stderr, "vek_record: %s\n", refusal.c_str());
        return 1;
    }
    struct sigaction action
    {
    };
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    return Record(options);
}
