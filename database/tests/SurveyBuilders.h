// A small survey for the tests of computation definitions: systems, observations, nodes and objects with a
// computation definition linked to them.
#pragma once

#include "database/computations/AdjustDef.h"
#include "database/filters/FiltDefList.h"
#include "database/lists/ObjDef.h"
#include "database/objects/ObjDefList.h"
#include "database/tests/HeaderBuilders.h"
#include "testsupport/ListBuilders.h"

#include <cstdio>

namespace DbTest
{
inline sObjDef Object(int id, int type = 0, int setupIndex = -1)
{
    sObjDef r{};
    r.recordSize = sizeof r;
    r.objectId = id;
    r.objectType = type;
    r.setupIndex = setupIndex;
    std::snprintf(r.name, sizeof r.name, "object %d", id);
    return r;
}

// Owns its lists; the computation definition is linked to them.
struct Survey
{
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CObjDefList objects;
    CFiltDefList filters;
    TestHeader links;
    CAdjustDef computation{1, "main"};

    Survey() { computation.SetLinks(&objects, &systems, &observations, &nodes, &filters, nullptr); }
    ~Survey()
    {
        computation.Reset();
        systems.DeleteAll();
        observations.DeleteAll();
        nodes.DeleteAll();
        objects.DeleteAll();
        filters.DeleteAll();
    }

    const sObsDef& AddObs(int id, int system, int type, int from, int to = -1)
    {
        Add(observations, Obs(id, system, type, from, to));
        return *observations.FindObservation(id);
    }
    // Node numbers equal node ids.
    void AddNode(int id, int object, int kind) { Add(nodes, Node(id, id, object, kind)); }
    void AddObject(int id, int type = 0, int setupIndex = -1) { Add(objects, Object(id, type, setupIndex)); }
    void AddSystem(int id, int type) { Add(systems, Sys(id, type)); }
    void Link(int firstNode, int secondNode) { links.Add(230, {{0, firstNode}, {4, secondNode}}); }

    const sObsDef& O(int id) const { return *observations.FindObservation(id); }
    int State(int observationId) const
    {
        const sAdjustObs* e = computation.FindEntry(observationId);
        return e ? e->state : -1;
    }
    // Puts the observation in state 0 without the follow-up switches.
    void MarkUsed(int observationId)
    {
        computation.EnsureEntry(O(observationId));
        CAdjustDef::SetEntryUsed(computation.FindEntry(observationId));
    }
};
} // namespace DbTest
