// Which observations a computation definition uses: its entries, their three states and the follow-up
// switches that keep related observations consistent.
#include "database/computations/AdjDefList.h"
#include "database/computations/AdjDefListWalk.h"
#include "database/computations/ObservationGroups.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/lists/TypePredicates.h"
#include "platform/mfc/CException.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace Vek::database;

// Keeps the entries of a definition and switches them between three states, of which 0 means used.
// A switch makes the entry if it is missing, changes its state and, only if the state really
// changed, runs Cascade, which may switch related observations in turn. This condition keeps the
// mutual calls from running on. Walks that switch entries go over a copied list of observations,
// because new entries may be added on the way. Entries hold pointers into the node and observation
// lists and must be relinked when those lists are replaced.
const sObjDef* ObjectOf(const CPtrList* objects, const sNodeDef* node)
{
    if (!objects || !node || node->objectId <= 0)
        return nullptr;
    return FindRecord<sObjDef>(*objects, [&](const sObjDef& d) { return d.objectId == node->objectId; });
}

bool OnObject(const sNodeDef* node, int objectId)
{
    return node && node->objectId == objectId;
}

// DisuseSystem leaves systems of these types alone, and DisuseObject switches off only their
// single observations.
bool IsWholeSystemKept(int systemType)
{
    return systemType == 0 || systemType == 16 || systemType == 41 || systemType == 46;
}

// True only for a real change. Callers run their follow-ups on that answer, so setting the same
// state twice has no further effect; a null entry counts as no change.
bool SetState(sAdjustObs* entry, int state)
{
    if (!entry || entry->state == state)
        return false;
    entry->state = state;
    return true;
}

// The observations of the entries as they stand, so that a walk may switch entries and add new ones.
std::vector<const sObsDef*> EntryObservations(const CPtrList& entries)
{
    std::vector<const sObsDef*> result;
    ForEachRecord<sAdjustObs>(entries,
                              [&](const sAdjustObs& e)
                              {
                                  if (e.observation)
                                      result.push_back(e.observation);
                              });
    return result;
}

std::vector<const sObsDef*> ListObservations(const CObsDefList* observations)
{
    std::vector<const sObsDef*> result;
    if (observations)
        ForEachRecord<sObsDef>(*observations, [&](const sObsDef& o) { result.push_back(&o); });
    return result;
}
} // namespace

// Adds an entry only if there is none; an existing one keeps its state and settings. The result
// tells whether one was added.
bool CAdjustDef::EnsureEntry(const sObsDef& o, const sAdjustObs* pattern)
{
    if (HasEntry(o.id))
        return false;
    sAdjustObs entry = DefaultAdjustObs();
    if (pattern)
    {
        // Copies the pattern's settings but not its state: the new entry starts in state 2 even if
        // the pattern was used.
        std::memcpy(&entry, pattern, kAdjustObsImageSize);
        entry.state = 2;
    }
    else
    {
        entry.valueM = o.floatParameter1;
        entry.timeout = o.timeout;
        entry.extrapolation = 0;
    }
    // Linking follows the copy, so that the entry ends up with this observation and this
    // definition's nodes, whatever the pattern brought along.
    LinkAdjustObs(entry, &o, nodes);
    // The pointer owns the entry until AddEntry has accepted it. If that fails the entry is freed
    // on return.
    auto owned = std::make_unique<sAdjustObs>(entry);
    if (!AddEntry(owned.get()))
        return false;
    owned.release();
    return true;
}

// Still null if the entry could not be added, which SetState accepts.
sAdjustObs* CAdjustDef::EntryFor(const sObsDef& o)
{
    EnsureEntry(o);
    return FindEntry(o.id);
}

void CAdjustDef::UseObservation(const sObsDef& o)
{
    sAdjustObs* entry = EntryFor(o);
    // Nothing more happens for an observation already in use, so calls that come back through
    // Cascade end here.
    if (!SetEntryUsed(entry))
        return;
    RaiseTimeout(entry, 0);
    Cascade(o);
    // Runs after the follow-ups, so that the primary system is judged by the final states.
    SelectPrimarySystem(false);
}

// Switching an observation without an entry creates one, so even disusing can lengthen the list.
void CAdjustDef::SwitchObservation(const sObsDef& o, int state)
{
    if (SetState(EntryFor(o), state))
        Cascade(o);
}

void CAdjustDef::SetObservationState1(const sObsDef& o)
{
    SwitchObservation(o, 1);
}

void CAdjustDef::DisuseObservation(const sObsDef& o)
{
    SwitchObservation(o, 2);
}

bool CAdjustDef::HasEntry(int observationId) const
{
    return observationId > 0 && FindEntry(observationId);
}

bool CAdjustDef::IsUsed(const sObsDef& o) const
{
    return IsUsed(o.id);
}

