// The side-scan sources that the set-up offers, from the device records and the multibeam snippets.
#include "obs/sidescan/C6041SideScanDevice.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/lists/SysDefList.h"

#include <cstring>
#include <map>

namespace
{
// Record ids for the header list; the device id sits at byte 0 of the first kind and at byte 4 of
// the second.
constexpr int DEVICE_RECORD = 173;
constexpr int SNIPPETS = 243;

// Compared directly with the side of a channel entry. Port pairs with Starboard and Forward with
// Backward.
enum Side
{
    Port = 0,
    Starboard = 1,
    Forward = 2,
    Backward = 3,
};

// The device ids of the records of that id, read at offset, in list order.
void CollectIds(const CHdrList& headers, int recordId, std::size_t offset, std::vector<int32_t>& ids)
{
    // Entries are numbered from 1, so the loop includes the count itself.
    for (int n = 1; n <= headers.GetRecordCount(recordId); ++n)
    {
        const sHdrEntry* entry = headers.GetEntry(recordId, n);
        // A size of 0 or less must be dropped before the cast, where a negative one would become a
        // huge length and defeat the bounds check.
        if (!entry || !entry->data || entry->size <= 0)
            continue;
        const Vek::database::ByteReader reader(entry->data, static_cast<std::size_t>(entry->size));
        if (reader.fits(offset, 4))
            ids.push_back(reader.i32(offset));
    }
}

CString SystemName(const sSysDef& system)
{
    // The length is bounded by the array, because a name that fills it has no terminator.
    return CString(system.name, static_cast<int>(strnlen(system.name, sizeof system.name)));
}

// The name of a source of the group: the system's, with the frequency when the device has several, and
// the short side text of a lone entry.
CString SourceName(const CString& system, bool withFrequency, float frequency, const sH920n* lone)
{
    CString name = system;
    if (withFrequency)
        name.AppendFormat(" %.0fkHz", static_cast<double>(frequency));
    if (lone)
        name.AppendFormat(" %s", C6041SideScanDevice::GetSideText(lone->side, true).GetString());
    return name;
}

// Takes the first entry of each side out of the group and pairs them; false, taking nothing, when either
// side has none.
bool TakePair(std::vector<sH920n>& group, int first, int second, sH920n& a, sH920n& b)
{
    auto find = [&group](int side)
    {
        for (auto it = group.begin(); it != group.end(); ++it)
            if (it->side == side)
                return it;
        return group.end();
    };
    const auto one = find(first);
    const auto other = find(second);
    if (one == group.end() || other == group.end())
        return false;
    a = *one;
    b = *other;
    // The later entry goes first: erasing from a vector invalidates the iterators from that
    // position on, so the earlier one stays usable. The two sides asked for must differ, or the
    // same entry would be erased twice.
    group.erase(one < other ? other : one);
    group.erase(one < other ? one : other);
    return true;
}
} // namespace

// Gathers device ids from both kinds of record, loads a device for each and turns it into sources.
// The order is that of the device records, then that of the snippets; an id without a system
// definition adds nothing.
std::vector<SideScanSource> C6041SideScanDevice::BuildSourceList(const CHdrList* headers,
                                                                 const CSysDefList* systems)
{
    std::vector<SideScanSource> sources;
    if (!headers || !systems)
        return sources;
    std::vector<int32_t> ids;
    CollectIds(*headers, DEVICE_RECORD, 0, ids);
    CollectIds(*headers, SNIPPETS, 4, ids);
    for (const int32_t id : ids)
    {
        C6041SideScanDevice device;
        // The default set-up is loaded only when the definitions yield no device.
        if (!device.LoadFromDefinitions(0, id, headers))
            device.LoadDefault(0, id, headers);
        if (const sSysDef* system = systems->GetSystem(id))
            AddSourceEntries(sources, *system, device);
    }
    return sources;
}

// A beam series becomes a single source. Other devices are split by frequency, and within a
// frequency the sides are paired first and what remains is listed singly.
void C6041SideScanDevice::AddSourceEntries(std::vector<SideScanSource>& sources, const sSysDef& system,
                                           const C6041SideScanDevice& device)
{
    const CString systemName = SystemName(system);
    if (device.IsBeamSeries)
    {
        SideScanSource source{systemName + " (Intensity Beam Time Series)", device.Header.deviceId, 0, 0};
        for (const sH920n& entry : device.Channels)
        {
            // Port and Forward share one slot and Starboard and Backward the other; the last entry
            // for a slot wins, and a slot without an entry keeps 0.
            if (entry.side == Port || entry.side == Forward)
                source.portChannel = entry.channelNumber;
            else if (entry.side == Starboard || entry.side == Backward)
                source.starboardChannel = entry.channelNumber;
        }
        sources.push_back(source);
        return;
    }
    // Keyed by the exact float, so only identical frequencies share a group, and the sources come
    // out by rising frequency.
    std::map<float, std::vector<sH920n>> groups;
    for (const sH920n& entry : device.Channels)
        groups[entry.frequency].push_back(entry);
    const bool withFrequency = groups.size() > 1;
    for (auto& [frequency, group] : groups)
    {
        // Each kind of pair is taken at most once per group. Sides 0, 1, 0 give one port and
        // starboard pair and leave the second port entry for the loop below.
        for (const auto& [first, second] : {std::pair{Port, Starboard}, std::pair{Forward, Backward}})
        {
            sH920n a{}, b{};
            if (TakePair(group, first, second, a, b))
                sources.push_back({SourceName(systemName, withFrequency, frequency, nullptr), a.deviceId,
                                   a.channelNumber, b.channelNumber});
        }
        for (const sH920n& entry : group)
        {
            const bool portSide = entry.side == Port || entry.side == Forward;
            // The missing side of a lone entry is -1, since 0 can be a channel number.
            sources.push_back({SourceName(systemName, withFrequency, frequency, &entry), entry.deviceId,
                               portSide ? entry.channelNumber : -1, portSide ? -1 : entry.channelNumber});
        }
    }
}
