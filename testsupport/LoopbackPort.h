// A UDP port of loopback for a test's driver to bind: free when asked for, as a sensor's port would be.
#pragma once

#include "platform/net/UdpSocket.h"

#include <fstream>
#include <random>

namespace Vek::TestSupport
{
// Below the system's ephemeral ports: a port the system hands out (bind to port 0, an outgoing socket of
// any process) could be given to another between this probe and the driver's bind, which then finds it
// taken. A port no other socket holds on any address, from a range that only tests choose from, at random.
inline int free_loopback_port()
{
    int ephemeralLow = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralLow;
    const int high = ephemeralLow > 12000 ? ephemeralLow - 1 : 65535;
    const int low = ephemeralLow > 12000 ? 10000 : 61000;
    std::mt19937 draw(std::random_device{}());
    std::uniform_int_distribution<int> port(low, high);
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const int candidate = port(draw);
        Vek::Net::UdpSocket probe;
        if (probe.open() && probe.bind(static_cast<uint16_t>(candidate)))
            return candidate;
    }
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}
} // namespace Vek::TestSupport
