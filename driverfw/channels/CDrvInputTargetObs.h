// The target channel: the targets reported since the last hand-over, packed into one block record.
#pragma once

#include "database/lists/ObsDef.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/targets/CTarget.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <map>

class CIpcBufferClient;
class CObsDefList;

class CDrvInputTargetObs
{
public:
    static constexpr int BT_TARGETS = 89;

    using Targets = std::map<int32_t, Vek::Target::CTarget>;

    // True when the block was added.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer);
    // True when the decoder reported at least one target.
    bool UpdateFromDecoder(ITargetObsDecoder& decoder);
    void MergeTargets();
    // With the buffer locked by the caller; latest becomes the receive time when that is later.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime, SYSTEMTIME& latest);

    const Targets& GetCurrentTargets() const { return m_current; }
    const Targets& GetCollectedTargets() const { return m_collected; }

private:
    Targets m_current;
    Targets m_collected;
    sObsDef m_definition{};
    int m_blockNumber = 0;
};
