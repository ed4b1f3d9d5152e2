// The filter records a computation definition keeps per object, and the time-outs it raises for the objects
// it positions.
#include "database/computations/AdjustDef.h"
#include "database/filters/FiltDef.h"
#include "database/filters/FiltDefList.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObjDef.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDef.h"
#include "database/tides/TideModel.h"

#include <algorithm>
#include <memory>

namespace
{
using namespace Vek::database;

bool IsMinimumTimeout(float seconds)
{
    return seconds >= 5 && seconds <= 60;
}
} // namespace

void CAdjustDef::SyncFilterDefs(CFiltDefList* filterList, const CPtrList* objectList,
                                const CNodeDefList* nodeList) const
{
    // Without the nodes nothing is touched, which must not remove every record.
    if (!filterList || !objectList || !nodeList)
        return;
    ForEachRecord<sObjDef>(*objectList,
                           [&](const sObjDef& object)
                           {
                               sFiltDef* record = filterList->Find(def.id, object.objectId);
                               const bool touches = TouchesObject(object.objectId, nodeList);
                               if (touches && !record)
                               {
                                   auto added = std::make_unique<sFiltDef>();
                                   SetFiltDefDefaults(added.get());
                                   added->computationId = def.id;
                                   added->objectId = object.objectId;
                                   RaiseFilterTimeout(added.get(), 0);
                                   filterList->AddTail(added.release());
                               }
                               else if (!touches && record)
                                   filterList->Remove(record);
                           });
}

void CAdjustDef::CopyFilterDefs(const CAdjustDef& source, CFiltDefList* filterList,
                                const CPtrList* objectList, const CNodeDefList* nodeList) const
{
    // Without the nodes nothing is touched, which must not remove every record.
    if (!filterList || !objectList || !nodeList)
        return;
    ForEachRecord<sObjDef>(*objectList,
                           [&](const sObjDef& object)
                           {
                               const sFiltDef* theirs = filterList->Find(source.def.id, object.objectId);
                               if (!theirs)
                                   return;
                               sFiltDef* mine = filterList->Find(def.id, object.objectId);
                               if (!TouchesObject(object.objectId, nodeList))
                               {
                                   if (mine)
                                       filterList->Remove(mine);
                                   return;
                               }
                               if (!mine)
                               {
                                   auto added = std::make_unique<sFiltDef>(*theirs);
                                   filterList->AddTail(added.get());
                                   mine = added.release();
                               }
                               else
                                   *mine = *theirs;
                               mine->computationId = def.id;
                               mine->objectId = object.objectId;
                               RaiseFilterTimeout(mine, 0);
                           });
}

void CAdjustDef::RaiseFilterTimeout(sFiltDef* record, double seconds) const
{
    if (!record)
        return;
    if (seconds == 0)
        seconds = def.minTimeout > 0 ? def.minTimeout : 0.0;
    record->timeout = std::max(record->timeout, seconds);
    if (record->timeout > record->maxAge)
        record->maxAge = record->timeout * 30 / 5;
}

void CAdjustDef::ApplyMinimumTimeout(float seconds)
{
    if (!IsMinimumTimeout(seconds))
        return;
    ForEachRecord<sAdjustObs>(entries,
                              [&](sAdjustObs& e)
                              {
                                  if (e.state != 0 || !e.observation || !IsNodeConnecting(*e.observation) ||
                                      !(e.timeout > 0) || e.timeout >= seconds)
                                      return;
                                  e.timeout = seconds;
                                  if (e.extrapolation > 0)
                                      e.extrapolation = seconds;
                              });
    if (!objects || !filters)
        return;
    ForEachRecord<sObjDef>(*objects,
                           [&](const sObjDef& object)
                           {
                               sFiltDef* record = filters->Find(def.id, object.objectId);
                               if (record && PositionsObject(object.objectId, nodes, true))
                                   RaiseFilterTimeout(record, seconds);
                           });
}

void CAdjustDef::RaiseTimeoutsForObject(const sObjDef* object, float seconds)
{
    if (!object || entries.IsEmpty())
        return;
    if (seconds == 0)
        seconds = def.minTimeout > 0 ? def.minTimeout : 0.0f;
    const auto raise = [&](int observationId)
    {
        if (observationId > 0)
            RaiseTimeout(FindEntry(observationId), seconds);
    };
    for (int i = 0; i < 10; ++i)
    {
        raise(object->idList1[i]);
        raise(object->idList2[i]);
        raise(object->idList3[i]);
    }
    if (tides)
        for (const auto& source : tides->sources().elements())
            if (source->get_type() == 1)
                raise(static_cast<int>(
                    static_cast<const Vek::Tides::CTideSourceObservation&>(*source).get_observation_id()));
    for (int id : object->parameters268)
        raise(id);
}

void CAdjustDef::RaiseTimeoutsForSystemObject(const sSysDef* system, float seconds)
{
    if (!system || !observations || !nodes || !objects)
        return;
    const sObsDef* first =
        FindRecord<sObsDef>(*observations, [&](const sObsDef& o) { return o.systemId == system->systemId; });
    const sNodeDef* node = first ? nodes->FindNode(first->fromNode) : nullptr;
    if (!node)
        return;
    RaiseTimeoutsForObject(
        FindRecord<sObjDef>(*objects, [&](const sObjDef& d) { return d.objectId == node->objectId; }),
        seconds);
}

void CAdjustDef::RaiseTimeoutsForPositionedObjects(const CPtrList* objectList, float seconds)
{
    if (seconds == 0)
        seconds = def.minTimeout > 0 ? def.minTimeout : 0.0f;
    if (!objectList || !IsMinimumTimeout(seconds))
        return;
    ForEachRecord<sObjDef>(*objectList,
                           [&](const sObjDef& object)
                           {
                               if (PositionsObject(object.objectId, nodes, true))
                                   RaiseTimeoutsForObject(&object, seconds);
                           });
}

float CAdjustDef::GetUpdateInterval(const CFiltDefList* filterList, const CPtrList* objectList,
                                    const CNodeDefList* nodeList) const
{
    if (!filterList || !objectList || !nodeList)
        return 5.0f;
    if (def.updateInterval > 0)
        return def.updateInterval;
    double interval = 5.0;
    ForEachRecord<sObjDef>(*objectList,
                           [&](const sObjDef& object)
                           {
                               const sFiltDef* record = filterList->Find(def.id, object.objectId);
                               if (record && PositionsObject(object.objectId, nodeList, true))
                                   interval = std::min(interval, record->timeout);
                           });
    return static_cast<float>(interval);
}
