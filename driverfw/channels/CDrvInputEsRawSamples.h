// The echo-sounder raw-sample channel: one block per echo-sounder channel with the samples of its last ping.
#pragma once

#include "core/bytes/ByteArrayEx.h"
#include "database/lists/ObsDef.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/records/EsRawSampleRecords.h"

#include <map>
#include <memory>

class CIpcBufferClient;
class CIpcEvent;
class CObsDefList;

struct sEsRawSampleEntry
{
    // A copy: the definition list is freed by the next settings read.
    sObsDef definition{};
    int blockNumber = 0;
    int32_t channel = 0;
    sEsRawSampleHeader header{};
    CByteArrayEx samples;
};

class CDrvInputEsRawSamples
{
public:
    static constexpr int BT_ES_RAW_SAMPLES = 100;
    static constexpr int BLOCK_SIZE = 256000;

    CDrvInputEsRawSamples();
    ~CDrvInputEsRawSamples();
    CDrvInputEsRawSamples(const CDrvInputEsRawSamples&) = delete;
    CDrvInputEsRawSamples& operator=(const CDrvInputEsRawSamples&) = delete;

    // True when a definition was found, also when the blocks could not be added.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer);
    bool UpdateFromDecoder(ISbeRawSampleDecoder& decoder);
    // Every channel with a block is written, also those without a new ping.
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime);

    const sEsRawSampleEntry* FindChannel(int32_t channel) const
    {
        const auto found = m_channels.find(channel);
        return found == m_channels.end() ? nullptr : &found->second;
    }

private:
    std::unique_ptr<CIpcEvent> m_event;
    std::map<int32_t, sEsRawSampleEntry> m_channels;
};
