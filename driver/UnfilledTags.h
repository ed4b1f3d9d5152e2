// The observation definitions whose tag names no slot of the decoder, for the warning a misspelt tag or
// one the keyword never fills deserves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CObsDefList;
class CSysDefList;
class INavObsDecoder;
class IPosObsDecoder;
class IVruObsDecoder;

namespace Vek::driver
{
// The slots of the decoder's position, navigation and motion interfaces (null for those it has not).
struct DecoderSlotNames
{
    IPosObsDecoder* position = nullptr;
    INavObsDecoder* navigation = nullptr;
    IVruObsDecoder* motion = nullptr;
};

// The kinds of slot the decoder updated in any message handed over since the driver started: a tag is
// judged only against a kind the decoder handed messages of, so that a run that received nothing (a busy
// port, a silent sensor) warns of no tag.
struct SlotKindsHandedOver
{
    bool position = false;
    bool navigation = false;
    bool motion = false;

    bool operator==(const SlotKindsHandedOver&) const = default;
};

// Adds the kinds of slot the message the decoder holds now updated.
void NoteKindsHandedOver(const DecoderSlotNames& decoder, SlotKindsHandedOver& kinds);

struct UnfilledTag
{
    int32_t id = 0;
    int32_t type = 0;
    std::string tag;
    // "position", "navigation value" or "motion".
    const char* kind = "";
    // False while the decoder names no slot of the kind (it names them after what the sensor sends), and
    // while it handed over no message of the kind.
    bool judged = false;
};

// The definitions, in list order, that the channels would take from a slot the decoder does not have; a
// definition without a tag, which a channel matches to the sensor's unnamed slot, is never among them.
std::vector<UnfilledTag> FindUnfilledTags(const CObsDefList& definitions, const CSysDefList& systems,
                                          const DecoderSlotNames& decoder, const SlotKindsHandedOver& kinds);

// What FindUnfilledTags judged the tags by that the decoder may change while it runs: the names of its slots
// and, of an interface that looks names up, which of the definitions' tags it finds. The tags need judging
// again only when that changed; telling so costs a read of the names, far less than judging every tag.
class SlotNamesSeen
{
public:
    // What the decoder names now, for the definitions.
    void Take(const CObsDefList& definitions, const DecoderSlotNames& decoder);
    // Whether the decoder names its slots otherwise than when they were last taken.
    bool Changed(const DecoderSlotNames& decoder);

private:
    // Of one interface: its slots' names, or the tags it was asked to look up and whether it found each.
    struct Seen
    {
        const void* decoder = nullptr;
        bool lookup = false;
        std::vector<std::string> names;
        std::vector<std::string> tags;
        std::vector<bool> found;
    };

    bool m_taken = false;
    Seen m_position;
    Seen m_navigation;
    Seen m_motion;
};
} // namespace Vek::driver
