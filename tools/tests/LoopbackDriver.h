// One driver run through the controller on loopback, for the tests that send it datagrams of their own
// shaping: the datagrams sent at a rate (or unpaced), the ring records they left with their times, and the
// counts the driver wrote at EXIT.
#pragma once

#include "core/time/VEKTime.h"
#include "driverfw/command/DriverCounts.h"
#include "tools/controller/CaptureFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vek::tools::test
{
// When a datagram was handed to the socket: between before and after.
struct SentTime
{
    CVEKTime before;
    CVEKTime after;
};

// A navigation or motion ring block of the output buffer: its type and the time of each record, oldest
// first.
struct RingTimes
{
    int32_t type = 0;
    std::vector<CVEKTime> times;
};

struct LoopbackRun
{
    std::vector<SentTime> sent;
    // Every navigation and motion ring of the output buffer, empty or not.
    std::vector<RingTimes> rings;
    std::optional<Vek::driverfw::DriverCounts> counts;
    // The driver's log files of the run, joined.
    std::string log;
};

// The description with its output buffer and port replaced.
std::string WithOutputAndPort(const std::string& description, const std::string& output, int port);

// The description vek_replay --describe gives of the keyword's capture, with the update interval 0, so
// that every message is written.
std::string DescribeCapture(const std::string& keyword, const std::string& capture);

// Runs the driver of the keyword with the description (its output and port replaced by the run's own),
// sends the datagrams at rate a second (0: unpaced), waits until every navigation and motion ring that
// holds a record holds records records, or 20 s have passed, and ends the driver. The rings are read when
// it has ended, with what it wrote at its end; a ring still empty then is in the run's rings all the same.
// The log folder is logFolder's.
LoopbackRun RunOnLoopback(const std::string& keyword, const std::string& description,
                          const std::vector<Datagram>& datagrams, double rate, size_t records,
                          const std::string& logFolder);

// The datagram whose sending the time falls in, to the millisecond a record keeps.
std::optional<size_t> DatagramAt(const std::vector<SentTime>& sent, const CVEKTime& time);
} // namespace Vek::tools::test
