// Two network namespaces of the test's own joined by a virtual cable: a driver on one side binds its port on
// every address, alone as it must, while a sensor on the other binds the same port, as on a vessel's network.
#pragma once

#include <string>

namespace Vek::TestSupport
{
class PeerNetwork
{
public:
    static constexpr const char* kLocalAddress = "10.213.0.1";
    static constexpr const char* kPeerAddress = "10.213.0.2";

    // The process's one pair, made at the first call; null, with why, where the process may not make
    // namespaces (it needs root) or the system has no `ip` to wire them.
    static const PeerNetwork* get(std::string& why);

    // While one lives, the calling thread is in that side's namespace: the sockets it makes and the
    // processes it starts stay there for good; the thread is back where it was at its end.
    class Side
    {
    public:
        ~Side();
        Side(const Side&) = delete;
        Side& operator=(const Side&) = delete;

    private:
        friend class PeerNetwork;
        explicit Side(int fd);
        int m_previous;
    };
    Side local() const { return Side(m_local); }
    Side peer() const { return Side(m_peer); }

private:
    PeerNetwork() = default;
    int m_local = -1;
    int m_peer = -1;
};
} // namespace Vek::TestSupport
