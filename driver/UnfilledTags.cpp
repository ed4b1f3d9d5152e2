/*
 * Finds the observation definitions whose tag matches no slot of the decoder, and notices when
 * that answer may have changed. FindUnfilledTags compares each tag with the slot names, or asks
 * the decoder where it looks names up itself. NoteKindsHandedOver collects which kinds of data
 * have arrived, and this decides whether a finding is already marked as judged. SlotNamesSeen
 * keeps a snapshot of the names or lookup results: Take records it, and Changed compares it with
 * the decoder's present state.
 */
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
    // A count of zero or less gives an empty list, which FindUnfilledTags reads as names not known
    // yet.
    for (int i = 0; i < count; ++i)
        names.emplace_back(name(i).GetString());
    return names;
}

bool Fills(const std::vector<std::string>& names, const std::string& slot)
{
    // The comparison is exact, so a tag that differs only in case does not fill the slot.
    return std::find(names.begin(), names.end(), slot) != names.end();
}

// Whether the names of count slots are those held, without a copy of any.
template <class Name> bool SameNames(const std::vector<std::string>& held, int count, Name name)
{
    // A negative count is taken as 0, as Names does; cast directly to size_t it would become a
    // huge number and never match an empty list.
    if (static_cast<size_t>(std::max(count, 0)) != held.size())
        return false;
    for (int i = 0; i < count; ++i)
        if (held[static_cast<size_t>(i)] != name(i).str())
            return false;
    return true;
}

// Repeats the lookup for each recorded tag. The two vectors run in parallel, found[i] being the
// earlier answer for tags[i].
template <class Found>
bool SameFound(const std::vector<std::string>& tags, const std::vector<bool>& found, Found find)
{
    for (size_t i = 0; i < tags.size(); ++i)
        if (find(tags[i].c_str()) != found[i])
            return false;
    return true;
}

// Builds the tags with SlotId, as FindUnfilledTags does, so the snapshot asks about the same slot
// names as the search. List order and duplicates are kept.
template <class Predicate> std::vector<std::string> TagsOf(const CObsDefList& definitions, Predicate kind)
{
    std::vector<std::string> tags;
    for (POSITION at = definitions.GetHeadPosition(); at != nullptr;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(at));
        if (kind(definition))
            tags.emplace_back(Vek::driverfw::SlotId(*definition).GetString());
    }
    return tags;
}
} // namespace

void NoteKindsHandedOver(const DecoderSlotNames& decoder, SlotKindsHandedOver& kinds)
{
    // Each flag only ever goes from false to true here, so calls after successive messages add up.
    // Once it is set, the decoder is no longer asked; an index of 0 or more counts as an updated
    // slot.
    kinds.position = kinds.position || (decoder.position && decoder.position->NextUpdatedPosObs(0) >= 0);
    kinds.navigation =
        kinds.navigation || (decoder.navigation && decoder.navigation->NextUpdatedNavObs(0) >= 0);
    kinds.motion = kinds.motion || (decoder.motion && decoder.motion->NextUpdatedVruObs(0) >= 0);
}

