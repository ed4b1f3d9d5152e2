// The single-beam channel: one sounding record per echo-sounder channel, all in one block.
#pragma once

#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/records/SbeObsRecord.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>

class CIpcBufferClient;
class CIpcEvent;
class CObsDefList;

class CDrvInputSinglebeam
{
public:
    static constexpr int BT_SINGLEBEAM = 48;

    CDrvInputSinglebeam();
    ~CDrvInputSinglebeam();
    CDrvInputSinglebeam(const CDrvInputSinglebeam&) = delete;
    CDrvInputSinglebeam& operator=(const CDrvInputSinglebeam&) = delete;

    // alternateKind gives the records kind 12 instead of 10.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer, bool alternateKind);
    bool UpdateFromDecoder(ISbeObsDecoder& decoder);
    // Every record is written, also those no sounding has reached; latestTime moves to the newest record
    // time.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime, SYSTEMTIME& latestTime);

    int GetBlock() const { return m_block; }
    const sSbeObsRecord* FindChannel(const CString& slotName) const
    {
        const auto found = m_channels.find(slotName);
        return found == m_channels.end() ? nullptr : found->second.get();
    }

private:
    int m_block = 0;
    std::map<CString, std::unique_ptr<sSbeObsRecord>> m_channels;
    std::unique_ptr<CIpcEvent> m_event;
};
