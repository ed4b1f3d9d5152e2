// The objects a computation definition positions, the objects linked to them by link records and by used
// observations, and where an object gets its height from.
#include "database/computations/AdjustDef.h"
#include "database/geodesy/LinkSearchOptions.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDef.h"
#include "database/lists/TypePredicates.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace Vek::database
{
// What a link search follows. Deeper searches from found objects use deeper().
struct LinkSearch
{
    // When set, SearchLinks walks the link records and enters a side only if a used,
    // node-connecting observation positions that object.
    bool linkRecords = true;
    // Used observations between variable nodes of two different objects link those objects, at
    // level 2 instead of the level 1 of a link record.
    bool observationLinks = false;
    // Repeats the search from the objects found until a pass finds nothing new.
    bool further = false;
    // When off, objects of type 1 and 13 are neither searched from nor entered. A far object that
    // is missing from the object list still passes.
    bool anyType = false;
    // Link records count only between constrained and variable nodes.
    bool variableNodesOnly = false;
    // Bit 0: the start object may be on the first node's side, bit 1 on the second's.
    uint32_t directions = 0x3;
    // Makes deeper() drop the link records, so that they count at the start object alone.
    bool deeperByObservationsOnly = false;

    // Narrows the search to a single step. The loop in SearchLinks does the widening itself, and
    // leaving further set would make each inner call run a whole search of its own. The type rule,
    // the node rule and the directions carry over.
    LinkSearch deeper() const
    {
        LinkSearch d = *this;
        d.further = false;
        if (deeperByObservationsOnly)
        {
            d.linkRecords = false;
            d.observationLinks = true;
        }
        return d;
    }
};
} // namespace Vek::database

namespace
{
using namespace Vek::database;
using LevelMap = CMap<int, int, int, int>;

bool IsVariable(const sNodeDef& node)
{
    return node.type == 3 || node.type == 4;
}

bool OnObject(const sNodeDef* node, int objectId)
{
    return node && node->objectId == objectId;
}

const sObjDef* FindObjectDef(const CPtrList& objects, int id)
{
    return FindRecord<sObjDef>(objects, [&](const sObjDef& d) { return d.objectId == id; });
}

// Copies the map into a vector, so that a loop may change the map without disturbing the position
// it walks by; SearchLinks depends on this. The pairs come in the map's own order, not in the
// order they were entered.
std::vector<std::pair<int, int>> Entries(const LevelMap& map)
{
    std::vector<std::pair<int, int>> result;
    for (POSITION at = map.GetStartPosition(); at;)
    {
        int key = 0;
        int value = 0;
        map.GetNextAssoc(at, key, value);
        result.emplace_back(key, value);
    }
    return result;
}

// Whether the observation puts a node on the object: a from-node that is not a station, fixed node or
// satellite, or a constrained or variable to-node.
bool PlacesOnObject(const sObsDef& o, const CNodeDefList& nodes, int objectId)
{
    // An unknown from-node ends the test at once, even if the to-node would have counted.
    const sNodeDef* from = nodes.FindNode(o.fromNode);
    if (!from)
        return false;
    const sNodeDef* to = nodes.FindNode(o.toNode);
    // The two ends are judged differently: the from-node passes unless its type is 1, 2 or 5,
    // while the to-node must be type 3 or 4. An observation from a type 2 node on object 7 to a
    // type 3 node on object 9 therefore places on 9 but not on 7.
    const bool fromCounts = from->type != 1 && from->type != 2 && from->type != 5;
    return (fromCounts && from->objectId == objectId) || (to && IsVariable(*to) && to->objectId == objectId);
}

LinkSearch FromOptions(const sLinkSearchOptions& options, bool variableNodesOnly)
{
    LinkSearch s;
    s.linkRecords = options.UsesLinkRecords();
    s.observationLinks = options.UsesObservationLinks();
    s.further = options.SearchesFurther();
    s.anyType = options.TakesAnyType();
    s.variableNodesOnly = variableNodesOnly;
    // The directions of the options matter for connected searches only; a linked search accepts
    // the start object on both sides.
    s.directions = variableNodesOnly ? options.directions : 0x3;
    // With options, link records are followed from the start object only, and objects found later
    // are widened through observations.
    s.deeperByObservationsOnly = true;
    return s;
}
} // namespace