bool CAdjustDef::IsUsed(int observationId) const
{
    const sAdjustObs* e = observationId > 0 ? FindEntry(observationId) : nullptr;
    return e && e->state == 0;
}

bool CAdjustDef::IsState1(int observationId) const
{
    const sAdjustObs* e = observationId > 0 ? FindEntry(observationId) : nullptr;
    return e && e->state == 1;
}

// False without an entry as well, so an observation that was never entered is not the same as one
// in state 2. UseObjectOffsets and BuildDefaultEntries rely on that difference.
bool CAdjustDef::IsState2(int observationId) const
{
    const sAdjustObs* e = observationId > 0 ? FindEntry(observationId) : nullptr;
    return e && e->state == 2;
}

bool CAdjustDef::SetEntryUsed(sAdjustObs* entry)
{
    return SetState(entry, 0);
}

bool CAdjustDef::SetEntryState1(sAdjustObs* entry)
{
    return SetState(entry, 1);
}

bool CAdjustDef::SetEntryState2(sAdjustObs* entry)
{
    return SetState(entry, 2);
}

void CAdjustDef::RemoveAllEntries()
{
    DeleteRecords<sAdjustObs>(entries);
    UpdateFlags();
}

void CAdjustDef::RemoveEntryAt(POSITION at)
{
    if (!at)
        throw CInvalidArgException();
    // The list holds bare pointers, so the entry has to be deleted before its position goes.
    delete static_cast<sAdjustObs*>(entries.GetAt(at));
    entries.RemoveAt(at);
    UpdateFlags();
}

void CAdjustDef::RemoveEntry(int observationId)
{
    for (POSITION at = entries.GetHeadPosition(); at;)
    {
        // GetNext moves on before the entry is removed, so the current position is kept for
        // RemoveAt. The walk goes on after a match and removes every entry with that id.
        const POSITION here = at;
        auto* e = static_cast<sAdjustObs*>(entries.GetNext(at));
        if (e->observationId == observationId)
        {
            delete e;
            entries.RemoveAt(here);
        }
    }
    UpdateFlags();
}

// Brings related observations in line after a switch. A used observation turns on the offsets of
// the objects at both ends, and a USBL observation within one object is balanced against its
// partner.
void CAdjustDef::Cascade(const sObsDef& first)
{
    for (const sObsDef* o = &first; o;)
    {
        const sNodeDef* from = nodes ? nodes->FindNode(o->fromNode) : nullptr;
        const sNodeDef* to = nodes ? nodes->FindNode(o->toNode) : nullptr;
        // Offset observations are left out, since switching them on comes back here through
        // UseObservation.
        if (objects && nodes && observations && !IsOffsetObs(o) && IsUsed(o->id))
            for (const sNodeDef* node : {from, to})
                if (const sObjDef* object = ObjectOf(objects, node))
                    UseObjectOffsets(*object);
        if (!IsUsblObs(o) || !from || !to || from->objectId != to->objectId || !observations)
            return;
        // The partner has a type number six lower and the same to-node.
        const sObsDef* partner = FindRecord<sObsDef>(
            *observations, [&](const sObsDef& p) { return p.type == o->type - 6 && p.toNode == o->toNode; });
        if (!partner)
            return;
        // With this observation out of use the partner takes over. UseObservation runs the
        // partner's own follow-ups, so nothing is left to do here.
        if (!IsUsed(o->id))
        {
            if (!IsUsed(partner->id))
                UseObservation(*partner);
            return;
        }
        // With this observation in use, a used partner goes to state 1. Only if that changed
        // something does the loop go round again, with the partner as the observation whose
        // follow-ups are due.
        if (!IsUsed(partner->id) || !SetEntryState1(EntryFor(*partner)))
            return;
        o = partner;
    }
}

void CAdjustDef::UseObjectOffsets(const sObjDef& object)
{
    UseObjectOffsets(object, observations, nodes);
}

void CAdjustDef::UseObjectOffsets(const sObjDef& object, const CObsDefList* observationList,
                                  const CNodeDefList* nodeList)
{
    if (!nodeList)
        return;
    // Takes up offsets in state 2 only. One in state 1 stays as it is, and one without an entry is
    // not added.
    for (const sObsDef* o : ListObservations(observationList))
        if (IsOffsetObs(o) && IsState2(o->id) && OnObject(nodeList->FindNode(o->fromNode), object.objectId))
            UseObservation(*o);
}

