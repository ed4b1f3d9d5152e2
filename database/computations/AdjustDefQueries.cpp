// What a computation definition's entries say about systems, nodes and heights.
#include "database/computations/AdjustDef.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDef.h"
#include "database/lists/SysDef.h"
#include "database/lists/TypePredicates.h"

namespace
{
using namespace Vek::database;

// Answers questions about a definition by scanning its entries up to the first match, without
// changing anything. Most queries go through FindLinkedEntry, which passes over entries that have
// no observation. The queries named Uses look at state 0, except the one that is given a state,
// while the HasEntry queries accept any state. Object tests read the node pointers stored in the
// entry and node tests the ids in the observation, so entries must be linked before these answers
// mean anything.
bool HasNode(const sAdjustObs& e, int nodeId)
{
    return nodeId > 0 && (e.observation->fromNode == nodeId || e.observation->toNode == nodeId);
}

bool OnObject(const sNodeDef* node, int objectId)
{
    return node && node->objectId == objectId;
}

// The first entry with an observation for which match(entry, observation) holds, or null.
template <class Match> const sAdjustObs* FindLinkedEntry(const CPtrList& entries, Match match)
{
    // Checking the observation here lets the match functions, HasNode among them, use it without a
    // test of their own.
    return FindRecord<sAdjustObs>(entries, [&](const sAdjustObs& e)
                                  { return e.observation && match(e, *e.observation); });
}
} // namespace

// A nodeObjectId below 1 means any object; otherwise one of the entry's two nodes must lie on it.
// With connectingOnly, a system whose used observations connect no nodes does not count as used.
bool CAdjustDef::UsesSystem(int systemId, int nodeObjectId, bool connectingOnly) const
{
    return FindLinkedEntry(entries,
                           [&](const sAdjustObs& e, const sObsDef& o)
                           {
                               return e.state == 0 && o.systemId == systemId &&
                                      (!connectingOnly || IsNodeConnecting(o)) &&
                                      (nodeObjectId < 1 || OnObject(e.fromNode, nodeObjectId) ||
                                       OnObject(e.toNode, nodeObjectId));
                           });
}

bool CAdjustDef::UsesSystemInState(int systemId, int state) const
{
    return FindLinkedEntry(entries, [&](const sAdjustObs& e, const sObsDef& o)
                           { return e.state == state && o.systemId == systemId; });
}

// Leaves out the state and the connecting test of UsesSystem, so a system whose entries are all
// switched off is still found.
bool CAdjustDef::HasEntryForSystem(int systemId, int objectId) const
{
    return FindLinkedEntry(entries,
                           [&](const sAdjustObs& e, const sObsDef& o)
                           {
                               return o.systemId == systemId &&
                                      (objectId < 1 || OnObject(e.fromNode, objectId) ||
                                       OnObject(e.toNode, objectId));
                           });
}

// Node ids of 0 and below never match, because HasNode refuses them. Offsets count only when
// includeOffsets is set, so a caller can ask whether a node is used by anything else.
bool CAdjustDef::UsesNode(int nodeId, bool includeOffsets, bool connectingOnly) const
{
    return FindLinkedEntry(entries,
                           [&](const sAdjustObs& e, const sObsDef& o)
                           {
                               return e.state == 0 && HasNode(e, nodeId) &&
                                      (includeOffsets || !IsOffsetObs(&o)) &&
                                      (!connectingOnly || IsNodeConnecting(o));
                           });
}

// UsesNode without the state and connecting tests.
bool CAdjustDef::HasEntryForNode(int nodeId, bool includeOffsets) const
{
    return FindLinkedEntry(entries, [&](const sAdjustObs& e, const sObsDef& o)
                           { return HasNode(e, nodeId) && (includeOffsets || !IsOffsetObs(&o)); });
}

// GetHeightMode asks this before UsesHeightSource, so a system with both kinds in use counts as
// height aided.
bool CAdjustDef::UsesHeightAiding(int systemId) const
{
    return FindLinkedEntry(
        entries, [&](const sAdjustObs& e, const sObsDef& o)
        { return e.state == 0 && o.systemId == systemId && IsHeightAidingSquatFroudeObs(&o); });
}