std::vector<UnfilledTag> FindUnfilledTags(const CObsDefList& definitions, const CSysDefList& systems,
                                          const DecoderSlotNames& decoder, const SlotKindsHandedOver& kinds)
{
    std::vector<std::string> positions;
    // The names are collected once, before the walk through the definitions. A decoder with its
    // own lookup leaves the list empty and is asked for each tag instead.
    if (decoder.position && !decoder.position->UsesNameLookup())
        positions = Names(decoder.position->GetPosObsCount(),
                          [&](int i) { return decoder.position->GetPosObsName(i); });
    std::vector<std::string> navigation;
    if (decoder.navigation && !decoder.navigation->UsesNameLookup())
        navigation = Names(decoder.navigation->GetNavObsCount(),
                           [&](int i) { return decoder.navigation->GetNavObsName(i); });
    std::vector<std::string> motion;
    // Motion has no lookup variant in this code, so it is compared by its list of names alone.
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
        // Receives the slot index from the lookup calls, whose return value is all that counts
        // here.
        int index = -1;
        // The first branch that fits decides the kind. A kind whose interface the decoder lacks is
        // passed over, so such a definition is not reported under that kind.
        if (decoder.position && IsPositionObs(definition))
        {
            // A system whose slot flag is 0 takes its positions from the sensor's one slot, whatever the tag.
            const sSysDef* system = systems.FindSystem(definition->systemId);
            // An unknown system gets no exemption: its tag has to match a slot like any other.
            if ((system && system->parameter48 == 0) ||
                (decoder.position->UsesNameLookup() ? decoder.position->FindPosObs(slot.c_str(), index)
                                                    : Fills(positions, slot)))
                continue;
            found.kind = "position";
            // A finding is judged only once positions have been handed over and the decoder can
            // name its slots. Before the first position the tag is still reported, but with judged
            // false, since the missing name may yet appear.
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
            // With no names known yet nothing matches, so every motion tag is reported, and the
            // empty list keeps judged false.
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

void SlotNamesSeen::Take(const CObsDefList& definitions, const DecoderSlotNames& decoder)
{
    // Resetting first drops the previous decoder's names and answers, also when the new one does
    // not offer this interface.
    m_position = {};
    if (IPosObsDecoder* position = decoder.position)
    {
        m_position.decoder = position;
        m_position.lookup = position->UsesNameLookup();
        if (m_position.lookup)
        {
            // Only a lookup decoder needs the tags recorded, because it has no list to compare;
            // its answers for these tags stand in for the names.
            m_position.tags = TagsOf(definitions, [](const sObsDef* d) { return IsPositionObs(d) != FALSE; });
            for (const std::string& tag : m_position.tags)
            {
                int index = -1;
                // One answer is added per tag, in the order of the tags, which SameFound relies
                // on.
                m_position.found.push_back(position->FindPosObs(tag.c_str(), index));
            }
        }
        else
        {
            m_position.names =
                Names(position->GetPosObsCount(), [&](int i) { return position->GetPosObsName(i); });
        }
    }
    // Navigation is recorded independently of positions, so one decoder may use a lookup for one
    // kind and a list for the other.
    m_navigation = {};
    if (INavObsDecoder* navigation = decoder.navigation)
    {
        m_navigation.decoder = navigation;
        m_navigation.lookup = navigation->UsesNameLookup();
        if (m_navigation.lookup)
        {
            m_navigation.tags = TagsOf(definitions, [](const sObsDef* d) { return IsNavObs(d) != FALSE; });
            for (const std::string& tag : m_navigation.tags)
            {
                int index = -1;
                m_navigation.found.push_back(navigation->FindNavObs(tag.c_str(), index));
            }
        }
        else
        {
            m_navigation.names =
                Names(navigation->GetNavObsCount(), [&](int i) { return navigation->GetNavObsName(i); });
        }
    }
    m_motion = {};
    if (IVruObsDecoder* motion = decoder.motion)
    {
        m_motion.decoder = motion;
        m_motion.names = Names(motion->GetVruObsCount(), [&](int i) { return motion->GetVruObsName(i); });
    }
    // Until this is set, Changed reports a change whatever the decoder, so the first check leads
    // to a first snapshot.
    m_taken = true;
}

// Works on the tags recorded by the last Take and does not see the definitions, so after a change
// to the definitions Take has to run again. It updates nothing itself: without a new Take the same
// difference is reported each time.
bool SlotNamesSeen::Changed(const DecoderSlotNames& decoder)
{
    // The recorded pointers are only compared, never followed, so the decoder they came from may
    // be gone by now. Past this test each interface is the recorded one or null in both.
    if (!m_taken || m_position.decoder != decoder.position || m_navigation.decoder != decoder.navigation ||
        m_motion.decoder != decoder.motion)
        return true;
    if (IPosObsDecoder* position = decoder.position)
    {
        // After a switch between lookup and list the snapshot holds the wrong sort of data to
        // compare, so this already counts as a change.
        if (position->UsesNameLookup() != m_position.lookup)
            return true;
        const bool same = m_position.lookup ? SameFound(m_position.tags, m_position.found,
                                                        [&](const char* tag)
                                                        {
                                                            int index = -1;
                                                            return position->FindPosObs(tag, index);
                                                        })
                                            : SameNames(m_position.names, position->GetPosObsCount(),
                                                        [&](int i) { return position->GetPosObsName(i); });
        if (!same)
            return true;
    }
    if (INavObsDecoder* navigation = decoder.navigation)
    {
        if (navigation->UsesNameLookup() != m_navigation.lookup)
            return true;
        // As for positions: either the answers for the recorded tags are asked again, or count and
        // names are compared in order, so the same names in another order count as changed.
        const bool same = m_navigation.lookup
                              ? SameFound(m_navigation.tags, m_navigation.found,
                                          [&](const char* tag)
                                          {
                                              int index = -1;
                                              return navigation->FindNavObs(tag, index);
                                          })
                              : SameNames(m_navigation.names, navigation->GetNavObsCount(),
                                          [&](int i) { return navigation->GetNavObsName(i); });
        if (!same)
            return true;
    }
    // Positions and navigation were found unchanged by now, so motion alone decides the result.
    if (IVruObsDecoder* motion = decoder.motion)
        return !SameNames(m_motion.names, motion->GetVruObsCount(),
                          [&](int i) { return motion->GetVruObsName(i); });
    return false;
}
} // namespace Vek::driver
