#include "driverfw/pps/PpsTime.h"

#include "core/time/TimeConversions.h"
#include "platform/win32/Registry.h"
#include "platform/win32/TimeFunctions.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <linux/pps.h>
#include <mutex>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
std::atomic<Vek::pps::Clock> g_clock{nullptr};

CVEKTime Now()
{
    const Vek::pps::Clock clock = g_clock.load();
    return clock ? clock() : CurrentUtcTime();
}

std::string ConfiguredDevice()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\VEK\\PPS", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char path[260] = {};
    DWORD size = sizeof path - 1;
    DWORD kind = 0;
    const bool read = RegQueryValueExA(key, "Device", nullptr, &kind, reinterpret_cast<BYTE*>(path), &size) ==
                          ERROR_SUCCESS &&
                      kind == REG_SZ;
    RegCloseKey(key);
    return read ? std::string(path) : std::string();
}

// The device and its descriptor, opened once; -1 when none is configured or it cannot be opened.
class PpsDevice
{
public:
    static PpsDevice& Instance()
    {
        static PpsDevice device;
        return device;
    }

    void Use(std::optional<std::string> path)
    {
        std::lock_guard lock(m_mutex);
        Close();
        m_override = std::move(path);
        m_opened = false;
    }

    // The UTC time of the last pulse, when one came within the last two seconds of now (read only when a
    // device is open: a driver asks for every datagram).
    std::optional<CVEKTime> LastPulse(std::optional<CVEKTime> now = std::nullopt)
    {
        std::lock_guard lock(m_mutex);
        if (!m_opened)
        {
            m_opened = true;
            const std::string path = m_override ? *m_override : ConfiguredDevice();
            if (!path.empty())
                m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (m_fd < 0)
            return std::nullopt;
        pps_fdata data{};
        data.timeout.flags = PPS_TIME_INVALID; // do not wait for a pulse
        if (::ioctl(m_fd, PPS_FETCH, &data) != 0 || data.info.assert_sequence == 0)
            return std::nullopt;
        const CVEKTime pulse(static_cast<double>(data.info.assert_tu.sec) + data.info.assert_tu.nsec * 1e-9);
        const double age = now.value_or(Now()) - pulse;
        if (age < 0.0 || age > 2.0)
            return std::nullopt;
        return pulse;
    }

private:
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::mutex m_mutex;
    std::optional<std::string> m_override;
    bool m_opened = false;
    int m_fd = -1;
};
} // namespace

void GetPpsTime(SYSTEMTIME* time)
{
    if (time == nullptr)
        return;
    // The system clock's fields come straight from the clock, without the round trip through a time.
    if (const Vek::pps::Clock clock = g_clock.load())
        *time = TimeToSystemTime(clock());
    else
        GetSystemTime(time);
}

void GetPpsAndSystemTime(SYSTEMTIME* ppsTime, SYSTEMTIME* systemTime)
{
    if (g_clock.load() || ppsTime == nullptr || systemTime == nullptr)
    {
        GetPpsTime(ppsTime);
        if (systemTime)
            GetSystemTime(systemTime);
        return;
    }
    GetSystemTime(systemTime);
    *ppsTime = *systemTime;
}

void GetPpsAndSystemTimeOfArrival(const timespec& arrival, SYSTEMTIME* ppsTime, SYSTEMTIME* systemTime)
{
    if (g_clock.load() || ppsTime == nullptr || systemTime == nullptr ||
        (arrival.tv_sec == 0 && arrival.tv_nsec == 0))
    {
        GetPpsAndSystemTime(ppsTime, systemTime);
        return;
    }
    *systemTime = Vek::platform::UtcSystemTime(arrival);
    *ppsTime = *systemTime;
}

int IsPpsValid()
{
    return PpsDevice::Instance().LastPulse().has_value() ? 1 : 0;
}

void GetPpsTimeEx(SYSTEMTIME* time, int64_t* counter, int64_t* frequency, SYSTEMTIME* pulseTime)
{
    const CVEKTime now = Now();
    timespec monotonic{};
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    // Without a pulse the pulse time is the time itself, converted once for both.
    const SYSTEMTIME nowFields = TimeToSystemTime(now);
    if (time)
        *time = nowFields;
    if (counter)
        *counter = static_cast<int64_t>(monotonic.tv_sec) * 1000000000 + monotonic.tv_nsec;
    if (frequency)
        *frequency = 1000000000;
    if (pulseTime)
    {
        const std::optional<CVEKTime> pulse = PpsDevice::Instance().LastPulse(now);
        *pulseTime = pulse ? TimeToSystemTime(*pulse) : nowFields;
    }
}

namespace Vek::pps
{
Clock SetClock(Clock clock)
{
    return g_clock.exchange(clock);
}

void UseDevice(const std::optional<std::string>& path)
{
    PpsDevice::Instance().Use(path);
}
} // namespace Vek::pps