// True when at least one entry in state 0 places a node on the object. With connectingOnly the
// observation must also pass IsNodeConnecting, which looks at the object and system as well as at
// the observation type.
bool CAdjustDef::PositionsObject(int objectId, const CNodeDefList* nodeList, bool connectingOnly) const
{
    if (objectId <= 0 || !nodeList)
        return false;
    return FindRecord<sAdjustObs>(entries,
                                  [&](const sAdjustObs& e)
                                  {
                                      return e.state == 0 && e.observation &&
                                             (!connectingOnly || IsNodeConnecting(*e.observation)) &&
                                             PlacesOnObject(*e.observation, *nodeList, objectId);
                                  });
}

// The weaker form of PositionsObject: entries in any state count, and so do observations that
// connect no nodes.
bool CAdjustDef::TouchesObject(int objectId, const CNodeDefList* nodeList) const
{
    if (objectId <= 0 || !nodeList)
        return false;
    return FindRecord<sAdjustObs>(
        entries, [&](const sAdjustObs& e)
        { return e.observation && PlacesOnObject(*e.observation, *nodeList, objectId); });
}

// Goes from the node to its object and asks PositionsObject about that. An unknown node, or an
// object missing from objectList, gives false.
bool CAdjustDef::PositionsNodeObject(int nodeId, const CPtrList* objectList, const CNodeDefList* nodeList,
                                     bool connectingOnly) const
{
    const sNodeDef* node = nodeList ? nodeList->FindNode(nodeId) : nullptr;
    return node && objectList && FindObjectDef(*objectList, node->objectId) &&
           PositionsObject(node->objectId, nodeList, connectingOnly);
}

bool CAdjustDef::TouchesNodeObject(int nodeId, const CPtrList* objectList, const CNodeDefList* nodeList) const
{
    const sNodeDef* node = nodeList ? nodeList->FindNode(nodeId) : nullptr;
    return node && objectList && FindObjectDef(*objectList, node->objectId) &&
           TouchesObject(node->objectId, nodeList);
}

// Tries the object itself first, because the link search is the costly part. The search then
// follows link records as far as they go and takes objects of any type; one positioned object
// among those found is enough.
bool CAdjustDef::IsObjectReachable(int objectId, const CPtrList* objectList, const CNodeDefList* nodeList,
                                   const CHdrList* links, bool connectingOnly) const
{
    if (PositionsObject(objectId, nodeList, connectingOnly))
        return true;
    LevelMap linked;
    CollectLinkedObjects(linked, objectId, objectList, nodeList, links, true, true);
    for (auto [object, level] : Entries(linked))
        if (PositionsObject(object, nodeList, connectingOnly))
            return true;
    return false;
}

// Same path as IsObjectReachable, but with TouchesObject as the test. The search itself still
// enters only objects positioned by used, node-connecting observations, so the looser test applies
// fully just to the object asked about.
bool CAdjustDef::IsObjectTouchedOrLinked(int objectId, const CPtrList* objectList,
                                         const CNodeDefList* nodeList, const CHdrList* links) const
{
    if (TouchesObject(objectId, nodeList))
        return true;
    LevelMap linked;
    CollectLinkedObjects(linked, objectId, objectList, nodeList, links, true, true);
    for (auto [object, level] : Entries(linked))
        if (TouchesObject(object, nodeList))
            return true;
    return false;
}

bool CAdjustDef::IsLinkedFrom(int objectId, bool enabled, const CNodeDefList* nodeList,
                              const CHdrList* links) const
{
    bool found = false;
    if (enabled && nodeList && links)
        ForEachObjectLink(*nodeList, *links,
                          [&](const sNodeDef& a, const sNodeDef& b) {
                              // The result of the test is both stored and returned to the walk.
                              // The walk has to end on true, since a later link would overwrite
                              // found. Here the object is the second side and the first side must
                              // be positioned.
                              return found = b.objectId == objectId &&
                                             PositionsObject(a.objectId, nodeList, true);
                          });
    return found;
}

bool CAdjustDef::IsLinkedTo(int objectId, bool enabled, const CNodeDefList* nodeList,
                            const CHdrList* links) const
{
    bool found = false;
    if (enabled && nodeList && links)
        ForEachObjectLink(*nodeList, *links,
                          [&](const sNodeDef& a, const sNodeDef& b) {
                              // The mirror of IsLinkedFrom: the object is the first side of the
                              // link and the second side must be positioned.
                              return found = a.objectId == objectId &&
                                             PositionsObject(b.objectId, nodeList, true);
                          });
    return found;
}

