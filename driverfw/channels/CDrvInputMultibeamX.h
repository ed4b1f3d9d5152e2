// The multibeam channel: one block per multibeam head holding its latest ping, or a ring of its last 25.
#pragma once

#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/records/MultibeamRecords.h"
#include "platform/mfc/CArray.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <set>

class CIpcBufferClient;
class CIpcEvent;
class CObsDefList;

struct sMbePing
{
    sMbePingHeader header;
    CArray<sEchoSounderBeamEntry> beams;
};

struct sMbeHead
{
    int blockNumber = 0;
    int32_t systemId = 0;
    CString slotName;
    sMbePing ping;
};

class CDrvInputMultibeamX
{
public:
    static constexpr int BT_MULTIBEAM_PING = 55;
    static constexpr int RING_PINGS = 25;

    CDrvInputMultibeamX();
    ~CDrvInputMultibeamX();
    CDrvInputMultibeamX(const CDrvInputMultibeamX&) = delete;
    CDrvInputMultibeamX& operator=(const CDrvInputMultibeamX&) = delete;

    void SetRingMode(bool on) { m_ringMode = on; }
    // The head table and the event are built even when the buffer is missing or cannot be locked.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, int maxBeams);
    std::set<CString> UpdateFromDecoder(IMultibeamDecoder& decoder);
    // Every head when heads is null.
    bool UpdateIpcBlocks(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                         const std::set<CString>* heads);
    bool WriteHeadUpdate(int blockNumber, sMbePing& ping, CIpcBufferClient& buffer,
                         const SYSTEMTIME& receiveTime);
    sMbePing* FindHead(const CString& slotName);

protected:
    std::map<CString, sMbeHead>& Heads() { return m_heads; }

private:
    bool m_ringMode = false;
    std::unique_ptr<CIpcEvent> m_event;
    int m_maxBeams = 0;
    std::map<CString, sMbeHead> m_heads;
};
