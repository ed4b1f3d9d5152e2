#include "tools/controller/SettingsDescription.h"

#include "core/system/UserFile.h"
#include "core/text/TextFields.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDef.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/command/SettingsBuffer.h"
#include "tools/controller/InstalledDocument.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

namespace Vek::tools
{
namespace
{
constexpr size_t kDecoderRecordSize = 3080;

// The keys that take one value.
constexpr std::string_view kValueKeys[] = {"output",
                                           "system.id",
                                           "system.name",
                                           "system.address",
                                           "system.port",
                                           "system.update_interval",
                                           "system.latency",
                                           "system.source_filter",
                                           "system.time_mode",
                                           "system.time_kind",
                                           "record_size.system",
                                           "record_size.output",
                                           "record_size.decoder"};

template <class T> T Number(const std::string& value, int line)
{
    T result{};
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (error != std::errc() || end != value.data() + value.size())
        throw DescriptionError("line " + std::to_string(line) + ": not a number: " + value);
    return result;
}
// "GROUP [INTERFACE]" after the key, as the driver reads it from the system definition's first text.
std::string ParseGroup(const std::vector<std::string>& values, int line)
{
    const std::string where = "line " + std::to_string(line) + ": ";
    if (values.empty() || values.size() > 2)
        throw DescriptionError(where + "expected GROUP [INTERFACE] after system.group");
    in_addr address{};
    if (::inet_pton(AF_INET, values[0].c_str(), &address) != 1 || (ntohl(address.s_addr) >> 28) != 14)
        throw DescriptionError(where +
                               "not an IPv4 multicast group (224.0.0.0 to 239.255.255.255): " + values[0]);
    if (values.size() == 2 && ::inet_pton(AF_INET, values[1].c_str(), &address) != 1)
        throw DescriptionError(where + "not the IPv4 address of an interface: " + values[1]);
    return values.size() == 2 ? values[0] + " " + values[1] : values[0];
}

// "ID TYPE [TAG1 [TAG2]]" after the key.
ObservationDescription ParseObservation(const std::vector<std::string>& values, int line)
{
    if (values.size() < 2 || values.size() > 4)
        throw DescriptionError("line " + std::to_string(line) + ": expected ID TYPE [TAG1 [TAG2]]");
    ObservationDescription o;
    o.id = Number<int32_t>(values[0], line);
    o.type = Number<int32_t>(values[1], line);
    // A type the definition database does not know reaches no channel: its values would be lost unsaid.
    if (!IsKnownObsType(o.type))
    {
        const std::string listed = InstalledDocument("observation-types.md");
        throw DescriptionError("line " + std::to_string(line) + ": observation type " + values[1] +
                               " is none the definition database knows" +
                               (listed.empty() ? "" : " (" + listed + " lists them)"));
    }
    if (values.size() == 2 && SlotFoundByTag(o.type))
        throw DescriptionError("line " + std::to_string(line) + ": observation " + values[0] + " (type " +
                               values[1] +
                               ") has no tag: write the name of the decoder's slot after the type, " +
                               std::string(kUnnamedSlotTag) +
                               " for a slot without a name (vek_replay --describe KEYWORD writes them)");
    constexpr size_t kTag = sizeof(sObsDef::tag1) - 1;
    const auto tag = [&](size_t at)
    { return values.size() > at && values[at] != kUnnamedSlotTag ? values[at] : ""; };
    o.tag1 = tag(2);
    o.tag2 = tag(3);
    // The channels match the two tags joined: one word of a slot's name longer than a tag fills both, as
    // vek_replay --describe writes it.
    if (values.size() == 3 && o.tag1.size() > kTag && o.tag1.size() <= 2 * kTag)
    {
        o.tag2 = o.tag1.substr(kTag);
        o.tag1.resize(kTag);
    }
    if (values.size() == 3 && o.tag1.size() > kTag)
        throw DescriptionError("line " + std::to_string(line) + ": tag " + o.tag1 + " longer than " +
                               std::to_string(2 * kTag) + ", the width of the two tags together");
    if (o.tag1.size() > kTag || o.tag2.size() > kTag)
        throw DescriptionError("line " + std::to_string(line) + ": tag longer than " + std::to_string(kTag) +
                               ": write a name of up to " + std::to_string(2 * kTag) +
                               " characters as one word");
    return o;
}
} // namespace

bool SlotFoundByTag(int32_t type)
{
    sObsDef probe{};
    probe.type = type;
    // Single-beam channels, multibeam heads, echo-sounder sample channels and ADCPs.
    constexpr int32_t kSonarTypes[] = {50, 54, 90, 113};
    return IsPositionObs(&probe) || IsNavObs(&probe) || IsPitchRollHeaveObs(&probe) || IsUsblObs(&probe) ||
           std::find(std::begin(kSonarTypes), std::end(kSonarTypes), type) != std::end(kSonarTypes);
}

SettingsDescription ParseSettingsDescription(const std::string& text)
{
    SettingsDescription d;
    int number = 0;
    // Split without a stream, at the blanks of the C locale: a stream would build the classic locale at
    // every start of the controller for this alone.
    for (const std::string& line : SplitString(text, '\n'))
    {
        ++number;
        std::vector<std::string> words = SplitStringAnyOf(line.substr(0, line.find('#')), " \t\n\v\f\r");
        std::erase(words, std::string());
        if (words.empty())
            continue;
        const std::string& key = words[0];
        if (key == "observation")
        {
            d.observations.push_back(ParseObservation({words.begin() + 1, words.end()}, number));
            continue;
        }
        if (key == "system.group")
        {
            d.group = ParseGroup({words.begin() + 1, words.end()}, number);
            continue;
        }
        // A misspelt key is named as unknown before its values are counted.
        if (std::find(std::begin(kValueKeys), std::end(kValueKeys), key) == std::end(kValueKeys))
            throw DescriptionError("line " + std::to_string(number) + ": unknown key " + key);
        const std::string value = words.size() > 1 ? words[1] : std::string();
        if (words.size() != 2)
            throw DescriptionError("line " + std::to_string(number) + ": expected one value after " + key);
        if (key == "output")
        {
            if (value.size() > 15)
                throw DescriptionError("line " + std::to_string(number) + ": output name longer than 15");
            d.output_name = value;
        }
        else if (key == "system.id")
            d.system_id = Number<int32_t>(value, number);
        else if (key == "system.name")
        {
            if (value.size() >= sizeof(sSysDef::name))
                throw DescriptionError("line " + std::to_string(number) + ": system name longer than 75");
            d.system_name = value;
        }
        else if (key == "system.address")
        {
            in_addr address{};
            if (::inet_pton(AF_INET, value.c_str(), &address) != 1)
                throw DescriptionError("line " + std::to_string(number) + ": not an IPv4 address: " + value);
            std::memcpy(d.address, &address.s_addr, 4);
        }
        else if (key == "system.port")
        {
            d.port = Number<int32_t>(value, number);
            if (d.port < 0 || d.port > 65535)
                throw DescriptionError("line " + std::to_string(number) +
                                       ": port outside 0..65535: " + value);
        }
        else if (key == "system.update_interval")
            d.update_interval = Number<float>(value, number);
        else if (key == "system.latency")
            d.latency = Number<float>(value, number);
        else if (key == "system.source_filter")
            d.source_filter = Number<int>(value, number) != 0;
        else if (key == "system.time_mode")
            d.time_mode = Number<int32_t>(value, number);
        else if (key == "system.time_kind")
            d.time_kind = Number<int32_t>(value, number);
        else if (key == "record_size.system")
            d.system_record_size = Number<uint32_t>(value, number);
        else if (key == "record_size.output")
            d.output_record_size = Number<uint32_t>(value, number);
        else if (key == "record_size.decoder")
            d.decoder_record_size = Number<uint32_t>(value, number);
    }
    for (const uint32_t size : {d.system_record_size, d.output_record_size, d.decoder_record_size})
        if (size == 0 || size > 1 << 20)
            throw DescriptionError("record sizes lie in 1..1048576");
    return d;
}

SettingsDescription ReadSettingsDescription(const std::string& path)
{
    // A folder or an empty file would otherwise read as a description without a system.
    std::string text;
    std::string reason;
    if (!Vek::cli::ReadUserFile(path, text, reason))
        throw DescriptionError(reason);
    return ParseSettingsDescription(text);
}

bool WriteSettingsBlocks(CIpcBufferClient& settings, const SettingsDescription& d)
{
    using namespace Vek::driverfw;
    if (!settings.Lock())
        return false;
    CreateSettingsBlocks(settings, {d.system_record_size, d.output_record_size, d.decoder_record_size,
                                    static_cast<uint32_t>(d.observations.size())});
    sSysDef system{};
    system.recordSize = sizeof(sSysDef);
    std::memcpy(&system.parameter8, d.address, 4);
    system.parameter24 = d.port;
    system.factor = d.update_interval;
    system.latency = d.latency;
    system.systemId = d.system_id;
    std::strncpy(system.name, d.system_name.c_str(), sizeof system.name - 1);
    system.timeStampingMode = d.time_mode;
    system.timeMessageKind = d.time_kind;
    system.sourceFilter = d.source_filter ? 1 : 0;
    std::strncpy(system.text1, d.group.c_str(), sizeof system.text1 - 1);
    std::strncpy(system.text2, d.capture.c_str(), sizeof system.text2 - 1);
    // Records wider than their destination carry a marker in the tail, which the driver must not take.
    WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0x5A);
    WriteFirstRecord(settings, kOutputNameBlock, d.output_name.c_str(), d.output_name.size() + 1, 'X');
    const std::vector<uint8_t> decoder(kDecoderRecordSize, 0);
    WriteFirstRecord(settings, kDecoderBlock, decoder.data(), decoder.size(), 0x5A);
    CObsDefList observations;
    for (const ObservationDescription& o : d.observations)
    {
        auto* definition = new sObsDef{};
        definition->id = o.id;
        definition->systemId = d.system_id;
        definition->type = o.type;
        std::strncpy(definition->tag1, o.tag1.c_str(), sizeof definition->tag1 - 1);
        std::strncpy(definition->tag2, o.tag2.c_str(), sizeof definition->tag2 - 1);
        observations.AddTail(definition);
    }
    const bool written = observations.IsEmpty() || WriteObservationBlock(settings, observations);
    observations.DeleteAll();
    settings.Unlock();
    return written;
}
} // namespace Vek::tools