// Follows link records only, between nodes of any type, and accepts the start object on both
// sides.
bool CAdjustDef::CollectLinkedObjects(LevelMap& map, int objectId, const CPtrList* objectList,
                                      const CNodeDefList* nodeList, const CHdrList* links, bool further,
                                      bool anyType) const
{
    LinkSearch search;
    search.further = further;
    search.anyType = anyType;
    return SearchLinks(map, objectId, objectList, nodeList, links, search);
}

bool CAdjustDef::CollectLinkedObjectsEx(LevelMap& map, int objectId, const CPtrList* objectList,
                                        const CNodeDefList* nodeList, const CHdrList* links,
                                        const sLinkSearchOptions& options) const
{
    return SearchLinks(map, objectId, objectList, nodeList, links, FromOptions(options, false));
}

// Adds links by used observations and limits link records to constrained and variable nodes.
// Deeper steps keep following both kinds, as deeperByObservationsOnly stays off.
bool CAdjustDef::CollectConnectedObjects(LevelMap& map, int objectId, const CPtrList* objectList,
                                         const CNodeDefList* nodeList, const CHdrList* links, bool further,
                                         bool anyType) const
{
    LinkSearch search;
    search.observationLinks = true;
    search.further = further;
    search.anyType = anyType;
    search.variableNodesOnly = true;
    return SearchLinks(map, objectId, objectList, nodeList, links, search);
}

bool CAdjustDef::CollectConnectedObjectsEx(LevelMap& map, int objectId, const CPtrList* objectList,
                                           const CNodeDefList* nodeList, const CHdrList* links,
                                           const sLinkSearchOptions& options) const
{
    return SearchLinks(map, objectId, objectList, nodeList, links, FromOptions(options, true));
}

// Builds a map from object id to level. While the search runs, a negative level marks an object
// still to be searched from and a positive one an object that is done. Without further, the
// objects returned keep negative levels; with it, all end positive.
bool CAdjustDef::SearchLinks(LevelMap& map, int start, const CPtrList* objectList,
                             const CNodeDefList* nodeList, const CHdrList* links,
                             const LinkSearch& search) const
{
    // These early exits come before the map is cleared, so on false the map may still hold what
    // the caller had in it.
    if (start == -1 || start == -2 || !objectList || !nodeList || !links)
        return false;
    const auto typeOk = [&](int objectId)
    {
        const sObjDef* object = FindObjectDef(*objectList, objectId);
        // An object missing from the list passes here, but the start object must be listed, as the
        // next check shows. Such an object can be found, yet nothing is searched from it.
        return search.anyType || !object || (object->objectType != 1 && object->objectType != 13);
    };
    const sObjDef* startObject = FindObjectDef(*objectList, start);
    if (!startObject || !typeOk(start))
        return false;
    map.RemoveAll();

    // Enters both objects of a link whose one side is the start object, with the levels seen from the start.
    const auto enterPair = [&](int first, int second, int level, bool positionedOnly)
    {
        const auto enter = [&](int object, int value)
        {
            // Each side is checked by itself, so a link record may enter one object and leave out
            // the other. A later link overwrites an earlier level: an object entered as -1 by a
            // link record becomes -2 when an observation links it too.
            if (!positionedOnly || (object > 0 && PositionsObject(object, nodeList, true)))
                map[object] = value;
        };
        if (first == start && (search.directions & 0x1) && typeOk(second))
        {
            // The start object enters with a positive level, which keeps the widening loop from
            // searching from it again.
            enter(first, level);
            enter(second, -level);
        }
        else if (second == start && (search.directions & 0x2) && typeOk(first))
        {
            enter(first, -level);
            enter(second, level);
        }
    };
    if (search.linkRecords)
        ForEachObjectLink(*nodeList, *links,
                          [&](const sNodeDef& a, const sNodeDef& b)
                          {
                              // Link records enter at level 1 and only for positioned objects. The
                              // callback returns false so that the walk goes on to the next link.
                              if (!search.variableNodesOnly || (IsVariable(a) && IsVariable(b)))
                                  enterPair(a.objectId, b.objectId, 1, true);
                              return false;
                          });
    if (search.observationLinks)
        ForEachRecord<sAdjustObs>(entries,
                                  [&](const sAdjustObs& e)
                                  {
                                      // Without a to-node there is no second object to link.
                                      if (e.state != 0 || !e.observation || e.observation->toNode <= 0)
                                          return;
                                      const sNodeDef* a = nodeList->FindNode(e.observation->fromNode);
                                      const sNodeDef* b = nodeList->FindNode(e.observation->toNode);
                                      // Observation links need variable nodes at both ends
                                      // whatever variableNodesOnly says. Two nodes on one object
                                      // link nothing.
                                      if (a && b && IsVariable(*a) && IsVariable(*b) &&
                                          a->objectId != b->objectId)
                                          enterPair(a->objectId, b->objectId, 2, false);
                                  });

    // Repeats until a pass adds nothing. Each addition restarts the walk with a fresh copy of the
    // map, so that new objects are taken up as well.
    for (bool added = search.further; added;)
    {
        added = false;
        for (auto [object, level] : Entries(map))
        {
            if (level > 0)
                continue;
            LevelMap deeper;
            SearchLinks(deeper, object, objectList, nodeList, links, search.deeper());
            // Making the level positive marks the object as searched, even if nothing was found
            // from it.
            map[object] = std::abs(level);
            for (auto [found, value] : Entries(deeper))
            {
                int existing = 0;
                // The first level an object gets during widening stays, and objects already known
                // are not entered twice, so the loop comes to an end.
                if (map.Lookup(found, existing))
                    continue;
                // An observation link adds one to the level and a link record adds nothing. If
                // object 8 stands at -2, an object found from it by an observation enters at -3,
                // and one found by a link record at -2.
                map[found] = std::abs(value) == 2 ? -(std::abs(level) + 1) : -std::abs(level);
                added = true;
            }
            if (added)
                break;
        }
    }
    // The start object was entered along with its partners, or found again from one of them.
    // Taking it out makes the result tell whether any other object was found.
    map.RemoveKey(start);
    return !map.IsEmpty();
}

