// The motion channel: one motion record per slot, and per slot a ring block of its last 500 samples with
// their window means.
#pragma once

#include "database/lists/ObsDef.h"
#include "driverfw/channels/SlotMap.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "platform/mfc/CMap.h"

#include <memory>

class CIpcBufferClient;
class CObsDefList;

struct CVruObsWrapper
{
    sVruObsRecord record;
    sObsDef rollDefinition;
    sObsDef pitchDefinition;
    sObsDef heaveDefinition;
    std::unique_ptr<CVRURingBuffer> ring;
    int ringBlock = 0;
    // A message updated the record since the ring last took it (as CNavObsWrapper's).
    bool ringPending = false;
};

class CDrvInputVruObs
{
public:
    static constexpr int BT_VRU_OBS = 40;
    static constexpr int kRingCapacity = 500;

    CDrvInputVruObs() = default;
    virtual ~CDrvInputVruObs();
    CDrvInputVruObs(const CDrvInputVruObs&) = delete;
    CDrvInputVruObs& operator=(const CDrvInputVruObs&) = delete;

    // Adds a motion block and a ring block per slot at every set-up; slots keep their ring buffers.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer);
    bool UpdateFromDecoder(IVruObsDecoder& decoder);
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime, SYSTEMTIME& latestTime);
    void CleanupVruObsMap();

    int GetVruBlock() const { return m_vruBlock; }
    CVruObsWrapper* FindVruObs(const char* slotId) const
    {
        return Vek::driverfw::FindEntry(m_vruObsMap, slotId);
    }

private:
    CMap<CString, const char*, CVruObsWrapper*, CVruObsWrapper*> m_vruObsMap;
    int m_vruBlock = 0;
    bool m_alignTime = true;
};
