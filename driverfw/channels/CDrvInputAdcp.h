// The ADCP channel: one ring block of ensembles per ADCP.
#pragma once

#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/records/AdcpRecords.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CIpcBufferClient;
class CIpcEvent;
class CObsDefList;

struct sAdcpEntry
{
    int32_t blockNumber = 0;
    int32_t systemId = 0;
    CString slotName;
    sAdcpEnsembleHeader header{};
    std::vector<sAdcpCell> cells;
};

class CDrvInputAdcp
{
public:
    static constexpr int BT_ADCP_ENSEMBLE = 123;
    static constexpr int RING_ENSEMBLES = 25;

    CDrvInputAdcp();
    ~CDrvInputAdcp();
    CDrvInputAdcp(const CDrvInputAdcp&) = delete;
    CDrvInputAdcp& operator=(const CDrvInputAdcp&) = delete;

    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, int maxCells);
    std::set<CString> UpdateFromDecoder(IAdcpObsDecoder& decoder);
    // Every ADCP when names is null.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                        const std::set<CString>* names);

    const sAdcpEntry* FindAdcp(const CString& slotName) const
    {
        const auto found = m_adcps.find(slotName);
        return found == m_adcps.end() ? nullptr : &found->second;
    }

private:
    std::unique_ptr<CIpcEvent> m_event;
    int m_maxCells = 0;
    std::map<CString, sAdcpEntry> m_adcps;
    bool m_alignDay = true;
};
