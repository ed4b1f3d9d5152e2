#include "tools/controller/Controller.h"

#include "tools/controller/BlockLines.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "driverfw/base/TimeTagRecord.h"
#include "platform/mfc/CStringArray.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Vek::tools
{
Controller::Controller(const std::string& program, const std::vector<std::string>& arguments, int channel)
{
    CStringArray argv;
    for (const std::string& argument : arguments)
        argv.Add(argument.c_str());
    m_counts =
        std::make_unique<CIpcBufferClient>(Vek::driverfw::DriverCountsBufferName(CChildProcess::MakeKey(
                                               static_cast<DWORD>(::getpid()), channel)),
                                           0);
    errno = 0;
    m_channel =
        std::make_unique<CChildProcess>(program.c_str(), argv, static_cast<DWORD>(::getpid()), channel);
    if (!m_channel->IsValid())
        m_start_error = errno;
}

Controller::~Controller() = default;

bool Controller::write_settings(const SettingsDescription& description)
{
    if (description.output_name != m_output_name)
        m_output.reset();
    m_output_name = description.output_name;
    return WriteSettingsBlocks(*m_channel->GetSettingsBuffer(), description);
}

bool Controller::send(int code, DWORD timeout_ms)
{
    m_channel->WriteCommand(code);
    m_channel->ResetEvent(EVT_SETTINGS_READ);
    m_channel->SetEvent(EVT_NEW_SETTINGS);
    // Waited for in slices, so that a driver that has ended is noticed at once, not after the time-out.
    constexpr DWORD kSliceMs = 100;
    for (DWORD waited = 0; waited < timeout_ms; waited += kSliceMs)
    {
        if (m_channel->IsEventSignalled(EVT_SETTINGS_READ, std::min(kSliceMs, timeout_ms - waited)))
        {
            m_channel->ResetEvent(EVT_SETTINGS_READ);
            return true;
        }
        if (!driver_running())
            return false;
    }
    return false;
}

bool Controller::driver_running() const
{
    const pid_t pid = m_channel->GetProcessId();
    if (pid <= 0)
        return false;
    // Asked without reaping it, so that wait_exit still finds its exit code.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

std::string Controller::how_ended() const
{
    const pid_t pid = m_channel->GetProcessId();
    siginfo_t info{};
    if (pid <= 0 || ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid == 0)
        return {};
    if (info.si_code == CLD_EXITED)
        return "exit code " + std::to_string(info.si_status);
    const char* name = ::sigabbrev_np(info.si_status);
    return "signal " + std::to_string(info.si_status) + " (SIG" + (name ? name : "?") + ")";
}

bool Controller::wait_for_update(DWORD timeout_ms)
{
    if (!m_channel->IsEventSignalled(EVT_UPDATE_READY, timeout_ms))
        return false;
    m_channel->ResetEvent(EVT_UPDATE_READY);
    m_channel->ResetEvent(EVT_TRIGGER_DSP);
    return true;
}

const std::vector<OutputBlock>& Controller::read_output()
{
    if (!m_output)
        m_output = std::make_unique<CIpcBufferClient>(m_output_name.c_str(), 0);
    CIpcBufferClient& output = *m_output;
    if (!output.Lock())
    {
        m_blocks.clear();
        m_seen.clear();
        return m_blocks;
    }
    const Vek::MultiIPCBuffer& buffer = output.GetBuffer();
    const uint32_t count = buffer.block_count();
    // A new segment may hold blocks removed and added again with their change counts started anew.
    const bool restructured = buffer.generation() != m_generation;
    m_generation = buffer.generation();
    m_blocks.resize(count);
    m_seen.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const IpcBlockDescriptor& descriptor = buffer.descriptor(i);
        BlockSeen& seen = m_seen[i];
        OutputBlock& block = m_blocks[i];
        if (!restructured && seen.read && seen.changes == descriptor.change_count &&
            seen.size == descriptor.size && seen.offset == descriptor.data_offset)
            continue;
        seen = {descriptor.change_count, descriptor.size, descriptor.data_offset, true};
        block.number = static_cast<int>(i);
        block.type = buffer.block_type(i);
        block.record_size = buffer.record_size(i);
        block.record_count = buffer.record_count(i);
        block.time = buffer.block_time(i);
        block.first_record.clear();
        block.records.clear();
        if (block.record_count > 0 && buffer.capacity(i) > 0)
        {
            // Records lie one after another from the block's start: one copy of whole records into the
            // storage kept, or the head of each.
            const char* data = buffer.record_data(i, 0);
            const uint32_t head = RecordBytesRead(block);
            block.first_record.assign(data, data + head);
            const uint32_t read = std::min({block.record_count, buffer.capacity(i), kReadRecords});
            if (head == block.record_size)
                block.records.assign(data, data + static_cast<size_t>(read) * block.record_size);
            else
                for (uint32_t k = 0; k < read; ++k)
                {
                    const char* record = data + static_cast<size_t>(k) * block.record_size;
                    block.records.insert(block.records.end(), record, record + head);
                }
        }
    }
    output.Unlock();
    return m_blocks;
}

std::optional<Vek::driverfw::DriverCounts> Controller::driver_counts()
{
    return Vek::driverfw::ReadDriverCounts(*m_counts);
}

bool Controller::wait_exit(DWORD timeout_ms, int& exit_code)
{
    return m_channel->WaitForExit(timeout_ms, exit_code);
}

std::string DescribeOutput(const std::vector<OutputBlock>& blocks)
{
    std::string text;
    char line[256];
    for (const OutputBlock& block : blocks)
    {
        const CString time = FormatTime(block.time, "%Y-%m-%d %H:%M:%S");
        std::snprintf(line, sizeof line, "block %d %s (type %d): records %u of %u bytes, time %s\n",
                      block.number, BlockTypeName(block.type), block.type, block.record_count,
                      block.record_size, time.GetString());
        text += line;
        if (block.type == kTimeTagBlockType && block.first_record.size() >= sizeof(TimeTagRecord))
        {
            TimeTagRecord record;
            std::memcpy(&record, block.first_record.data(), sizeof record);
            const SYSTEMTIME& t = record.time;
            std::snprintf(line, sizeof line, "  time tag %04u-%02u-%02u %02u:%02u:%02u.%03u system %d\n",
                          t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
                          record.systemId);
            text += line;
        }
    }
    return text;
}

bool ParseCommand(const std::string& text, int& code)
{
    for (int candidate = 0; candidate <= 16; ++candidate)
    {
        const CString name = CChildProcess::GetCommandName(candidate);
        if (text == name.str() || "CMD_" + text == name.str())
        {
            code = candidate;
            return true;
        }
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}
} // namespace Vek::tools
