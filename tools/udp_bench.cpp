// vek_udp_bench: the two floors that scripts/bench-drivers measures the drivers against, and the paced
// sender of its sustained stream.
//
//   vek_udp_bench receive PORT [BUFFER]
//   vek_udp_bench handover PORT
//   vek_udp_bench send CAPTURE PORT RATE SECONDS
//
// receive takes datagrams on a loopback port as cheaply as a process can: one poll, then recv until the
// socket is empty; on SIGTERM or SIGINT it prints how many it took. BUFFER raises its socket's receive
// buffer to that many bytes, as the driver raises its own, so that the losses of the two compare. handover
// does, for each datagram, the least that a driver must do to hand it to a host process: it waits for its
// socket and a command descriptor in one poll, stamps the datagram with the system clock, copies it into a
// ring shared with a peer process that sleeps until it is told, and when the peer sleeps, wakes it and yields
// the processor to it; the peer copies the newest record out. send sends the datagrams of a capture (each
// behind its 32-bit little-endian length) round and round to a loopback port, RATE a second for SECONDS, each
// millisecond's share in one sendmmsg burst, and prints how many it sent and in what time.
#include "core/system/StandardOptions.h"
#include "tools/controller/CaptureFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A non-blocking socket bound to the loopback port, with SIGTERM and SIGINT ending the receiving loop;
// -1 when the port cannot be bound, which it says.
int BindReceiver(int port)
{
    struct sigaction action = {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const sockaddr_in address = Loopback(port);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "vek_udp_bench: cannot bind port %d: %s\n", port, std::strerror(errno));
        return -1;
    }
    return fd;
}

