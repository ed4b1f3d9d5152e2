// The navigation channel: one navigation record per slot, and a ring block of its last 500 records for
// the types that can be interpolated.
#pragma once

#include "database/lists/ObsDef.h"
#include "driverfw/channels/SlotMap.h"
#include "obs/interfaces/IChartTransform.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/records/NavObsRecord.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "platform/mfc/CMap.h"

#include <memory>
#include <utility>
#include <vector>

class CIpcBufferClient;
class CObsDefList;

// One navigation slot, fed by the first definition of its slot id.
struct CNavObsWrapper
{
    sNavObsRecord record;
    sObsDef definition;
    std::unique_ptr<CNavRingBuffer> ring;
    // Block index + 1 of the ring block, 0 = none.
    int ringBlock = 0;
    // A message updated the record since the ring last took it: every message is one ring record, and a
    // hand-over that brings nothing new for the slot adds nothing.
    bool ringPending = false;
};

class CDrvInputNavObs
{
public:
    static constexpr int BT_NAV_OBS = 11;
    static constexpr int kRingCapacity = 500;

    CDrvInputNavObs() = default;
    virtual ~CDrvInputNavObs();
    CDrvInputNavObs(const CDrvInputNavObs&) = delete;
    CDrvInputNavObs& operator=(const CDrvInputNavObs&) = delete;

    // Adds a navigation block, and a ring block per ring-buffered slot, at every set-up.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer);
    // A transformation corrects the values that need the grid convergence of the last converted position.
    bool UpdateFromDecoder(INavObsDecoder& decoder, const Vek::obs::IChartTransform* transform);
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime, SYSTEMTIME& latestTime);

    int GetNavBlock() const { return m_navBlock; }
    CNavObsWrapper* FindNavObs(const char* slotId) const
    {
        return Vek::driverfw::FindEntry(m_navObsMap, slotId);
    }
    int GetNavObsCount() const { return static_cast<int>(m_navObsMap.GetCount()); }

private:
    CMap<CString, const char*, CNavObsWrapper*, CNavObsWrapper*> m_navObsMap;
    // The updated slots of the datagram, in storage kept from one to the next.
    std::vector<std::pair<int, CNavObsWrapper*>> m_navSlotMap;
    int m_navBlock = 0;
    bool m_alignTime = true;
};
