// The side-scan channel: the pings of the first side-scan definition, one line per line of its device, in
// one block of the output buffer.
#pragma once

#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/records/SidescanRecords.h"
#include "obs/sidescan/C6041SideScanDevice.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <memory>
#include <vector>

class CHdrList;
class CIpcBufferClient;
class CIpcEvent;
class CObsDefList;

class CDrvInputSidescan
{
public:
    static constexpr int BT_SIDESCAN = 84;
    // Every channel of a line is made room for at set-up with this many samples.
    static constexpr uint16_t FULL_CHANNEL_SAMPLES = 65535;

    CDrvInputSidescan();
    ~CDrvInputSidescan();
    CDrvInputSidescan(const CDrvInputSidescan&) = delete;
    CDrvInputSidescan& operator=(const CDrvInputSidescan&) = delete;

    // True when the channel has its block.
    bool OnCmdInit(const CObsDefList& definitions, const CHdrList& headers, CIpcBufferClient& buffer);
    // With bySide the decoder's channels are matched to the device's by side, else by id. True when at least
    // one channel's data was filled.
    bool UpdateFromDecoder(ISidescanDecoderBase& decoder, bool bySide);
    // With the buffer locked by the caller.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime);
    // The index in the device's channel table of the first entry whose id is either key, -1 when none.
    int GetChannelIndex(int key1, int key2) const;

    // The scanning-sonar decoder fills the first line and the header directly.
    C6041SideScanLine& GetFirstLine() { return m_lines.front(); }
    sSssBlockHeader& GetHeader() { return m_header; }
    const std::vector<C6041SideScanLine>& GetLines() const { return m_lines; }
    int GetBlockNumber() const { return m_blockNumber; }

private:
    // The samples through whichever samples interface the decoder has.
    static void FetchSamples(ISidescanDecoderBase& decoder, int i, C6041SideScanChannelData& data);

    C6041SideScanDevice m_device;
    int m_blockNumber = 0;
    std::unique_ptr<CIpcEvent> m_event;
    std::vector<C6041SideScanLine> m_lines;
    sSssBlockHeader m_header{};
};
