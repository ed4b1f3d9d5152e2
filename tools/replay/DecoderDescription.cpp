#include "tools/replay/DecoderDescription.h"

#include "driver/DecoderTypes.h"

#include "database/lists/DefinitionListOps.h"
#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/TypePredicates.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/IMechanicalProfiler.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "tools/controller/InstalledDocument.h"
#include "tools/controller/SettingsDescription.h"
#include "tools/replay/Replay.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <utility>

namespace Vek::tools
{
namespace
{
using Kind = DecoderSlot::Kind;

constexpr int kGeneric = 61;
constexpr size_t kTagWidth = sizeof(sObsDef::tag1) - 1;

void Add(std::vector<DecoderSlot>& slots, Kind kind, const CString& name, int rawClass = 0,
         bool heightless = false)
{
    DecoderSlot slot{kind, name.GetString(), rawClass, heightless};
    const auto found = std::find(slots.begin(), slots.end(), slot);
    if (found == slots.end())
        slots.push_back(std::move(slot));
    else
        found->heightless = found->heightless && heightless;
}

// The quantities a decoder without a tag rule names its navigation slots by, after any number of its
// source (GSOF's "27HEADING", the MS1000's "7Heading").
int NamedNavigationType(const std::string& name)
{
    static const std::pair<const char*, int> kNames[] = {
        {"HEADING", 11},  {"Heading", 11},   {"GYRO", 11},        {"HDG", 11},       {"ANG", 8},
        {"TRK_ANGLE", 8}, {"SPD", 56},       {"TOT_SPEED", 56},   {"VER_SPEED", 77}, {"VEL_U", 77},
        {"VELO_D", 77},   {"VELO_DOWN", 77}, {"VEL_E", 108},      {"VELO_E", 108},   {"VELO_EAST", 108},
        {"VEL_N", 109},   {"VELO_N", 109},   {"VELO_NORTH", 109}, {"ACC_X", 99},     {"ACC_Y", 100},
        {"ACC_Z", 101},   {"VEL_X", 102},    {"VEL_Y", 103},      {"VEL_Z", 104},    {"VELO_X", 102},
        {"VELO_Y", 103},  {"VELO_Z", 104},   {"ROT_X", 105},      {"ROT_Y", 106},    {"ROT_Z", 107},
        {"ROVDEP", 51},   {"ROVALT", 52},    {"TIDE", 59},        {"SV", 81},        {"SND", 81},
    };
    // The source before the quantity is a record's number ("27HEADING") or a word of letters alone
    // ("VESSELVER_SPEED", "REFERENCEVELO_D"); "NR_SV" is a count of satellites, not a sound velocity.
    const auto source = [](std::string_view prefix)
    {
        return std::all_of(prefix.begin(), prefix.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
               std::all_of(prefix.begin(), prefix.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    int found = 0;
    size_t longest = 0;
    for (const auto& [text, type] : kNames)
    {
        const std::string_view quantity(text);
        if (quantity.size() > longest && name.ends_with(quantity) &&
            source(std::string_view(name).substr(0, name.size() - quantity.size())))
        {
            found = type;
            longest = quantity.size();
        }
    }
    return found;
}

struct Definition
{
    int32_t type;
    std::string tag1;
    std::string tag2;
};

// The name as the two tags whose joined text the channels match.
Definition Tagged(int32_t type, const std::string& name)
{
    return {type, name.substr(0, std::min(name.size(), kTagWidth)),
            name.size() > kTagWidth ? name.substr(kTagWidth) : std::string()};
}

// The definition as the driver holds it after its tag rule for the decoder type.
Definition AfterTagRule(ReplayDecoder& decoder, const Definition& definition)
{
    CObsDefList list;
    auto* record = new sObsDef{};
    record->type = definition.type;
    std::strncpy(record->tag1, definition.tag1.c_str(), sizeof record->tag1 - 1);
    std::strncpy(record->tag2, definition.tag2.c_str(), sizeof record->tag2 - 1);
    list.AddTail(record);
    decoder.AssignQuantityTags(list);
    Definition result{record->type, Vek::database::FieldText(record->tag1, sizeof record->tag1).GetString(),
                      Vek::database::FieldText(record->tag2, sizeof record->tag2).GetString()};
    list.DeleteAll();
    return result;
}

bool Names(const Definition& definition, const std::string& name)
{
    return definition.tag1 + definition.tag2 == name;
}

// The definition as a description line gives it back: the words fill the first tag first, and one word
// longer than a tag fills the first and then the second.
Definition Written(const Definition& definition)
{
    if (definition.tag1.empty())
        return {definition.type, definition.tag2, ""};
    return definition;
}

// The words of the definition's tags: a name split at the first tag's width is written whole, as
// vek_replay and the controller spell it; a slot without a name, where the channel matches names, as "".
std::string TagWords(const Definition& definition)
{
    if (definition.tag1.size() == kTagWidth && !definition.tag2.empty())
        return " " + definition.tag1 + definition.tag2;
    std::string words;
    for (const std::string& tag : {definition.tag1, definition.tag2})
        if (!tag.empty())
            words += " " + tag;
    if (words.empty() && SlotFoundByTag(definition.type))
        words = " " + std::string(kUnnamedSlotTag);
    return words;
}

// The driver reads the definition from the description and applies its rule again: the slot's name must
// come through both.
bool Keeps(ReplayDecoder& decoder, const Definition& definition, const std::string& name)
{
    return Names(definition, name) && Names(AfterTagRule(decoder, Written(definition)), name);
}

// The navigation type whose value the slot holds: the one the decoder type's tag rule gives this name
// (the rule names the quantity: "0" is the heading of an inertial system), else the quantity its name
// says, else Generic; each only when the rule leaves the slot's name as it is.
Definition NavigationDefinition(ReplayDecoder& decoder, const std::string& name)
{
    for (int32_t type = 1; type <= 113; ++type)
    {
        sObsDef probe{};
        probe.type = type;
        if (!IsNavObs(&probe))
            continue;
        const Definition named = AfterTagRule(decoder, {type, "", ""});
        // The rule's own name, or a quantity word behind a source number ("27HEADING"); a bare number
        // ending another ("24000" ends with the inertial heading's "0") names nothing.
        const std::string given = named.tag1 + named.tag2;
        const bool word = std::any_of(given.begin(), given.end(),
                                      [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (given.empty() || !(given == name || (word && name.ends_with(given))))
            continue;
        const std::string prefix = name.substr(0, name.size() - given.size());
        for (const Definition& candidate : {Definition{type, prefix, named.tag2}, Tagged(type, name)})
        {
            if (candidate.tag1.size() > kTagWidth || candidate.tag2.size() > kTagWidth)
                continue;
            const Definition ruled = AfterTagRule(decoder, candidate);
            if (Keeps(decoder, ruled, name))
                return ruled;
        }
    }
    if (const int type = NamedNavigationType(name); type != 0)
        if (const Definition ruled = AfterTagRule(decoder, Tagged(type, name)); Keeps(decoder, ruled, name))
            return ruled;
    return AfterTagRule(decoder, Tagged(kGeneric, name));
}

// The raw-data observation type of a catalogue class.
int32_t RawType(int rawClass)
{
    switch (rawClass)
    {
    case 2:
        return 98;
    case 3:
        return 96;
    case 8:
        return 112;
    default:
        return 63;
    }
}

struct SlotLines
{
    std::string comment;
    std::vector<Definition> definitions;
    // The name the definitions must keep through the tag rule; none where the channel takes any.
    bool matchesName = true;
};

SlotLines LinesOf(ReplayDecoder& decoder, const DecoderSlot& slot)
{
    const std::string quoted = "\"" + slot.name + "\"";
    auto three = [&](int32_t first)
    {
        std::vector<Definition> definitions;
        for (int32_t type = first; type < first + 3; ++type)
            definitions.push_back(AfterTagRule(decoder, Tagged(type, slot.name)));
        return definitions;
    };
    switch (slot.kind)
    {
    case Kind::Position:
    {
        // A height observation of a position the capture never gave one would take no record.
        if (!slot.heightless)
            return {"position " + quoted + ": latitude, longitude, height", three(30)};
        std::vector<Definition> both = three(30);
        both.pop_back();
        return {"position " + quoted + ": latitude, longitude (the capture gives it no height)", both};
    }
    case Kind::Navigation:
    {
        const Definition definition = NavigationDefinition(decoder, slot.name);
        const std::string what =
            definition.type == kGeneric ? "a value of its own" : "type " + std::to_string(definition.type);
        return {"navigation " + quoted + ": " + what, {definition}};
    }
    case Kind::Motion:
        return {"motion " + quoted + ": pitch, roll, heave", three(46)};
    case Kind::Usbl:
        return {"USBL transponder " + quoted + ": dX, dY, dZ", three(43)};
    case Kind::Multibeam:
        return {"multibeam head " + quoted, {Tagged(54, slot.name)}};
    case Kind::Sidescan:
        return {"side-scan", {{74, "", ""}}, false};
    case Kind::Timetag:
        return {"the sensor's own time", {{110, "", ""}}, false};
    case Kind::Raw:
        return {"raw data of class " + std::to_string(slot.rawClass) + ", whatever its source",
                {{RawType(slot.rawClass), "", ""}},
                false};
    case Kind::Singlebeam:
        return {"single-beam channel " + quoted, {Tagged(50, slot.name)}};
    case Kind::Adcp:
        return {"ADCP " + quoted + ": the ensemble's cells", {Tagged(113, slot.name)}};
    case Kind::RawSamples:
        return {"echo-sounder samples of channel " + quoted, {Tagged(90, slot.name)}};
    case Kind::Targets:
        return {"tracked targets", {{78, "", ""}}, false};
    }
    return {};
}

// A name the description's words cannot carry.
bool Expressible(const std::string& name)
{
    return name.size() <= 2 * kTagWidth && name != kUnnamedSlotTag &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '#' || std::isspace(static_cast<unsigned char>(c)); });
}

// The output buffer's name (at most 15 characters): a longer keyword keeps its last word, which tells
// the models of one maker apart, behind as much of its front as fits.
std::string OutputName(const std::string& keyword)
{
    constexpr size_t kWidth = 15;
    const size_t last = keyword.rfind('_');
    if (keyword.size() <= kWidth || last == std::string::npos || keyword.size() - last >= kWidth)
        return keyword.substr(0, kWidth);
    std::string front = keyword.substr(0, kWidth - (keyword.size() - last));
    while (!front.empty() && front.back() == '_')
        front.pop_back();
    return front + keyword.substr(last);
}
} // namespace

void CollectSlots(const DecoderInterfaces& in, std::vector<DecoderSlot>& slots, bool updatedOnly)
{
    // Every slot, or those the last message updated.
    const auto take = [&](bool updated) { return !updatedOnly || updated; };
    if (in.position)
        for (int i = 0; i < in.position->GetPosObsCount(); ++i)
            if (take(in.position->IsPosObsUpdated(i)))
                Add(slots, Kind::Position, in.position->GetPosObsName(i), 0, !in.position->HasHeight(i));
    if (in.navigation)
        for (int i = 0; i < in.navigation->GetNavObsCount(); ++i)
            if (take(in.navigation->IsNavObsUpdated(i)))
                Add(slots, Kind::Navigation, in.navigation->GetNavObsName(i));
    if (in.motion)
        for (int i = 0; i < in.motion->GetVruObsCount(); ++i)
            if (take(in.motion->IsVruObsUpdated(i)))
                Add(slots, Kind::Motion, in.motion->GetVruObsName(i));
    if (in.usbl)
        for (int i = 0; i < in.usbl->GetUsblTargetCount(); ++i)
            if (take(in.usbl->IsUsblTargetUpdated(i)))
                Add(slots, Kind::Usbl, in.usbl->GetUsblTargetName(i));
    if (in.multibeam)
        for (int i = 0; i < in.multibeam->GetMultibeamSystemCount(); ++i)
            if (take(in.multibeam->IsMultibeamUpdated(i)))
                Add(slots, Kind::Multibeam, in.multibeam->GetMultibeamSystemName(i));
    if (in.profiler)
        Add(slots, Kind::Multibeam, in.profiler->GetProfilerName());
    if (in.sidescan)
        Add(slots, Kind::Sidescan, CString());
    if (in.timetag && in.timetag->GetTimeTagCount() > 0 && take(in.timetag->IsTimeTagValid(0)))
        Add(slots, Kind::Timetag, CString());
    if (in.raw)
        for (int i = 0; i < in.raw->GetRawDataCount(); ++i)
            if (take(in.raw->IsRawDataUpdated(i)))
                Add(slots, Kind::Raw, CString(), in.raw->GetRawDataClass(i));
    if (in.singlebeam)
        for (int i = 0; i < in.singlebeam->GetChannelCount(); ++i)
            if (take(in.singlebeam->HasData(i)))
                Add(slots, Kind::Singlebeam, in.singlebeam->GetChannelName(i));
    if (in.adcp)
        for (int i = 0; i < in.adcp->GetAdcpCount(); ++i)
            if (take(in.adcp->IsAdcpUpdated(i)))
                Add(slots, Kind::Adcp, in.adcp->GetAdcpName(i));
    if (in.rawSamples)
        for (int i = 0; i < in.rawSamples->GetRawSampleChannelCount(); ++i)
            if (take(in.rawSamples->IsRawSampleUpdated(i)))
                Add(slots, Kind::RawSamples, in.rawSamples->GetRawSampleChannelName(i));
    if (in.targets && take(in.targets->GetTargetObsCount() > 0))
        Add(slots, Kind::Targets, CString());
}

std::vector<DecoderSlot> DecoderSlots(ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams)
{
    std::vector<DecoderSlot> slots;
    std::vector<DecoderSlot> filled;
    CollectSlots(decoder.Interfaces(), slots, false);
    for (const TimedDatagram& datagram : datagrams)
    {
        try
        {
            decoder.Feed(datagram, false,
                         [&]
                         {
                             const DecoderInterfaces in = decoder.Interfaces();
                             CollectSlots(in, slots, false);
                             CollectSlots(in, filled, true);
                         });
        }
        catch (const std::exception&)
        {
            decoder.Reset();
        }
    }
    // Of a kind the capture fills, the slots it fills: a slot the decoder holds before any data (a
    // transponder "0", a head "" that the sensor's own names replace) would stay empty. A kind it fills
    // nothing of keeps every slot: the sensor sends that kind in messages the capture lacks.
    std::erase_if(slots,
                  [&](const DecoderSlot& slot)
                  {
                      const bool kindFilled =
                          std::any_of(filled.begin(), filled.end(),
                                      [&](const DecoderSlot& f) { return f.kind == slot.kind; });
                      return kindFilled && std::find(filled.begin(), filled.end(), slot) == filled.end();
                  });
    for (DecoderSlot& slot : slots)
        if (const auto found = std::find(filled.begin(), filled.end(), slot); found != filled.end())
            slot.heightless = found->heightless;
    // The driver hands the interfaces over in this order; a slot first seen late keeps its interface's place.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const DecoderSlot& a, const DecoderSlot& b) { return a.kind < b.kind; });
    return slots;
}

std::string DescriptionText(std::string_view keyword, ReplayDecoder& decoder,
                            const std::vector<DecoderSlot>& slots,
                            const std::vector<ReplayObservation>& given)
{
    const std::string name(keyword);
    std::string text =
        "# vek_controller description of a " + name +
        " sensor, written by vek_replay --describe.\n"
        "# Set system.port to the UDP port the sensor sends to. Delete the observations you do\n"
        "# not need.\n";
    if (const std::string listed = InstalledDocument("observation-types.md"); !listed.empty())
        text += "# Their types are listed in " + listed + ".\n";
    text += "output " + OutputName(name) + "\nsystem.id 1\nsystem.name " + name +
            "\nsystem.port 5602\n"
            "# The sender to accept, checked only with system.source_filter 1 (0.0.0.0: any sender).\n"
            "system.address 0.0.0.0\nsystem.source_filter 0\n";
    text += "# A sensor that sends to a multicast group: the group the driver joins, and the local address\n"
            "# of the interface to join it on (else the system chooses one).\n"
            "# system.group 239.192.0.1 192.168.1.10\n";
    int id = 101;
    int described = 0;
    for (const ReplayObservation& observation : given)
    {
        text += "# given with --observation: the decoder is made from it\nobservation " +
                std::to_string(id++) + " " + std::to_string(observation.type) +
                TagWords({observation.type, observation.tag, ""}) + "\n";
        ++described;
    }
    for (const DecoderSlot& slot : slots)
    {
        const bool givenAlready = std::any_of(given.begin(), given.end(),
                                              [&](const ReplayObservation& o) { return o.tag == slot.name; });
        if (givenAlready)
            continue;
        if (!Expressible(slot.name))
        {
            text += "# the slot \"" + slot.name + "\" has a name no description line can carry\n";
            continue;
        }
        const SlotLines lines = LinesOf(decoder, slot);
        const bool kept = !lines.matchesName ||
                          std::all_of(lines.definitions.begin(), lines.definitions.end(),
                                      [&](const Definition& d) { return Keeps(decoder, d, slot.name); });
        if (!kept)
        {
            text += "# " + lines.comment + ": the driver renames every definition of it\n";
            continue;
        }
        text += "# " + lines.comment + "\n";
        for (const Definition& given : lines.definitions)
        {
            const Definition d = Written(given);
            text += "observation " + std::to_string(id++) + " " + std::to_string(d.type) + TagWords(d) + "\n";
        }
        ++described;
    }
    const Vek::driver::DecoderRow* row =
        Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(keyword));
    if (described == 0 && row && row->stream.poll)
        text += "# " + name +
                " is polled at the addresses its observation lines carry: give each with --observation "
                "TYPE:TAG (46:P1R2); without one the driver polls and fills nothing\n";
    else if (described == 0)
        text += "# the decoder holds no output slot yet: give a capture of the sensor after the keyword\n";
    return text;
}
int32_t NavigationSlotType(ReplayDecoder& decoder, const std::string& name)
{
    return NavigationDefinition(decoder, name).type;
}
} // namespace Vek::tools