void CAdjustDef::UpdateHeightFlags()
{
    // Clears both bits before they are worked out again, leaving the others alone: 0x35 becomes
    // 0x05.
    def.flags &= ~0x30u;
    FindRecord<sAdjustObs>(
        entries,
        [&](const sAdjustObs& e)
        {
            if (e.state == 0 && e.observation)
            {
                const sObjDef* object = ObjectOf(objects, e.fromNode);
                if (IsHeightAidingSquatFroudeObs(e.observation))
                    def.flags |= 0x20;
                else if (IsHeightSourceObs(e.observation) && object &&
                         (object->objectType == 0 || object->objectType == 3 || object->objectType == 10))
                    def.flags |= 0x10;
            }
            // Returning true ends the walk early once both bits are set, as further entries could
            // not change them.
            return (def.flags & 0x30) == 0x30;
        });
}

// Makes entries for the observations that connect nodes, are attitude-like or stand alone. Other
// observations get none here, and existing entries are kept.
void CAdjustDef::BuildDefaultEntries(const CObList* patterns)
{
    for (const sObsDef* o : ListObservations(observations))
    {
        if (IsNodeConnecting(*o))
            EnsureEntry(*o);
        else if (IsAttitudeLikeObs(*o))
        {
            const sAdjustObs* pattern = nullptr;
            if (patterns)
                FindDefinition(*patterns,
                               [&](const CAdjustDef& d) { return (pattern = d.FindEntry(o->id)); });
            EnsureEntry(*o, pattern);
            // An attitude-like observation ends up disused unless it is of type 51 and a
            // node-connecting observation of its system is in use.
            if (o->type != 51 || !UsesSystem(o->systemId, 0, true))
                DisuseObservation(*o);
        }
        else if (IsStandAloneObs(*o))
            EnsureEntry(*o);
        if (ComponentCount(o->type) == 0 || !IsState2(o->id))
            continue;
        // Components have consecutive ids beginning with the observation's own. With id 40 and a
        // count of 3 this puts 40, 41 and 42 in state 2, adding entries where needed.
        for (int k = 0; k < ComponentCount(o->type); ++k)
        {
            const sObsDef* component = observations->FindObservation(o->id + k);
            if (component && SetEntryState2(EntryFor(*component)))
                Cascade(*component);
        }
    }
}

void CAdjustDef::DisuseObject(const sObjDef& object)
{
    if (!nodes || !systems)
        return;
    // The copied list matters here, because DisuseSystem switches further entries during the walk.
    for (const sObsDef* o : EntryObservations(entries))
    {
        const sSysDef* system = systems->FindSystem(o->systemId);
        if (!system || !IsNodeConnecting(*o))
            continue;
        // An object at the from-node takes the whole system out of use, unless its type is kept.
        // At the to-node only the one observation goes, and the system's other observations stay.
        if (OnObject(nodes->FindNode(o->fromNode), object.objectId))
        {
            DisuseObservation(*o);
            if (!IsWholeSystemKept(system->systemType))
                DisuseSystem(*system);
        }
        else if (OnObject(nodes->FindNode(o->toNode), object.objectId))
            DisuseObservation(*o);
    }
    UpdateFlags();
}

void CAdjustDef::DisuseSystem(const sSysDef& system)
{
    if (IsWholeSystemKept(system.systemType))
        return;
    for (const sObsDef* o : EntryObservations(entries))
        if (o->systemId == system.systemId)
            DisuseObservation(*o);
    UpdateFlags();
    // For type 2 systems the follow-ups run once more over the whole observation list, including
    // other systems and observations without an entry.
    if (system.systemType == 2)
        for (const sObsDef* o : ListObservations(observations))
            Cascade(*o);
}

void CAdjustDef::UseSystem(const sSysDef& system, const CHdrList* links, bool checkHeight)
{
    const int s = system.systemId;
    // Read once before the loop, because the switches below change which height observations are
    // in use and so would change the mode halfway.
    const int mode = GetHeightMode(s);
    const auto objectOf = [&](int nodeId)
    {
        const sNodeDef* node = nodes ? nodes->FindNode(nodeId) : nullptr;
        return node ? node->objectId : 0;
    };
    for (const sObsDef* o : ListObservations(observations))
    {
        if (o->systemId != s)
            continue;
        bool use = IsUsableObs(*o);
        // Type 32 is taken in mode 0 and type 40 in every other mode. A system with no height in
        // use has mode -1, so it gets type 40 and not type 32. With checkHeight, neither is used
        // if the object already gets a height without this system.
        if (use && o->type == 32)
            use = !(checkHeight && GetsHeightInfo(objectOf(o->fromNode), links, objects, nodes, 0, s)) &&
                  mode == 0;
        else if (use && o->type == 40)
            use = !(checkHeight && GetsHeightInfo(objectOf(o->fromNode), links, objects, nodes, 0, s)) &&
                  mode != 0;
        else if (use && o->type == 45 && objectOf(o->fromNode) != objectOf(o->toNode))
            use = !(checkHeight && HasHeightInfo(objectOf(o->toNode), nodes, s)) && mode == 0;
        if (use)
            UseObservation(*o);
        else
            DisuseObservation(*o);
    }
}

