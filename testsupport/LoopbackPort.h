// A UDP port of loopback for a test's driver to bind: free when asked for, as a sensor's port would be.
#pragma once

#include "platform/net/UdpSocket.h"

namespace Vek::TestSupport
{
inline int free_loopback_port()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}
} // namespace Vek::TestSupport
