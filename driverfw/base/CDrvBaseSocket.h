// The part of the driver object that does not depend on the transport: the command channel, the settings
// read from it, the receive buffer, the output buffer with its time-tag block and the datagram's time stamps.
#pragma once

#include "database/header/HdrList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDef.h"
#include "database/lists/SysDefList.h"
#include "driverfw/base/TimeTagRecord.h"
#include "driverfw/command/CChildProcess.h"
#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CDrvBaseSocket : public CObject
{
public:
    static constexpr size_t kDecoderRecordSize = 3080;

    // Installs the crash handler, raises the process's priority and opens the command channel of the key
    // in the environment variable "Prefix".
    CDrvBaseSocket();
    ~CDrvBaseSocket() override;
    CDrvBaseSocket(const CDrvBaseSocket&) = delete;
    CDrvBaseSocket& operator=(const CDrvBaseSocket&) = delete;

    // The command loop; returns after CMD_EXIT.
    virtual void Run() = 0;
    // Creates the output buffer client and its time-tag block.
    virtual int OnCmdInit();
    virtual int OnCmdExit();
    // True when the update interval has passed since the last arrival time it answered true for.
    virtual bool IsUpdateDue();

    // Fills the system definition, output buffer name, lists and decoder record from the settings buffer.
    void ReadSettingsBuffer();
    int CreateIOBuffer();
    void ApplyLatency();

    BYTE* GetDataBuffer() const { return m_pDataBuffer; }
    int GetReceivedSize() const { return m_nReceivedSize; }
    void AllocDataBuffer(int size);
    int SetBytesToRead(int count);
    int GetBytesToRead() const { return m_nBytesToRead; }
    int GetAllocatedSize() const { return m_nAllocatedSize; }

    // False when a configured time message is missing or leaves no data: the datagram is dropped.
    bool ApplyTimeMessage();
    bool UpdateTimeTagBlock();
    void SignalHost();

    const sSysDef& GetSystemDefinition() const { return m_SysDef; }
    const uint8_t* GetDecoderRecord() const { return m_DecoderRecord; }
    const CString& GetOutputBufferName() const { return m_OutputBufferName; }
    CChildProcess* GetCommandChannel() const { return m_pChannel; }
    CIpcBufferClient* GetOutputBuffer() const { return m_pOutputBuffer; }
    const SYSTEMTIME& GetArrivalTime() const { return m_ArrivalTime; }
    const SYSTEMTIME& GetPpsTimeStamp() const { return m_PpsTime; }
    int GetTimeTagBlock() const { return m_nTimeTagBlock; }
    bool IsInitialised() const { return m_bInitialised != 0; }

protected:
    sSysDef m_SysDef;
    uint8_t m_DecoderRecord[kDecoderRecordSize];
    BYTE* m_pDataBuffer = nullptr;
    int32_t m_nAllocatedSize = 0;
    int32_t m_nBytesToRead = 0;
    int32_t m_nReceivedSize = 0;
    CChildProcess* m_pChannel = nullptr;
    CString m_OutputBufferName;
    CObsDefList m_ObsDefList;
    CNodeDefList m_NodeDefList;
    CHdrList m_HdrList;
    CSysDefList m_SysDefList;
    CIpcBufferClient* m_pOutputBuffer = nullptr;
    SYSTEMTIME m_ArrivalTime{};
    SYSTEMTIME m_PpsTime{};
    SYSTEMTIME m_LastUpdateTime{};
    TimeTagRecord m_TimeTag{};
    int32_t m_nTimeTagBlock = 0;
    int32_t m_bInitialised = 0;
};
