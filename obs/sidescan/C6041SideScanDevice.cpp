/*
 * Builds a sonar's header and channel table from the project's header list. Load tries the
 * definitions first and turns to the built-in default only when they fail. Within the definitions,
 * a multibeam record with snippets wins and yields a two-channel beam series; otherwise the device
 * record is found first and its channel records are gathered after it. Records are copied through
 * size-checked readers, so a missing or short one is passed over. Once the list is known to hold
 * something, either loader empties the table before searching, so a failed search leaves no
 * channels.
 */
#include "obs/sidescan/C6041SideScanDevice.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"

#include <cstring>

IMPLEMENT_DYNAMIC(C6041SideScanDevice, CObject)

using Vek::database::ByteReader;

namespace
{
// Record ids in the header list. Records 173 and 174 are copied whole into sH9201 and sH920n; the
// other three are read field by field at byte offsets.
constexpr int SIDESCAN_IDS = 155;
constexpr int DEVICE_RECORD = 173;
constexpr int CHANNEL_RECORD = 174;
constexpr int VARIABLE_NODE = 201;
constexpr int MULTIBEAM = 220;

// The record's bytes, or an empty reader when the list holds none of that index.
ByteReader RecordReader(const CHdrList& headers, int recordId, int n)
{
    const sHdrEntry* entry = headers.GetEntry(recordId, n);
    if (!entry || !entry->data || entry->size <= 0)
        return ByteReader(nullptr, 0);
    return ByteReader(entry->data, static_cast<size_t>(entry->size));
}

// The list position n of the record whose data is that pointer, so that its size is known.
ByteReader ReaderOf(const CHdrList& headers, int recordId, const BYTE* data)
{
    // List positions count from 1. The match is by address, not content, so a pointer that is not
    // in this list gives the empty reader.
    for (int n = 1; n <= headers.GetRecordCount(recordId); ++n)
    {
        const sHdrEntry* entry = headers.GetEntry(recordId, n);
        if (entry && entry->data == data)
            return RecordReader(headers, recordId, n);
    }
    return ByteReader(nullptr, 0);
}

// Copies from byte 0, so Record must match the stored layout, which the size asserts beside the
// two structs protect. Longer records pass with their tail ignored; on false the target is
// unchanged.
template <class Record> bool Take(const ByteReader& reader, Record& record)
{
    if (!reader.fits(0, sizeof(Record)))
        return false;
    record = reader.get<Record>(0);
    return true;
}
} // namespace

bool C6041SideScanDevice::Load(int observationValue, int deviceId, const CHdrList* headers)
{
    return LoadFromDefinitions(observationValue, deviceId, headers) ||
           LoadDefault(observationValue, deviceId, headers);
}

