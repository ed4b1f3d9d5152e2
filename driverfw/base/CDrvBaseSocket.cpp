#include "driverfw/base/CDrvBaseSocket.h"

#include "core/crash/CrashHandler.h"
#include "core/system/SystemInformation.h"
#include "core/time/TimeConversions.h"
#include "driverfw/base/TimeMessage.h"
#include "driverfw/command/SettingsBuffer.h"
#include "platform/win32/ProcessPriority.h"
#include "platform/win32/TimeFunctions.h"

#include <cstring>

using namespace Vek::driverfw;

CDrvBaseSocket::CDrvBaseSocket()
{
    // A crash ends the process with its signal after the crash log, never with a clean exit code.
    g_bWriteFullDump = true;
    CCrashHandler::Install();
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    m_pChannel = new CChildProcess(GetEnvironmentText("Prefix"));
    GetSystemTime(&m_ArrivalTime);
    m_LastUpdateTime = m_ArrivalTime;
    std::memset(m_DecoderRecord, 0, sizeof m_DecoderRecord);
}

CDrvBaseSocket::~CDrvBaseSocket()
{
    delete m_pOutputBuffer;
    delete[] m_pDataBuffer;
    delete m_pChannel;
    m_ObsDefList.DeleteAll();
    m_NodeDefList.DeleteAll();
    m_HdrList.DeleteAll();
    m_SysDefList.DeleteAll();
    m_OutputBufferName.Empty();
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

void CDrvBaseSocket::ReadSettingsBuffer()
{
    m_ObsDefList.DeleteAll();
    m_NodeDefList.DeleteAll();
    m_HdrList.DeleteAll();
    m_SysDefList.DeleteAll();
    m_OutputBufferName.Empty();

    CIpcBufferClient* settings = m_pChannel ? m_pChannel->GetSettingsBuffer() : nullptr;
    if (!settings || !settings->Lock())
        return;
    CopyFirstRecord(*settings, kSystemBlock, &m_SysDef, sizeof m_SysDef);
    m_TimeTag.systemId = -m_SysDef.systemId;
    m_OutputBufferName = ReadOutputBufferName(*settings);
    // A block the controlling process left out leaves its list empty instead of ending the driver.
    if (HasBlock(*settings, kObservationsBlock))
        m_ObsDefList.ReadFromIpcBuffer(*settings, kObservationsBlock);
    if (HasBlock(*settings, kNodesBlock))
        m_NodeDefList.ReadFromIpcBuffer(*settings, kNodesBlock);
    if (HasBlock(*settings, kHeadersBlock))
        m_HdrList.ReadFromIpcBuffer(*settings, kHeadersBlock);
    if (HasBlock(*settings, kSystemsBlock))
        m_SysDefList.ReadFromIpcBuffer(*settings, kSystemsBlock);
    CopyFirstRecord(*settings, kDecoderBlock, m_DecoderRecord, sizeof m_DecoderRecord);
    settings->Unlock();
}

int CDrvBaseSocket::OnCmdInit()
{
    return CreateIOBuffer();
}

int CDrvBaseSocket::CreateIOBuffer()
{
    delete m_pOutputBuffer;
    m_pOutputBuffer = nullptr;
    m_nTimeTagBlock = 0;
    m_pOutputBuffer = new CIpcBufferClient(m_OutputBufferName, 1);
    if (m_pOutputBuffer->Lock())
    {
        const uint32_t index = m_pOutputBuffer->GetBuffer().add_block(
            kTimeTagBlockType, sizeof(TimeTagRecord), sizeof(TimeTagRecord));
        m_nTimeTagBlock = static_cast<int32_t>(index) + 1;
        m_pOutputBuffer->Unlock();
    }
    m_bInitialised = 1;
    return 1;
}

int CDrvBaseSocket::OnCmdExit()
{
    delete m_pOutputBuffer;
    m_pOutputBuffer = nullptr;
    m_nTimeTagBlock = 0;
    return 1;
}

bool CDrvBaseSocket::IsUpdateDue()
{
    const CVEKTime arrival(SystemTimeToMjdTime(m_ArrivalTime));
    const CVEKTime last(SystemTimeToMjdTime(m_LastUpdateTime));
    if (arrival - last >= static_cast<double>(m_SysDef.factor))
    {
        m_LastUpdateTime = m_ArrivalTime;
        return true;
    }
    return false;
}

void CDrvBaseSocket::ApplyLatency()
{
    const float latency = m_SysDef.latency;
    if (latency == 0.0f)
        return;
    const CVEKTime time(SystemTimeToMjdTime(m_PpsTime));
    m_PpsTime = TimeToSystemTime(time - static_cast<double>(latency));
}

void CDrvBaseSocket::AllocDataBuffer(int size)
{
    delete[] m_pDataBuffer;
    m_pDataBuffer = nullptr;
    if (size > 0)
        m_pDataBuffer = new BYTE[static_cast<size_t>(size)]();
    m_nAllocatedSize = size > 0 ? size : 0;
    // A receive never asks for more than the buffer holds.
    if (m_nBytesToRead > m_nAllocatedSize)
        m_nBytesToRead = m_nAllocatedSize;
}

int CDrvBaseSocket::SetBytesToRead(int count)
{
    m_nBytesToRead = count < 0 ? 0 : (count > m_nAllocatedSize ? m_nAllocatedSize : count);
    return m_nBytesToRead;
}

bool CDrvBaseSocket::ApplyTimeMessage()
{
    const int32_t kind = m_SysDef.timeMessageKind;
    if (kind == 0)
        return true;
    const auto decoder = MakeTimeMessageDecoder(kind, 1, m_HdrList.GetUtcToGpsOffset());
    SYSTEMTIME decoded = m_PpsTime;
    if (!decoder || !m_pDataBuffer || !decoder->DecodeTimeTag(&decoded, m_pDataBuffer, &m_nReceivedSize))
        return false;
    if (m_SysDef.timeStampingMode == 4)
        m_PpsTime = decoded;
    return m_nReceivedSize > 0;
}

bool CDrvBaseSocket::UpdateTimeTagBlock()
{
    if (m_nTimeTagBlock == 0 || !m_pOutputBuffer || !m_pOutputBuffer->Lock())
        return false;
    m_TimeTag.time = m_PpsTime;
    m_pOutputBuffer->WriteRecord(m_nTimeTagBlock, 1, &m_TimeTag);
    m_pOutputBuffer->SetBlockTime(m_nTimeTagBlock, m_ArrivalTime);
    m_pOutputBuffer->GetBuffer().set_record_count(static_cast<uint32_t>(m_nTimeTagBlock - 1), 1);
    m_pOutputBuffer->Unlock();
    return true;
}

void CDrvBaseSocket::SignalHost()
{
    m_pChannel->SetEvent(EVT_UPDATE_READY);
    m_pChannel->SetEvent(EVT_TRIGGER_DSP);
}
