// A ready vek_controller description for one decoder type: an observation definition for every output slot
// the decoder fills, typed so that the driver's channels take each value into the output buffer.
#pragma once

#include "tools/replay/Capture.h"
#include "tools/replay/ObservationPrinter.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vek::tools
{
class ReplayDecoder;
struct ReplayObservation;

// One output slot of a decoder: the interface that serves it and the name the channels match.
struct DecoderSlot
{
    enum class Kind
    {
        Position,
        Navigation,
        Motion,
        Usbl,
        Multibeam,
        Sidescan,
        Timetag,
        Raw,
        Singlebeam,
        Adcp,
        RawSamples,
        Targets,
    };
    Kind kind;
    std::string name;
    // The catalogue class of a raw-data slot; 0 for the others.
    int rawClass = 0;
    // A position slot that every message of the capture that updated it left without a height.
    bool heightless = false;
    // The same slot, whatever was seen of its height.
    bool operator==(const DecoderSlot& other) const
    {
        return kind == other.kind && name == other.name && rawClass == other.rawClass;
    }
};

// Adds the slots the interfaces hold now (with updatedOnly, those the last message updated) that are not
// yet in slots, in the order the driver hands them to its channels.
void CollectSlots(const DecoderInterfaces& interfaces, std::vector<DecoderSlot>& slots, bool updatedOnly);

// The slots of the decoder as it stands and after each message of the datagrams (some decoders name
// their slots after what the sensor sends: a transponder's or a sonar head's number); of a kind the
// datagrams update, only the slots they update. A datagram the decoder fails on resets it, as the driver
// does.
std::vector<DecoderSlot> DecoderSlots(ReplayDecoder& decoder, const std::vector<TimedDatagram>& datagrams);

// The observation type of the navigation slot's values, as the description writes it: the type the decoder
// type's tag rule gives the name, else the one the name says, else the generic value.
int32_t NavigationSlotType(ReplayDecoder& decoder, const std::string& name);

// The description text: output buffer, system, the observations the decoder was made from (a polled
// sensor's addresses) and one observation line (or three, for the coordinates of a position and the
// attitude of a motion slot) for every other slot, with comments that say what to change. A slot whose
// name no description line can carry (a blank or '#' in it, longer than two tags) is named in a comment
// instead.
std::string DescriptionText(std::string_view keyword, ReplayDecoder& decoder,
                            const std::vector<DecoderSlot>& slots,
                            const std::vector<ReplayObservation>& given);
} // namespace Vek::tools
