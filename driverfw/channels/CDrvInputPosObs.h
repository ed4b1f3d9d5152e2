// The position channel: one position record per positioning slot, copied from the decoder into its block.
#pragma once

#include "database/lists/ObsDef.h"
#include "driverfw/channels/SlotMap.h"
#include "obs/interfaces/IChartTransform.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/records/PosObsRecord.h"
#include "platform/mfc/CMap.h"

#include <utility>
#include <vector>

class CIpcBufferClient;
class CObsDefList;
class CSysDefList;

// One positioning slot: its record and the definitions that feed it (zero when absent).
struct CPosObs
{
    sPosObsRecord record;
    sObsDef longitudeDefinition;
    sObsDef latitudeDefinition;
    sObsDef heightDefinition;
    // The height definition's id, which a record keeps only while its position has a height.
    int32_t definedHeightId = -1;
};

class CDrvInputPosObs
{
public:
    static constexpr int BT_POS_OBS = 35;

    CDrvInputPosObs() = default;
    virtual ~CDrvInputPosObs();
    CDrvInputPosObs(const CDrvInputPosObs&) = delete;
    CDrvInputPosObs& operator=(const CDrvInputPosObs&) = delete;

    // True when the channel has a block. A later set-up with more slots than the block holds grows it.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer, const CSysDefList* systems);
    // utcToGps: GPS - UTC seconds (none = 0). A grid position is converted only with a transformation.
    bool UpdateFromDecoder(IPosObsDecoder& decoder, const double* utcToGps,
                           Vek::obs::IChartTransform* transform);
    // With the buffer locked exclusively by the caller.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime, SYSTEMTIME& latestTime);
    void CleanupPosObsMap();

    int GetPosBlock() const { return m_posBlock; }
    CPosObs* FindPosObs(const char* slotId) const { return Vek::driverfw::FindEntry(m_posObsMap, slotId); }
    int GetPosObsCount() const { return static_cast<int>(m_posObsMap.GetCount()); }

private:
    CMap<CString, const char*, CPosObs*, CPosObs*> m_posObsMap;
    // The updated slots of the datagram, in storage kept from one to the next.
    std::vector<std::pair<int, CPosObs*>> m_posSlotMap;
    int m_posBlock = 0;
    bool m_alignTime = true;
};
