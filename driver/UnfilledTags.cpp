#include "driver/UnfilledTags.h"

#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <algorithm>
#include <functional>

namespace Vek::driver
{
namespace
{
// The names of count slots; empty when the decoder names none yet.
std::vector<std::string> Names(int count, const std::function<CString(int)>& name)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(name(i).GetString());
    return names;
}

bool Fills(const std::vector<std::string>& names, const std::string& slot)
{
    return std::find(names.begin(), names.end(), slot) != names.end();
}
} // namespace

void NoteKindsHandedOver(const DecoderSlotNames& decoder, SlotKindsHandedOver& kinds)
{
    kinds.position = kinds.position || (decoder.position && decoder.position->NextUpdatedPosObs(0) >= 0);
    kinds.navigation =
        kinds.navigation || (decoder.navigation && decoder.navigation->NextUpdatedNavObs(0) >= 0);
    kinds.motion = kinds.motion || (decoder.motion && decoder.motion->NextUpdatedVruObs(0) >= 0);
}

std::vector<UnfilledTag> FindUnfilledTags(const CObsDefList& definitions, const CSysDefList& systems,
                                          const DecoderSlotNames& decoder, const SlotKindsHandedOver& kinds)
{
    std::vector<std::string> positions;
    if (decoder.position && !decoder.position->UsesNameLookup())
        positions = Names(decoder.position->GetPosObsCount(),
                          [&](int i) { return decoder.position->GetPosObsName(i); });
    std::vector<std::string> navigation;
    if (decoder.navigation && !decoder.navigation->UsesNameLookup())
        navigation = Names(decoder.navigation->GetNavObsCount(),
                           [&](int i) { return decoder.navigation->GetNavObsName(i); });
    std::vector<std::string> motion;
    if (decoder.motion)
        motion =
            Names(decoder.motion->GetVruObsCount(), [&](int i) { return decoder.motion->GetVruObsName(i); });

    std::vector<UnfilledTag> unfilled;
    for (POSITION at = definitions.GetHeadPosition(); at != nullptr;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(at));
        // An empty tag names the slot without a name, which a decoder may lack like any other name.
        const std::string slot = Vek::driverfw::SlotId(*definition).GetString();
        UnfilledTag found;
        found.id = definition->id;
        found.type = definition->type;
        found.tag = slot;
        int index = -1;
        if (decoder.position && IsPositionObs(definition))
        {
            // A system whose slot flag is 0 takes its positions from the sensor's one slot, whatever the tag.
            const sSysDef* system = systems.FindSystem(definition->systemId);
            if ((system && system->parameter48 == 0) ||
                (decoder.position->UsesNameLookup() ? decoder.position->FindPosObs(slot.c_str(), index)
                                                    : Fills(positions, slot)))
                continue;
            found.kind = "position";
            found.judged = kinds.position && (decoder.position->UsesNameLookup() || !positions.empty());
        }
        else if (decoder.navigation && IsNavObs(definition))
        {
            if (decoder.navigation->UsesNameLookup() ? decoder.navigation->FindNavObs(slot.c_str(), index)
                                                     : Fills(navigation, slot))
                continue;
            found.kind = "navigation value";
            found.judged = kinds.navigation && (decoder.navigation->UsesNameLookup() || !navigation.empty());
        }
        else if (decoder.motion && IsPitchRollHeaveObs(definition))
        {
            if (Fills(motion, slot))
                continue;
            found.kind = "motion";
            found.judged = kinds.motion && !motion.empty();
        }
        else
        {
            continue;
        }
        unfilled.push_back(std::move(found));
    }
    return unfilled;
}
} // namespace Vek::driver
