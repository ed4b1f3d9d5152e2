#include "driver/CDrvPlain.h"

#include "core/log/VLog.h"
#include "core/system/SystemInformation.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "platform/win32/Registry.h"

#include <exception>

CDrvPlain::CDrvPlain(const sDrvOptions& options) : m_Options(options)
{
    int32_t level = 0;
    {
        CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
        if (!registry.ReadInt("LogFile Level", level))
            registry.WriteInt("LogFile Level", level);
    }
    std::string path;
    try
    {
        path = VLog::DefaultLogPath();
    }
    catch (const std::exception&)
    {
        // Without its own location the program logs nowhere; the data path does not need the log.
    }
    VLog::Configure(level, 5, 2, path.c_str(), false, 3, true, true);
}

int CDrvPlain::ProcessData(int initialise)
{
    if (initialise)
    {
        AllocDataBuffer(kReceiveBufferSize);
        SetBytesToRead(kReceiveBufferSize);
        return 1;
    }
    ApplyLatency();
    return GetReceivedSize() > 0 ? 1 : 0;
}
