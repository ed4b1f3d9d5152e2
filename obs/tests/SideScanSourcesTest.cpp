/*
 * Checks how side scan channel entries turn into named sources, each with a device and a port and
 * starboard channel number. The first test hands devices straight to AddSourceEntries and covers
 * pairing, naming and order. The second fills a header list and a system list and lets
 * BuildSourceList find the devices itself. Described flattens the results to text, so one
 * comparison covers the names, the numbers and the order of the sources.
 */
#include "obs/sidescan/C6041SideScanDevice.h"

#include "database/header/HdrList.h"
#include "database/lists/SysDefList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A source as one line: "name device port starboard".
std::vector<std::string> Described(const std::vector<SideScanSource>& sources)
{
    std::vector<std::string> lines;
    for (const SideScanSource& s : sources)
        lines.push_back(std::string(s.name.GetString()) + " " + std::to_string(s.deviceId) + " " +
                        std::to_string(s.portChannel) + " " + std::to_string(s.starboardChannel));
    return lines;
}

sSysDef NamedSystem(int32_t id, const char* name)
{
    sSysDef system;
    system.systemId = id;
    // The copy stops one byte short of the field, so even a long name leaves the last byte as
    // sSysDef initialised it.
    std::strncpy(system.name, name, sizeof system.name - 1);
    return system;
}

// Entries of device 17 as {channel number, side, frequency}.
C6041SideScanDevice DeviceOf(std::initializer_list<std::tuple<int32_t, int32_t, float>> entries)
{
    C6041SideScanDevice device;
    device.Header.deviceId = 17;
    // Entries keep the order given here, which matters to the rows that list the high frequency
    // first or hold two port entries.
    for (const auto& [number, side, frequency] : entries)
        device.Channels.push_back({0, 17, number, number, 0, 0, 0, side, 0, frequency, 0, 0, 0});
    return device;
}

TEST(SideScanSources, EntriesPairPerFrequencyAndTheRestStandAlone)
{
    C6041SideScanDevice beamSeries = DeviceOf({{0, 0, 300.0F}, {1, 1, 300.0F}});
    beamSeries.IsBeamSeries = 1;
    // Sides 0 to 3 are port, starboard, forward and backward. In the row with the earliest pair,
    // starboard 0 joins port 1, the first port entry listed, and port 2 is left over as "Prt";
    // forward 4 and backward 3 pair up with forward in the port place. A missing partner is -1,
    // and the frequency enters a name only when the device has more than one.
    const struct
    {
        const char* label;
        C6041SideScanDevice device;
        std::vector<std::string> expected;
    } rows[] = {
        {"beam series", beamSeries, {"SSS (Intensity Beam Time Series) 17 0 1"}},
        {"two frequencies",
         DeviceOf({{0, 0, 100.0F}, {1, 1, 100.0F}, {2, 0, 400.0F}, {3, 1, 400.0F}}),
         {"SSS 100kHz 17 0 1", "SSS 400kHz 17 2 3"}},
        {"listed high frequency first",
         DeviceOf({{2, 0, 400.0F}, {3, 1, 400.0F}, {0, 0, 100.0F}, {1, 1, 100.0F}}),
         {"SSS 100kHz 17 0 1", "SSS 400kHz 17 2 3"}},
        {"one frequency", DeviceOf({{0, 0, 100.0F}, {1, 1, 100.0F}}), {"SSS 17 0 1"}},
        {"a lone forward entry", DeviceOf({{4, 2, 100.0F}}), {"SSS Fwd 17 4 -1"}},
        {"the earliest pair and the rest",
         DeviceOf({{0, 1, 100.0F}, {1, 0, 100.0F}, {2, 0, 100.0F}, {3, 3, 100.0F}, {4, 2, 100.0F}}),
         {"SSS 17 1 0", "SSS 17 4 3", "SSS Prt 17 2 -1"}},
        {"lone entries with frequencies",
         DeviceOf({{0, 1, 100.0F}, {1, 3, 400.0F}}),
         {"SSS 100kHz Stb 17 -1 0", "SSS 400kHz Bwd 17 -1 1"}},
        {"no entries", DeviceOf({}), {}},
    };
    const sSysDef system = NamedSystem(17, "SSS");
    for (const auto& row : rows)
    {
        std::vector<SideScanSource> sources;
        C6041SideScanDevice::AddSourceEntries(sources, system, row.device);
        EXPECT_EQ(Described(sources), row.expected) << row.label;
    }
}

TEST(SideScanSources, TheListTakesDeviceRecordsThenSnippetsThroughTheirSystems)
{
    CHdrList headers;
    CSysDefList systems;
    const sH9201 defined{17, -1, 0, 1465.0F, 1, 2, 0, -1, 2, 1};
    headers.AddRecord(173, sizeof defined, &defined, -1);
    // Both sides share 100 kHz, so they form one source whose name needs no frequency.
    for (const int32_t side : {0, 1})
    {
        const sH920n entry{0, 17, side, side, 0, 0, 0, side, 0, 100.0F, 0, 0, 0};
        headers.AddRecord(174, sizeof entry, &entry, -1);
    }
    // A device record without a system definition offers nothing.
    const sH9201 orphan{23, -1, 0, 1465.0F, 1, 2, 0, -1, 2, 1};
    headers.AddRecord(173, sizeof orphan, &orphan, -1);
    // A multibeam system with snippets is a beam series.
    const int32_t multibeamId = 40;
    // The record stays zero apart from the system id at byte 4; the snippets record below repeats
    // that id, which ties both to the system named MBES.
    std::vector<uint8_t> multibeam(static_cast<std::size_t>(FixedRecordSize(220)));
    std::memcpy(&multibeam[4], &multibeamId, 4);
    headers.AddRecord(220, static_cast<int>(multibeam.size()), multibeam.data(), -1);
    std::vector<uint8_t> snippets(static_cast<std::size_t>(FixedRecordSize(243)));
    std::memcpy(&snippets[4], &multibeamId, 4);
    headers.AddRecord(243, static_cast<int>(snippets.size()), snippets.data(), -1);

    // MBES is added first but expected last, so the order of the sources does not follow this
    // list. The loop's systems are temporaries, hence a heap copy for each pointer added.
    for (const auto& system : {NamedSystem(40, "MBES"), NamedSystem(17, "Towfish")})
        systems.AddTail(new sSysDef(system));

    EXPECT_EQ(Described(C6041SideScanDevice::BuildSourceList(&headers, &systems)),
              (std::vector<std::string>{"Towfish 17 0 1", "MBES (Intensity Beam Time Series) 40 0 1"}));
    // Without headers there are no sources, even with systems defined.
    EXPECT_TRUE(C6041SideScanDevice::BuildSourceList(nullptr, &systems).empty());
    headers.DeleteAll();
    systems.DeleteAll();
}
} // namespace
