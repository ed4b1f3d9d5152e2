// The observation selection across all computation definitions of a project, and the computation that
// holds the fixed nodes.
#include "database/computations/AdjDefList.h"
#include "database/computations/AdjDefListWalk.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDefList.h"

#include <memory>
#include <vector>

namespace
{
using namespace Vek::database;

// Whether some definition but the excepted one, of a rank class within the limit, passes the test.
template <class Test> bool Anywhere(const CObList& list, int exceptId, int rankLimit, Test test)
{
    return FindDefinition(list,
                          [&](const CAdjustDef& d)
                          {
                              if (d.def.id == exceptId ||
                                  (rankLimit >= 0 && d.def.rankClass > static_cast<uint32_t>(rankLimit)))
                                  return false;
                              return test(d);
                          });
}

int LargestObservationId(const CObsDefList& observations)
{
    int largest = 0;
    ForEachRecord<sObsDef>(observations,
                           [&](const sObsDef& o) { largest = o.id > largest ? o.id : largest; });
    return largest;
}
} // namespace

bool CAdjDefList::HasEntryAnywhere(int observationId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit,
                    [&](const CAdjustDef& d) { return d.HasEntry(observationId); });
}

bool CAdjDefList::IsUsedAnywhere(int observationId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit, [&](const CAdjustDef& d) { return d.IsUsed(observationId); });
}

bool CAdjDefList::IsState1Anywhere(int observationId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit,
                    [&](const CAdjustDef& d) { return d.IsState1(observationId); });
}

bool CAdjDefList::IsState2Anywhere(int observationId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit,
                    [&](const CAdjustDef& d) { return d.IsState2(observationId); });
}

bool CAdjDefList::UsesHeightAidingAnywhere(int systemId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit,
                    [&](const CAdjustDef& d) { return d.UsesHeightAiding(systemId); });
}

bool CAdjDefList::UsesHeightSourceAnywhere(int systemId, int exceptId, int rankLimit) const
{
    return Anywhere(*this, exceptId, rankLimit,
                    [&](const CAdjustDef& d) { return d.UsesHeightSource(systemId); });
}

int CAdjDefList::GetHeightModeAnywhere(int systemId, int exceptId, int rankLimit) const
{
    if (UsesHeightAidingAnywhere(systemId, exceptId, rankLimit))
        return 1;
    return UsesHeightSourceAnywhere(systemId, exceptId, rankLimit) ? 0 : -1;
}

void CAdjDefList::SetHeightSourceEverywhere(int systemId, int choice)
{
    ForEachDefinition(*this, [&](CAdjustDef& d) { d.SetHeightSource(systemId, choice); });
}

void CAdjDefList::CascadeAll()
{
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          if (!d.observations)
                              return;
                          std::vector<const sObsDef*> all;
                          ForEachRecord<sObsDef>(*d.observations,
                                                 [&](const sObsDef& o) { all.push_back(&o); });
                          for (const sObsDef* o : all)
                              d.Cascade(*o);
                      });
}

void CAdjDefList::UseObjectOffsetsEverywhere(const CPtrList* objects, const CObsDefList* observations,
                                             const CNodeDefList* nodes)
{
    if (!objects)
        return;
    ForEachDefinition(*this,
                      [&](CAdjustDef& d)
                      {
                          ForEachRecord<sObjDef>(*objects, [&](const sObjDef& object)
                                                 { d.UseObjectOffsets(object, observations, nodes); });
                      });
}

void CAdjDefList::UpdateFlagsAll()
{
    ForEachDefinition(*this, [](CAdjustDef& d) { d.UpdateFlags(); });
}

void CAdjDefList::UpdateHeightFlagsAll()
{
    ForEachDefinition(*this, [](CAdjustDef& d) { d.UpdateHeightFlags(); });
}

void CAdjDefList::SyncFilterDefsAll(CFiltDefList* filters, const CPtrList* objects, const CNodeDefList* nodes)
{
    ForEachDefinition(*this, [&](const CAdjustDef& d) { d.SyncFilterDefs(filters, objects, nodes); });
}

void CAdjDefList::AddFixedNodesComputation(CAdjDefList& list, const CNodeDefList& nodes,
                                           CObsDefList& observations)
{
    auto definition = std::make_unique<CAdjustDef>(-1, "[Fixed Nodes]");
    int nextId = LargestObservationId(observations);
    ForEachRecord<sNodeDef>(nodes,
                            [&](const sNodeDef& node)
                            {
                                if (node.type != 2)
                                    return;
                                auto observation = std::make_unique<sObsDef>();
                                observation->id = ++nextId;
                                observation->fromNode = node.id;
                                observations.AddTail(observation.get());
                                const sObsDef* o = observation.release();

                                auto entry = std::make_unique<sAdjustObs>();
                                entry->observation = o;
                                entry->observationId = o->id;
                                entry->fromNode = &node;
                                entry->fromNodeId = node.id;
                                if (definition->AddEntry(entry.get()))
                                    entry.release();
                            });
    if (!definition->entries.IsEmpty())
        list.AddHead(definition.release());
}

void CAdjDefList::AssignPriorities(const CPtrList* objects, const CObsDefList* observations,
                                   const CNodeDefList* nodes)
{
    ForEachDefinition(
        *this,
        [&](CAdjustDef& d)
        {
            if (d.def.priority >= 0 || !objects)
                return;
            const bool positions = FindRecord<sObjDef>(
                *objects, [&](const sObjDef& object)
                { return object.setupIndex != -1 && d.PositionsObject(object.objectId, nodes, true); });
            if (!positions)
                return;
            d.def.priority = GetMaxPriority(0) + 1;
            d.def.rankClass = 0;
        });
    dataVersion = 1;
    NormalisePriorities();
    UpdateUnits(observations);
}

bool CAdjDefList::FindBestForObject(const CPtrList* objects, const CNodeDefList* nodes, int& computationId,
                                    int& value) const
{
    computationId = -1;
    value = -1;
    const sObjDef* object =
        objects ? FindRecord<sObjDef>(*objects, [](const sObjDef& o) { return o.setupIndex == 0; }) : nullptr;
    if (!object)
        return false;
    value = object->parameter252;
    int best = -1;
    ForEachDefinition(*this,
                      [&](const CAdjustDef& d)
                      {
                          if (d.def.priority >= 0 && (best < 0 || d.def.priority < best) &&
                              d.PositionsObject(object->objectId, nodes, true))
                          {
                              best = d.def.priority;
                              computationId = d.def.id;
                          }
                      });
    return computationId != -1;
}