bool CAdjustDef::UsesHeightSource(int systemId) const
{
    return FindLinkedEntry(entries, [&](const sAdjustObs& e, const sObsDef& o)
                           { return e.state == 0 && o.systemId == systemId && IsHeightSourceObs(&o); });
}

bool CAdjustDef::UsesFixedNodeOrHeight(const CNodeDefList* nodeList) const
{
    const auto fixed = [&](int nodeId)
    {
        // The node is looked up by id in the given list, not taken from the entry. Without a list
        // no node is fixed, and only height source observations can give true.
        const sNodeDef* node = nodeList ? nodeList->FindNode(nodeId) : nullptr;
        return node && node->type == 2;
    };
    return FindLinkedEntry(
        entries, [&](const sAdjustObs& e, const sObsDef& o)
        { return e.state == 0 && (IsHeightSourceObs(&o) || fixed(o.fromNode) || fixed(o.toNode)); });
}

bool CAdjustDef::UsesObjectPosition(int objectId) const
{
    return FindLinkedEntry(entries,
                           [&](const sAdjustObs& e, const sObsDef& o)
                           {
                               if (e.state != 0 || objectId <= 0)
                                   return false;
                               // The object being positioned sits at the from-node for GPS and
                               // position observations, but at the to-node for USBL, which is why
                               // the end to test depends on the kind.
                               if (IsGpsObs(&o) || IsPositionObs(&o))
                                   return OnObject(e.fromNode, objectId);
                               return IsUsblObs(&o) && OnObject(e.toNode, objectId);
                           });
}

// SelectPrimarySystem chooses among these system types unless it is told to take any.
bool CAdjustDef::IsPositioningSystemDef(const sSysDef* system)
{
    if (!system)
        return false;
    const int t = system->systemType;
    return t == 2 || t == 10 || t == 11 || t == 12;
}

bool CAdjustDef::IsPrimarySystem(const sSysDef* system) const
{
    return system && system->systemId == def.primarySystemId;
}

bool CAdjustDef::UsesAnyHeightAiding(bool enabled) const
{
    return enabled && FindLinkedEntry(entries, [](const sAdjustObs& e, const sObsDef& o)
                                      { return e.state == 0 && IsHeightAidingSquatFroudeObs(&o); });
}

// Despite its name, the method compares the observation type; the system is picked by its id.
// Entries in any state count, whereas UsesSystemType wants state 0.
bool CAdjustDef::HasEntryOfSystemType(int systemId, int observationType) const
{
    return FindLinkedEntry(entries, [&](const sAdjustObs&, const sObsDef& o)
                           { return o.systemId == systemId && o.type == observationType; });
}

bool CAdjustDef::UsesSystemType(int systemId, int observationType) const
{
    return FindLinkedEntry(entries, [&](const sAdjustObs& e, const sObsDef& o)
                           { return e.state == 0 && o.systemId == systemId && o.type == observationType; });
}

void* CAdjustDef::FirstListedWithEntry(const CPtrList* records) const
{
    if (!records)
        return nullptr;
    // Reads each record as a 32-bit integer, so the list may hold any record type that begins with
    // its observation id. The whole record's address is returned, and the caller must cast it to
    // the right type.
    return FindRecord<int32_t>(*records, [&](const int32_t& id) { return id > 0 && FindEntry(id); });
}

// Returns the first node in list order that is of type 3 or 4, has a positive id and is named at
// either end of an entry. Entries that are switched off count too. The entries are scanned again
// for each candidate node.
const sNodeDef* CAdjustDef::FirstConnectedVariableNode(const CNodeDefList* nodeList) const
{
    if (!nodeList)
        return nullptr;
    return FindRecord<sNodeDef>(*nodeList,
                                [&](const sNodeDef& n)
                                {
                                    return (n.type == 3 || n.type == 4) && n.id > 0 &&
                                           FindLinkedEntry(entries, [&](const sAdjustObs& e, const sObsDef&)
                                                           { return HasNode(e, n.id); });
                                });
}
