// The multibeam channel: one block per multibeam head holding its latest ping, or a ring of its last 25.
// A ping a decoder offers as ready entries goes straight from them into the block; the entries are only
// valid until the decoder decodes again, so UpdateIpcBlocks follows UpdateFromDecoder before that, and a
// head not updated in the next round keeps none of them.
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
    // The decoder's own entries of the ping updated in this round, written to the block without a copy of
    // ours; null when ping.beams holds the beams.
    const sEchoSounderBeamEntry* offered = nullptr;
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
    // Every head when heads is null; a head whose last ping came as entries of an earlier round writes
    // nothing.
    bool UpdateIpcBlocks(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                         const std::set<CString>* heads);
    // The head's ping with beams of its own, taken from the decoder's entries when this round offered them.
    sMbePing* FindHead(const CString& slotName);

protected:
    std::map<CString, sMbeHead>& Heads() { return m_heads; }
    // The head's ping for a caller that fills every beam itself.
    sMbePing* HeadToFill(const CString& slotName);

private:
    bool WriteHeadUpdate(sMbeHead& head, CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime);

    bool m_ringMode = false;
    std::unique_ptr<CIpcEvent> m_event;
    int m_maxBeams = 0;
    std::map<CString, sMbeHead> m_heads;
};
