// The raw-data channel: every raw-data definition's ring block takes the whole datagrams of its source.
#pragma once

#include "database/lists/ObsDef.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/records/RawDataRecords.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CIpcBufferClient;
class CObsDefList;

struct sRawDataEntry
{
    // A copy: the definition list is freed by the next settings read.
    sObsDef definition{};
    int blockNumber = 0;
    // Type 63 only: the system also has a side-scan definition.
    bool sidescan = false;
    CString slotName;
    std::vector<uint8_t> data;
    SYSTEMTIME time{};
    uint16_t flags = 0;
    int32_t manufacturerId = 0;
    int32_t deviceId = 0;
    int32_t packetType = 0;
    int32_t pingNumber = 0;
    double soundVelocity = 0;
    double sampleRate = 0;
};

class CDrvInputRaw
{
public:
    // (system id, observation type)
    using Key = std::pair<int32_t, int32_t>;

    CDrvInputRaw() = default;

    // With skipRawData the "Raw Data" definitions (type 63) are passed over.
    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer, int recordSize,
                   bool skipRawData);
    sRawDataEntry* FindEntry(const CString& sourceName, int kind);
    std::set<Key> UpdateFromDecoder(IRawDataDecoder& decoder);
    bool UpdateIpcBlocks(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime, const std::set<Key>& keys);
    bool WritePacket(sRawDataEntry& entry, CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime);

    const sRawDataEntry* GetEntry(const Key& key) const
    {
        const auto found = m_entries.find(key);
        return found == m_entries.end() ? nullptr : &found->second;
    }

private:
    std::map<Key, sRawDataEntry> m_entries;
};
