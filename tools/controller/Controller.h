// The controlling side of one driver process: starts it, fills its settings buffer, sends commands and
// waits for their acknowledgement, and reads what the driver wrote into its output buffer.
#pragma once

#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/DriverCounts.h"
#include "ipc/IpcBufferClient.h"
#include "tools/controller/SettingsDescription.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vek::tools
{
struct OutputBlock
{
    // The block's index in the buffer, from 0, as the layout and vek_read_blocks count them.
    int number = 0;
    int32_t type = 0;
    uint32_t record_size = 0;
    uint32_t record_count = 0;
    CVEKTime time;
    // Each record as far as RecordBytesRead: the first (empty when the block holds no record), and those
    // from the first on, at most kReadRecords of them, one after another.
    std::vector<uint8_t> first_record;
    std::vector<uint8_t> records;
};

// How many records of a block the controller reads at each update: a navigation block of a sensor of
// many channels whole, a ring block's latest few.
constexpr uint32_t kReadRecords = 128;
// Of a longer record the controller reads its head alone: every header its rows and lines show fits, while
// a ring of multibeam pings of many beams holds megabytes that a copy would keep the buffer's lock for,
// and the driver waiting to write.
constexpr uint32_t kRecordHeadBytes = 512;

// The bytes of each record the controller holds of the block.
inline uint32_t RecordBytesRead(const OutputBlock& block)
{
    return std::min(block.record_size, kRecordHeadBytes);
}

class Controller
{
public:
    // Starts program with the arguments on channel of this process's key.
    Controller(const std::string& program, const std::vector<std::string>& arguments, int channel);
    ~Controller();

    bool started() const { return m_channel->IsValid(); }
    // The system's error number of a start that failed; 0 when it gave none.
    int start_error() const { return m_start_error; }
    CChildProcess& channel() { return *m_channel; }

    bool write_settings(const SettingsDescription& description);
    // Writes the command record and waits for the acknowledgement; false on a time-out, and at once when
    // the driver has ended.
    bool send(int code, DWORD timeout_ms);
    // False once the driver process has ended (it is not reaped: wait_exit still gives its exit code).
    bool driver_running() const;
    // Waits for the driver's announcement of new data and clears it.
    bool wait_for_update(DWORD timeout_ms);
    // The blocks of the output buffer, empty while it has none. Only the blocks that changed since the last
    // call are read again, into the storage of the last call, which the result refers to until the next.
    const std::vector<OutputBlock>& read_output();
    // What the driver received, decoded and refused, which it leaves when it handles EXIT; none before.
    std::optional<Vek::driverfw::DriverCounts> driver_counts();
    // The driver's exit code, or 128 + signal; false while it still runs after the time.
    bool wait_exit(DWORD timeout_ms, int& exit_code);
    // How an ended driver ended, before it is reaped: "exit code N" or "signal N (NAME)"; empty while it
    // runs.
    std::string how_ended() const;

private:
    std::unique_ptr<CChildProcess> m_channel;
    // Held from the start, so that the counts the driver leaves at EXIT outlive it.
    std::unique_ptr<CIpcBufferClient> m_counts;
    int m_start_error = 0;
    std::string m_output_name;
    // Opened at the first read and kept: a watcher reads at every update, and opening the named buffer
    // each time cost more than the driver's whole update. A kept reader follows the driver's resizes.
    std::unique_ptr<CIpcBufferClient> m_output;
    // What read_output read last, and each block's change count and place when it was read.
    struct BlockSeen
    {
        uint32_t changes = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
        bool read = false;
    };
    std::vector<OutputBlock> m_blocks;
    std::vector<BlockSeen> m_seen;
    uint32_t m_generation = 0;
};

// One line per block: "block 0 datagram time (type 26): records 1 of 20 bytes, time ..." and, for that
// block, its record.
std::string DescribeOutput(const std::vector<OutputBlock>& blocks);
// The code of a command name ("INIT", "CMD_INIT") or number; false when the text is neither.
bool ParseCommand(const std::string& text, int& code);
} // namespace Vek::tools
