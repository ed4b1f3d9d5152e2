// The controlling side of a command channel inside the test process, and a UDP sender on loopback.
#pragma once

#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/SettingsBuffer.h"
#include "platform/net/UdpSocket.h"

#include <atomic>
#include <string>
#include <unistd.h>

namespace VekDriverTest
{
// A process id that names no process, so that the creating side makes the channel's objects but starts
// nothing; the channel number keeps keys of parallel test processes and of the tests apart.
constexpr DWORD kNoProcess = 0x7FFFFFF0;

inline int NextChannel()
{
    static std::atomic<int> count{0};
    return static_cast<int>(::getpid() % 100000) * 100 + count++ % 100;
}

// The controlling side with no driver process behind it.
inline CChildProcess* MakeController()
{
    return new CChildProcess("/nonexistent", CStringArray(), kNoProcess, NextChannel());
}

// Raises a command as the controller does, without waiting for the acknowledgement.
inline void RaiseCommand(CChildProcess& controller, int code)
{
    controller.WriteCommand(code);
    controller.ResetEvent(EVT_SETTINGS_READ);
    controller.SetEvent(EVT_NEW_SETTINGS);
}

inline void SendTo(uint16_t port, const std::string& bytes)
{
    Vek::Net::UdpSocket sender;
    sender.open();
    sender.bind(0, "127.0.0.1");
    sender.send_to(bytes.data(), static_cast<uint32_t>(bytes.size()), "127.0.0.1", port);
}
} // namespace VekDriverTest
