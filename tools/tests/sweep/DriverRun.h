// One run of a sensor driver as its controller runs it: settings from a description, datagrams to its port
// on loopback at a pace, EXIT, and then what it left: every block of its output buffer and its own counts.
#pragma once

#include "core/time/VEKTime.h"
#include "driverfw/command/DriverCounts.h"
#include "tools/controller/CaptureFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vek::tools::sweep
{
// The driver of a keyword with the switches after it, and the description its controller fills the
// settings from.
struct DriverSetup
{
    std::string keyword;
    std::vector<std::string> switches;
    std::string description;
    // The sensor answers the driver's requests: each datagram answers the next one.
    bool polled = false;
};

// A ring record's time, and its bytes after the time, without the motion window means that follow from
// the times.
struct RingRecord
{
    CVEKTime time;
    std::vector<uint8_t> values;
};

// A block of the output buffer: its change count (a fixed number for each record written, whatever the
// block holds) and, for a ring of navigation or motion records, its records, oldest first.
struct BlockState
{
    int32_t type = 0;
    bool ring = false;
    uint32_t changes = 0;
    uint32_t capacity = 0;
    // The time of its newest record.
    CVEKTime time;
    std::vector<RingRecord> records;
};

// When a datagram was handed to the socket: between before and after.
struct SentWindow
{
    CVEKTime before;
    CVEKTime after;
};

struct DriverRun
{
    // The blocks once the settings were taken, and after EXIT.
    std::vector<BlockState> before;
    std::vector<BlockState> after;
    std::vector<SentWindow> sent;
    std::optional<Vek::driverfw::DriverCounts> counts;
    int exitCode = -1;
    // What went wrong around the datagrams: a command not acknowledged, an output buffer that could not be
    // read, a driver that asked for no reading.
    std::vector<std::string> problems;
    // The driver's log files, read after it ended.
    std::string log;
};

// Sends the datagrams to a driver of the setup on loopback, rate a second (0: as fast as the socket takes
// them), then EXIT, which the driver takes only after every datagram that reached its socket: its counts
// and the output buffer then hold all of them. The output buffer is held open from the settings on, so
// that it outlives the driver. logFolder is where the driver's logs go (LOCALAPPDATA/VEK/Logs).
DriverRun RunDriver(const DriverSetup& setup, const std::vector<Datagram>& datagrams, double rate,
                    const std::filesystem::path& logFolder);

// The description vek_replay --describe gives of the capture with the words before the keyword
// (--observation ...), every message due; empty, with why, when vek_replay refused.
std::string DescribeCapture(const std::string& keyword, const std::vector<std::string>& describeWords,
                            const std::string& capture, std::string& why);

// The datagram whose sending the time falls in, to the millisecond a record keeps.
std::optional<size_t> DatagramAt(const std::vector<SentWindow>& sent, const CVEKTime& time);
bool SentIn(const SentWindow& sent, const CVEKTime& time);
} // namespace Vek::tools::sweep
