/*
 * Builds two network namespaces joined by a veth pair once per process and keeps a descriptor to
 * each. A Side moves the calling thread into one of them and back. Since a namespace belongs to a
 * thread, the building and each Side begin by opening the namespace the thread is in, to return to
 * it later.
 */
#include "testsupport/PeerNetwork.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace Vek::TestSupport
{
namespace
{
int OpenOwnNamespace()
{
    // thread-self and not self, which would name the main thread's namespace.
    return ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
}

// Runs a shell command in the calling thread's namespace; true when it succeeded.
bool Run(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// A fresh namespace with its loopback up; -1 when none could be made. The thread is left in it.
int MakeNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return -1;
    // The open descriptor keeps the namespace alive once the thread has left it.
    const int fd = OpenOwnNamespace();
    return fd >= 0 && Run("ip link set lo up") ? fd : -1;
}

const PeerNetwork* Make(std::string& why, PeerNetwork& network, int& local, int& peer)
{
    const int original = OpenOwnNamespace();
    if (original < 0)
    {
        why = "the thread's network namespace cannot be opened";
        return nullptr;
    }
    local = MakeNamespace();
    ::setns(original, CLONE_NEWNET);
    peer = local >= 0 ? MakeNamespace() : -1;
    bool wired = false;
    if (peer >= 0 && ::setns(local, CLONE_NEWNET) == 0)
    {
        // The descriptor's path names the peer's namespace to `ip`, which inherits it.
        const std::string peerPath = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(peer);
        const int inheritable = ::fcntl(peer, F_SETFD, 0);
        // The steps run in order and the first failure stops the rest. The cable is made from the
        // local side with its far end put straight into the peer's namespace; the thread then
        // enters that namespace to give the far end its address. Both addresses lie in one /24, so
        // each side reaches the other without a further route.
        wired = inheritable == 0 &&
                Run("ip link add vekdrv type veth peer name veksns netns " + peerPath + " && ip addr add " +
                    PeerNetwork::kLocalAddress + "/24 dev vekdrv && ip link set vekdrv up") &&
                ::fcntl(peer, F_SETFD, FD_CLOEXEC) == 0 && ::setns(peer, CLONE_NEWNET) == 0 &&
                Run(std::string("ip addr add ") + PeerNetwork::kPeerAddress +
                    "/24 dev veksns && ip link set veksns up");
    }
    ::setns(original, CLONE_NEWNET);
    ::close(original);
    if (!wired)
    {
        why = "no network namespaces of the test's own: they need root and the ip program (iproute2)";
        return nullptr;
    }
    return &network;
}
} // namespace

const PeerNetwork* PeerNetwork::get(std::string& why)
{
    // These statics are initialised in order, so Make finds network and failure ready. It runs
    // once, and a failure is kept too: later calls return null with the same reason.
    static PeerNetwork network;
    static std::string failure;
    static const PeerNetwork* made = Make(failure, network, network.m_local, network.m_peer);
    why = failure;
    return made;
}

// The member is initialised before the body runs, so it names the namespace the thread comes from.
// Sides may be nested if they end in reverse order.
PeerNetwork::Side::Side(int fd) : m_previous(OpenOwnNamespace())
{
    ::setns(fd, CLONE_NEWNET);
}

// setns acts on the calling thread, so a Side must end on the thread that made it.
PeerNetwork::Side::~Side()
{
    if (m_previous >= 0)
    {
        ::setns(m_previous, CLONE_NEWNET);
        ::close(m_previous);
    }
}
} // namespace Vek::TestSupport
