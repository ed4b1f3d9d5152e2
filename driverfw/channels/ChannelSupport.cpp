#include "driverfw/channels/ChannelSupport.h"

#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDef.h"
#include "ipc/IpcEvent.h"

namespace Vek::driverfw
{
CString SlotId(const sObsDef& definition)
{
    return Vek::database::FieldText(definition.tag1, sizeof definition.tag1) +
           Vek::database::FieldText(definition.tag2, sizeof definition.tag2);
}

CVEKTime DecoderTime(const SYSTEMTIME& time, bool align)
{
    CVEKTime result(SystemTimeToMjdTime(time));
    if (time.wYear == 0 && time.wMonth == 0 && time.wDay == 0 &&
        (time.wHour || time.wMinute || time.wSecond || time.wMilliseconds))
        result = CVEKTime(time.wHour, time.wMinute, time.wSecond + time.wMilliseconds / 1000.0);
    if (align && result.IsValid())
        result.AlignDay(CurrentUtcTime());
    return result;
}

std::unique_ptr<CIpcEvent> MakeUpdateEvent(const char* format, const sObsDef& definition)
{
    CString name;
    name.Format(format, Vek::database::FieldText(definition.tag3, sizeof definition.tag3).GetString());
    return std::make_unique<CIpcEvent>(name);
}

void SignalUpdate(const std::unique_ptr<CIpcEvent>& event)
{
    if (!event)
        return;
    event->SetAndYieldToWaiter();
}

int AddChannelBlock(CIpcBufferClient& buffer, int type, int records, int recordSize)
{
    if (!buffer.Lock())
        return 0;
    int number = 0;
    try
    {
        number = static_cast<int>(buffer.GetBuffer().add_block(
                     type, static_cast<uint32_t>(records * recordSize), static_cast<uint32_t>(recordSize))) +
                 1;
    }
    catch (const std::exception&)
    {
        number = 0;
    }
    buffer.GetBuffer().unlock();
    return number;
}

bool GrowChannelBlock(CIpcBufferClient& buffer, int blockNumber, int records, int recordSize)
{
    if (!buffer.Lock())
        return false;
    bool grown = true;
    try
    {
        Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
        const auto index = static_cast<uint32_t>(blockNumber - 1);
        const auto wanted = static_cast<uint32_t>(records * recordSize);
        if (ipc.block_size(index) < wanted)
            ipc.resize_block(index, wanted, true);
    }
    catch (const std::exception&)
    {
        grown = false;
    }
    buffer.GetBuffer().unlock();
    return grown;
}
} // namespace Vek::driverfw