// Gives 1 for height aiding, 0 for a height source and -1 for neither. Aiding wins if both are in
// use.
int CAdjustDef::GetHeightMode(int systemId) const
{
    if (UsesHeightAiding(systemId))
        return 1;
    return UsesHeightSource(systemId) ? 0 : -1;
}

// Choice 0 uses type 32 and choice 1 type 40, switching off the other; any other choice switches
// off both. Only observations that already have an entry are touched.
void CAdjustDef::SetHeightSource(int systemId, int choice)
{
    if (!UsesSystem(systemId, 0, true))
        return;
    for (const sObsDef* o : EntryObservations(entries))
    {
        if (o->systemId != systemId || (o->type != 32 && o->type != 40))
            continue;
        if ((o->type == 32 && choice == 0) || (o->type == 40 && choice == 1))
            UseObservation(*o);
        else
            DisuseObservation(*o);
    }
}

void CAdjustDef::SelectPrimarySystem(bool any)
{
    if (!systems)
        return;
    // A primary system that is still listed and in use stays, even if an earlier one in the list
    // would qualify.
    if (systems->FindSystem(def.primarySystemId) && UsesSystem(def.primarySystemId, 0, true))
        return;
    const sSysDef* chosen = FindRecord<sSysDef>(
        *systems, [&](const sSysDef& s)
        { return (any || IsPositioningSystemDef(&s)) && UsesSystem(s.systemId, 0, true); });
    // Without a candidate the old id remains.
    if (chosen)
        def.primarySystemId = chosen->systemId;
}

// An observation can connect nodes by its own type, because its from-node lies on an object of
// type 13, or because its system has a type from 37 to 39. The last two need the lists and do not
// apply without them.
bool CAdjustDef::IsNodeConnecting(const sObsDef& o) const
{
    if (IsNodeConnectingObs(o))
        return true;
    const sNodeDef* from = nodes ? nodes->FindNode(o.fromNode) : nullptr;
    const sObjDef* object = ObjectOf(objects, from);
    if (object && object->objectType == 13)
        return true;
    const sSysDef* system = systems ? systems->FindSystem(o.systemId) : nullptr;
    return system && system->systemType >= 37 && system->systemType <= 39;
}

// Turns the stored ids back into pointers, the reverse of EntriesToIds. A missing node only leaves
// a null pointer, but an entry without its observation is deleted, so a null observation list
// empties the definition.
void CAdjustDef::RelinkEntries(const CNodeDefList* nodeList, const CObsDefList* observationList)
{
    for (POSITION at = entries.GetHeadPosition(); at;)
    {
        const POSITION here = at;
        auto* e = static_cast<sAdjustObs*>(entries.GetNext(at));
        e->observation = observationList ? observationList->FindObservation(e->observationId) : nullptr;
        e->fromNode = nodeList ? nodeList->FindNode(e->fromNodeId) : nullptr;
        e->toNode = nodeList ? nodeList->FindNode(e->toNodeId) : nullptr;
        if (!e->observation)
        {
            delete e;
            entries.RemoveAt(here);
        }
    }
}

// Links through the observation found instead of the node ids stored in the entry, for use when
// those ids need not be relied on. Entries whose observation is gone are deleted here too.
void CAdjustDef::RelinkEntriesByObservation(const CNodeDefList* nodeList, const CObsDefList* observationList)
{
    for (POSITION at = entries.GetHeadPosition(); at;)
    {
        const POSITION here = at;
        auto* e = static_cast<sAdjustObs*>(entries.GetNext(at));
        const sObsDef* o = observationList ? observationList->FindObservation(e->observationId) : nullptr;
        if (o)
            LinkAdjustObs(*e, o, nodeList);
        else
        {
            delete e;
            entries.RemoveAt(here);
        }
    }
}

void CAdjustDef::EntriesToIds()
{
    // A null pointer or an id that is not positive is stored as 0, which RelinkEntries looks up
    // like any other id.
    const auto idOf = [](const auto* linked) { return linked && linked->id > 0 ? linked->id : 0; };
    ForEachRecord<sAdjustObs>(entries,
                              [&](sAdjustObs& e)
                              {
                                  // The ids must be taken before the pointers are cleared below.
                                  // From then on queries that need an observation find nothing
                                  // until the entries are linked again.
                                  e.observationId = idOf(e.observation);
                                  e.fromNodeId = idOf(e.fromNode);
                                  e.toNodeId = idOf(e.toNode);
                                  e.observation = nullptr;
                                  e.fromNode = nullptr;
                                  e.toNode = nullptr;
                              });
}
