// The USBL target channel: one record per transponder slot, its slot table rebuilt at every settings command.
#pragma once

#include "database/lists/ObsDef.h"
#include "driverfw/channels/SlotMap.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/records/UsblObsRecord.h"
#include "platform/mfc/CMap.h"

class CIpcBufferClient;
class CObsDefList;

struct CUsblTarget
{
    sUsblObsRecord record;
    sObsDef xDefinition;
    sObsDef yDefinition;
    sObsDef zDefinition;
};

class CDrvInputUsblTarget
{
public:
    static constexpr int BT_USBL_OBS = 39;

    CDrvInputUsblTarget() = default;
    virtual ~CDrvInputUsblTarget();
    CDrvInputUsblTarget(const CDrvInputUsblTarget&) = delete;
    CDrvInputUsblTarget& operator=(const CDrvInputUsblTarget&) = delete;

    // A later set-up with more slots than the block holds grows the block.
    bool OnCmdSettings(const CObsDefList& definitions, CIpcBufferClient& buffer);
    // The slot id of a transponder is its name followed by the suffix.
    bool UpdateFromDecoder(IUsblTargetDecoder& decoder, const char* suffix);
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime, SYSTEMTIME& latestTime);
    void CleanupUsblTargetMap();

    int GetUsblBlock() const { return m_usblBlock; }
    CUsblTarget* FindUsblTarget(const char* slotId) const
    {
        return Vek::driverfw::FindEntry(m_usblTargetMap, slotId);
    }

private:
    CMap<CString, const char*, CUsblTarget*, CUsblTarget*> m_usblTargetMap;
    int m_usblBlock = 0;
};