bool CAdjustDef::HasHeightAiding(int objectId, const CNodeDefList* nodeList, int excludedSystemId, int* count,
                                 int* observationId) const
{
    int n = 0;
    int first = -1;
    ForEachRecord<sAdjustObs>(entries,
                              [&](const sAdjustObs& e)
                              {
                                  const sObsDef* o = e.observation;
                                  if (e.state != 0 || !o || o->type != 40 ||
                                      o->systemId == excludedSystemId || !nodeList ||
                                      !OnObject(nodeList->FindNode(o->fromNode), objectId))
                                      return;
                                  // Counts every match and keeps the id of the first one.
                                  if (n++ == 0)
                                      first = o->id;
                              });
    // Both outputs are written on failure too: count becomes 0 and observationId -1.
    if (count)
        *count = n;
    if (observationId)
        *observationId = first;
    return n > 0;
}

// Adds up three kinds of height: observations from a type 2 node, more than three type 20
// observations together, and each observation of type 32 or 40.
bool CAdjustDef::HasHeightInfo(int objectId, const CNodeDefList* nodeList, int excludedSystemId, int* count,
                               int* observationId) const
{
    int others = 0;
    int pseudoRanges = 0;
    int firstHeight = -1;
    int firstPseudoRange = -1;
    ForEachRecord<sAdjustObs>(
        entries,
        [&](const sAdjustObs& e)
        {
            const sObsDef* o = e.observation;
            const sNodeDef* from = o && nodeList ? nodeList->FindNode(o->fromNode) : nullptr;
            // OnObject is false for a null node, so from can be used freely after this test.
            if (e.state != 0 || !o || o->systemId == excludedSystemId || !OnObject(from, objectId))
                return;
            // Counted apart from the observation type, so a type 40 observation from a type 2 node
            // adds two.
            if (from->type == 2)
                ++others;
            // Type 20 observations count only while their system does not use height aiding, which
            // is height mode 1.
            if (o->type == 20 && GetHeightMode(o->systemId) != 1)
            {
                ++pseudoRanges;
                firstPseudoRange = firstPseudoRange < 0 ? o->id : firstPseudoRange;
            }
            if (o->type == 32 || o->type == 40)
            {
                ++others;
                firstHeight = firstHeight < 0 ? o->id : firstHeight;
            }
        });
    // Three type 20 observations give 0, four or more give 1. Four of them and one type 40
    // observation give 2.
    const int n = (pseudoRanges > 3 ? 1 : 0) + others;
    if (count)
        *count = n;
    if (observationId)
        *observationId = firstHeight >= 0 ? firstHeight : firstPseudoRange;
    return n > 0;
}