bool C6041SideScanDevice::LoadFromDefinitions(int observationValue, int deviceId, const CHdrList* headers)
{
    if (!headers || headers->IsEmpty())
        return false;
    Channels.clear();
    const BYTE* multibeam = headers->FindMultibeamRecord(deviceId);
    const ByteReader mb = multibeam ? ReaderOf(*headers, MULTIBEAM, multibeam) : ByteReader(nullptr, 0);
    // 84 bytes reach to the end of the last field used, the float at offset 80. If either test
    // fails, the search goes on with the device records.
    if (headers->FindSnippetsRecord(deviceId) && mb.fits(0, 84))
    {
        const int32_t node = mb.i32(32);
        const BYTE* variableNode = headers->FindVariableNode(node);
        const ByteReader vn =
            variableNode ? ReaderOf(*headers, VARIABLE_NODE, variableNode) : ByteReader(nullptr, 0);
        // Starts from zero so that fields not set below, such as brand, keep nothing from an
        // earlier load.
        Header = sH9201{};
        Header.deviceId = deviceId;
        Header.nodeNumber = vn.fits(0, 4) ? vn.i32(0) : 0;
        Header.fixedSoundVelocitySwitch = mb.i32(76);
        Header.fixedSoundVelocity = mb.get<float>(80);
        Header.model = 2;
        Header.sourceSystemId = deviceId;
        Header.channelCount = 2;
        Header.lineCount = 1;
        // Both entries share the node and the three floats and differ only in channel number and
        // side. Both have channel id 0, so an id search finds the port entry.
        for (int32_t side = 0; side < 2; ++side)
            Channels.push_back({node, deviceId, side, 0, mb.get<float>(40), mb.get<float>(48),
                                mb.get<float>(56), side, 1, 300.0F, 0, 0, 0});
        ObservationValue = 0;
        IsDefault = 0;
        IsBeamSeries = 1;
        return true;
    }
    IsBeamSeries = 0;
    // A device without any channel records in the list counts as undefined, which lets Load fall
    // back to the default.
    if (headers->GetRecordCount(DEVICE_RECORD) == 0 || headers->GetRecordCount(CHANNEL_RECORD) == 0)
        return false;
    bool found = false;
    // The first record with the device id wins; later duplicates are not looked at.
    for (int n = 1; n <= headers->GetRecordCount(DEVICE_RECORD) && !found; ++n)
    {
        sH9201 record{};
        if (Take(RecordReader(*headers, DEVICE_RECORD, n), record) && record.deviceId == deviceId)
        {
            Header = record;
            ObservationValue = observationValue;
            IsDefault = 0;
            found = true;
        }
    }
    if (!found)
        return false;
    // Takes every entry of the device in list order without comparing their number to
    // Header.channelCount. Code that indexes the table by that count has to check it, as
    // CreateChannelsFromDevice does.
    for (int n = 1; n <= headers->GetRecordCount(CHANNEL_RECORD); ++n)
    {
        sH920n entry{};
        if (Take(RecordReader(*headers, CHANNEL_RECORD, n), entry) && entry.deviceId == deviceId)
            Channels.push_back(entry);
    }
    return true;
}

bool C6041SideScanDevice::LoadDefault(int, int deviceId, const CHdrList* headers)
{
    if (!headers || headers->IsEmpty())
        return false;
    Channels.clear();
    for (int n = 1; n <= headers->GetRecordCount(SIDESCAN_IDS); ++n)
    {
        const ByteReader reader = RecordReader(*headers, SIDESCAN_IDS, n);
        if (!reader.fits(0, 4) || reader.i32(0) != deviceId)
            continue;
        Header.nodeNumber = -1;
        Header.fixedSoundVelocitySwitch = 0;
        Header.fixedSoundVelocity = 1465.0F;
        Header.word4 = 1;
        Header.brand = 0;
        Header.model = 0;
        Header.sourceSystemId = -1;
        Header.channelCount = 2;
        Header.lineCount = 1;
        for (int32_t side = 0; side < 2; ++side)
            Channels.push_back({0, 0, side, 0, 0.0F, 0.0F, 0.0F, side, 0, 455.0F, 0, 0, 0});
        IsDefault = 1;
        IsBeamSeries = 0;
        return true;
    }
    return false;
}

// Replaces the header only; the table keeps its entries, and AddChannel appends to it.
int C6041SideScanDevice::SetHeader(const sH9201& record, int observationValue)
{
    Header = record;
    ObservationValue = observationValue;
    IsDefault = 0;
    return 1;
}

bool C6041SideScanDevice::AddChannel(const sH920n* entry)
{
    if (!entry)
        return false;
    Channels.push_back(*entry);
    return true;
}

int C6041SideScanDevice::FindChannelBySide(int side) const
{
    for (std::size_t i = 0; i < Channels.size(); ++i)
        if (Channels[i].side == side)
            return static_cast<int>(i);
    return -1;
}

// Table order decides, not key order: an earlier entry matching key2 is returned before a later
// one matching key1.
int C6041SideScanDevice::FindChannelById(int key1, int key2) const
{
    for (std::size_t i = 0; i < Channels.size(); ++i)
        if (Channels[i].channelId == key1 || Channels[i].channelId == key2)
            return static_cast<int>(i);
    return -1;
}