int Receive(int port, int buffer)
{
    const int fd = BindReceiver(port);
    if (fd < 0)
        return 1;
    // As the driver does: past the system's ceiling where the process may, else up to it.
    if (buffer > 0 && ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    char datagram[65536];
    long long received = 0;
    pollfd waiting{fd, POLLIN, 0};
    while (!g_stop)
    {
        if (::poll(&waiting, 1, -1) <= 0)
            continue;
        while (::recv(fd, datagram, sizeof datagram, 0) >= 0)
            ++received;
    }
    std::printf("received %lld\n", received);
    return 0;
}

// The memory that the hand-over shares with its peer: a ring of stamped records, the number of the
// newest, and the word the peer sleeps on with whether it sleeps.
struct HandOverRing
{
    struct Record
    {
        timespec stamp;
        char data[240];
    };
    std::atomic<uint32_t> signalled;
    std::atomic<uint32_t> sleeping;
    std::atomic<uint32_t> newest;
    Record records[64];
};

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value)
{
    return ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

[[noreturn]] void Peer(HandOverRing& ring)
{
    HandOverRing::Record copy;
    for (;;)
    {
        ring.sleeping.store(1);
        Futex(ring.signalled, FUTEX_WAIT, 0);
        ring.sleeping.store(0);
        ring.signalled.store(0);
        std::memcpy(&copy, &ring.records[ring.newest.load() % 64], sizeof copy);
        // Keeps the copy, which nothing reads, from being left out.
        asm volatile("" : : "r"(&copy) : "memory");
    }
}

int HandOver(int port)
{
    const int fd = BindReceiver(port);
    if (fd < 0)
        return 1;
    const int commands = ::eventfd(0, EFD_NONBLOCK);
    void* shared =
        ::mmap(nullptr, sizeof(HandOverRing), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // Made before the fork, so that the peer sees it whole.
    HandOverRing* ring = shared == MAP_FAILED ? nullptr : new (shared) HandOverRing{};
    const pid_t peer = commands < 0 || ring == nullptr ? -1 : ::fork();
    if (peer < 0)
    {
        std::fprintf(stderr, "vek_udp_bench: cannot start the hand-over's peer: %s\n", std::strerror(errno));
        return 1;
    }
    if (peer == 0)
    {
        // The peer ends with the receiver however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        Peer(*ring);
    }
    char datagram[65536];
    long long received = 0;
    pollfd waiting[2] = {{fd, POLLIN, 0}, {commands, POLLIN, 0}};
    while (!g_stop)
    {
        if (::poll(waiting, 2, -1) <= 0)
            continue;
        ssize_t size;
        while ((size = ::recv(fd, datagram, sizeof datagram, 0)) >= 0)
        {
            ++received;
            HandOverRing::Record& record = ring->records[(ring->newest.load() + 1) % 64];
            ::clock_gettime(CLOCK_REALTIME, &record.stamp);
            std::memcpy(record.data, datagram, std::min<std::size_t>(std::size_t(size), sizeof record.data));
            ring->newest.fetch_add(1);
            ring->signalled.store(1);
            if (ring->sleeping.load() != 0)
            {
                Futex(ring->signalled, FUTEX_WAKE, 1);
                sched_yield();
            }
        }
    }
    ::kill(peer, SIGKILL);
    ::waitpid(peer, nullptr, 0);
    std::printf("received %lld\n", received);
    return 0;
}

int Send(const char* capture, int port, double rate, double seconds)
{
    std::vector<Vek::tools::Datagram> datagrams;
    std::string why;
    if (!Vek::tools::ReadCapture(capture, datagrams, why))
    {
        std::fprintf(stderr, "vek_udp_bench: %s\n", why.c_str());
        return 1;
    }
    // Written so that a rate or time that is not a number, or a count past any run, is refused too.
    if (!(rate > 0 && seconds > 0 && rate * seconds < 1e15))
    {
        std::fprintf(stderr, "vek_udp_bench: a RATE and SECONDS above 0 are needed\n");
        return 2;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in address = Loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "vek_udp_bench: cannot reach port %d: %s\n", port, std::strerror(errno));
        return 1;
    }
    constexpr std::size_t burst = 256;
    std::vector<iovec> pieces(burst);
    std::vector<mmsghdr> messages(burst);
    const auto total = static_cast<long long>(rate * seconds);
    long long sent = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto tick = begin; sent < total; tick += std::chrono::milliseconds(1))
    {
        std::this_thread::sleep_until(tick);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const long long due = std::min(total, static_cast<long long>(elapsed * rate));
        while (sent < due)
        {
            const std::size_t count = std::min<std::size_t>(burst, std::size_t(due - sent));
            for (std::size_t k = 0; k < count; ++k)
            {
                Vek::tools::Datagram& d = datagrams[(std::size_t(sent) + k) % datagrams.size()];
                pieces[k] = {d.data(), d.size()};
                messages[k] = {};
                messages[k].msg_hdr.msg_iov = &pieces[k];
                messages[k].msg_hdr.msg_iovlen = 1;
            }
            const int done = ::sendmmsg(fd, messages.data(), unsigned(count), 0);
            if (done <= 0)
            {
                // A full send buffer on loopback: try again at the next tick.
                if (errno == EAGAIN || errno == ENOBUFS)
                    break;
                std::fprintf(stderr, "vek_udp_bench: send failed: %s\n", std::strerror(errno));
                return 1;
            }
            sent += done;
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("sent %lld in %.3f s\n", sent, elapsed);
    return 0;
}

// A port of 1 to 65535 written whole: atoi would take "abc" as port 0, a port the system picks, on
// which the receiver would wait for nothing.
bool ParsePort(const char* text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    port = static_cast<int>(value);
    return end != text && *end == '\0' && value >= 1 && value <= 65535;
}

constexpr const char* kUsage = "usage: vek_udp_bench receive PORT [BUFFER]\n"
                               "       vek_udp_bench handover PORT\n"
                               "       vek_udp_bench send CAPTURE PORT RATE SECONDS\n";
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_udp_bench", kUsage))
        return 0;
    const std::string mode = argc > 1 ? argv[1] : "";
    int port = 0;
    double rate = 0.0;
    double seconds = 0.0;
    if (mode == "receive" && argc == 3 && ParsePort(argv[2], port))
        return Receive(port, 0);
    double buffer = 0.0;
    if (mode == "receive" && argc == 4 && ParsePort(argv[2], port) &&
        Vek::cli::ParseNumber(argv[3], buffer) && buffer >= 1 && buffer <= INT32_MAX)
        return Receive(port, static_cast<int>(buffer));
    if (mode == "handover" && argc == 3 && ParsePort(argv[2], port))
        return HandOver(port);
    if (mode == "send" && argc == 6 && ParsePort(argv[3], port) && Vek::cli::ParseNumber(argv[4], rate) &&
        Vek::cli::ParseNumber(argv[5], seconds))
        return Send(argv[2], port, rate, seconds);
    const bool known = mode == "receive" || mode == "handover" || mode == "send";
    return Vek::cli::RefuseCommandLine("vek_udp_bench", (mode.empty() ? "a mode is needed"
                                                         : known      ? "wrong arguments for "
                                                                      : "unknown mode ") +
                                                            mode);
}