// Walks used vertical offset observations from object to object, depth first, until one with a
// height turns up. The node list must not be null; GetsHeight checks that before the first call.
bool CAdjustDef::FollowsVerticalChain(int objectId, const CNodeDefList* nodeList, int excludedObjectId,
                                      bool aiding, LevelMap& visited) const
{
    // A chain that comes back to an object already on it adds nothing, and would not end.
    visited[objectId] = 1;
    return FindRecord<sAdjustObs>(
        entries,
        [&](const sAdjustObs& e)
        {
            const sObsDef* o = e.observation;
            if (e.state != 0 || !IsVerticalOffsetObs(o))
                return false;
            const sNodeDef* a = nodeList->FindNode(o->fromNode);
            const sNodeDef* b = nodeList->FindNode(o->toNode);
            if (!a || !b || a->objectId == excludedObjectId || b->objectId == excludedObjectId ||
                OnObject(a, objectId) == OnObject(b, objectId))
                return false;
            const sNodeDef* other = OnObject(a, objectId) ? b : a;
            // A type 2 node at the far end is a height in itself, but not height aiding. It is
            // tested before visited, since it ends the search instead of extending it.
            if (!aiding && other->type == 2)
                return true;
            int seen = 0;
            if (visited.Lookup(other->objectId, seen))
                return false;
            const bool has = aiding ? HasHeightAiding(other->objectId, nodeList, 0)
                                    : HasHeightInfo(other->objectId, nodeList, 0);
            // The far object's own height is tried before going further. The next step excludes
            // the object just left, so it does not turn straight back.
            return has || FollowsVerticalChain(other->objectId, nodeList, objectId, aiding, visited);
        });
}

// Looks for a height in three places, nearest first: the object itself, the chain of vertical
// offsets, then the linked objects. The excluded system counts as excluded for the object itself
// only.
bool CAdjustDef::GetsHeight(bool aiding, int objectId, const CHdrList* links, const CPtrList* objectList,
                            const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                            int* observationId, bool further, bool anyType) const
{
    const auto has = [&](int object, int excludedSystem)
    {
        // Each call overwrites observationId, so the caller gets the result of the last object
        // tried. A height found along the vertical chain leaves there what the search on the
        // object itself wrote.
        return aiding ? HasHeightAiding(object, nodeList, excludedSystem, nullptr, observationId)
                      : HasHeightInfo(object, nodeList, excludedSystem, nullptr, observationId);
    };
    if (has(objectId, excludedSystemId))
        return true;
    if (!nodeList)
        return false;
    LevelMap visited;
    if (FollowsVerticalChain(objectId, nodeList, excludedObjectId, aiding, visited))
        return true;
    LevelMap linked;
    if (!links || !CollectLinkedObjects(linked, objectId, objectList, nodeList, links, further, anyType))
        return false;
    // A linked object has to be positioned by a used, node-connecting observation before its
    // height is taken over.
    for (auto [object, level] : Entries(linked))
        if (object != excludedObjectId && object > 0 && PositionsObject(object, nodeList, true) &&
            has(object, 0))
            return true;
    return false;
}

bool CAdjustDef::GetsHeightInfo(int objectId, const CHdrList* links, const CPtrList* objectList,
                                const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                                int* observationId, bool further, bool anyType) const
{
    return GetsHeight(false, objectId, links, objectList, nodeList, excludedObjectId, excludedSystemId,
                      observationId, further, anyType);
}

bool CAdjustDef::GetsHeightAiding(int objectId, const CHdrList* links, const CPtrList* objectList,
                                  const CNodeDefList* nodeList, int excludedObjectId, int excludedSystemId,
                                  int* observationId, bool further, bool anyType) const
{
    return GetsHeight(true, objectId, links, objectList, nodeList, excludedObjectId, excludedSystemId,
                      observationId, further, anyType);
}
