/*
 * Checks how a computation definition decides which objects it positions, which ones it reaches
 * through links or observations, where an object's height comes from, and how time-outs, update
 * intervals and priorities follow from that. The tests build a Field, add observations or link
 * records, mark observations as used where the case needs it, and then question the computation,
 * which reads the same lists through pointers. An observation must be added before it is marked,
 * because it is looked up by its id when its entry is made. The last test puts three definitions
 * that share one Field into a list.
 */
#include "database/computations/AdjDefList.h"
#include "database/geodesy/LinkSearchOptions.h"
#include "database/tests/SurveyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
using namespace DbTest;

// Objects 1 to 3 (vessel, ROV, towfish) with variable nodes 1 to 3, object 4 of type 1 with node 4, object 5
// with constrained node 5, a fixed node 8 on the vessel and a fixed node 9 on no object. Observations 101 to
// 105 are GPS pseudo-ranges of system 1 from nodes 1 to 5.
struct Field : Survey
{
    Field()
    {
        AddSystem(1, 11);
        AddSystem(2, 4);
        for (int id = 1; id <= 5; ++id)
        {
            AddObject(id, id == 4 ? 1 : id == 1 ? 0 : 5);
            // Node kind 4 is variable, 3 constrained and 2 fixed. For 1 to 5 the node and its
            // object have the same number, so the node numbers passed to Link can be read as
            // object numbers.
            AddNode(id, id, id == 5 ? 3 : 4);
            AddObs(100 + id, 1, 20, id);
        }
        AddNode(8, 1, 2);
        AddNode(9, 0, 2);
    }
    void Use(std::initializer_list<int> ids)
    {
        for (int id : ids)
            MarkUsed(id);
    }
    // The search's own return value is dropped here, so an empty map stands for "nothing found".
    std::map<int, int> Linked(int start, bool further, bool anyType)
    {
        CMap<int, int, int, int> map;
        computation.CollectLinkedObjects(map, start, &objects, &nodes, &links, further, anyType);
        return Contents(map);
    }
    // A std::map compares by value and is sorted by key, so the expectations do not depend on the
    // order in which CMap walks its entries.
    static std::map<int, int> Contents(const CMap<int, int, int, int>& map)
    {
        std::map<int, int> result;
        // GetNextAssoc moves the position on and sets it to null after the last entry. An empty
        // map starts with null, so the loop is skipped.
        for (POSITION at = map.GetStartPosition(); at;)
        {
            int key = 0;
            int value = 0;
            map.GetNextAssoc(at, key, value);
            result[key] = value;
        }
        return result;
    }
};

TEST(PositionedObjects, PositionsObjectByItsNodes)
{
    struct Case
    {
        const char* what;
        int type;
        int from;
        int to;
        bool used;
        bool connectingOnly;
        bool positions;
    };
    const Case cases[] = {
        {"a used GPS from the vessel's variable node", 20, 1, -1, true, true, true},
        {"an entry in state 2", 20, 1, -1, false, true, false},
        {"from the vessel's fixed node", 20, 8, -1, true, true, false},
        {"a USBL from a fixed node to the vessel", 44, 9, 1, true, true, true},
        {"an attitude-like observation, connecting only", 46, 1, -1, true, true, false},
        {"an attitude-like observation, any", 46, 1, -1, true, false, true},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new Field: a used entry left over from the first case would still
        // position the vessel in the second.
        Field f;
        f.AddObs(200, 2, c.type, c.from, c.to);
        // The entry exists in every case, but only MarkUsed brings it to state 0. Without that it
        // stays in state 2, which the second case relies on.
        f.computation.EnsureEntry(f.O(200));
        if (c.used)
            f.MarkUsed(200);
        EXPECT_EQ(f.computation.PositionsObject(1, &f.nodes, c.connectingOnly), c.positions) << c.what;
        // Touching asks for less than positioning: the entry in state 2 still touches the vessel.
        // Node 8 lies on the vessel too, but as a fixed node it does not count even for touching.
        EXPECT_EQ(f.computation.TouchesObject(1, &f.nodes), c.from != 8) << c.what;
        // Node 9 carries object number 0 for "no object", and one case observes from it. That 0
        // must not be taken for an object that can be positioned.
        EXPECT_FALSE(f.computation.PositionsObject(0, &f.nodes, false)) << c.what;
    }
}

TEST(PositionedObjects, LinkRecordsGiveLevelsFromTheStart)
{
    Field f;
    f.Link(1, 2);
    f.Link(2, 3);
    f.Link(1, 4);
    // All four objects are positioned, so whatever a search leaves out is due to type or distance
    // alone.
    f.Use({101, 102, 103, 104});

    EXPECT_EQ(f.Linked(1, false, false), (std::map<int, int>{{2, -1}})) << "object 4 is of type 1";
    EXPECT_EQ(f.Linked(1, false, true), (std::map<int, int>{{2, -1}, {4, -1}}));
    // The search goes from 1 to 2 and on from 2 to 3. The start object stays out of the result,
    // although the link between 1 and 2 also leads back to it.
    EXPECT_EQ(f.Linked(1, true, false), (std::map<int, int>{{2, 1}, {3, 1}}))
        << "two links away; every object searched from turns positive";
    EXPECT_EQ(f.Linked(3, false, false), (std::map<int, int>{{2, -1}})) << "from the second node's side";
    EXPECT_TRUE(f.computation.IsLinkedFrom(2, true, &f.nodes, &f.links));
    EXPECT_FALSE(f.computation.IsLinkedFrom(2, false, &f.nodes, &f.links));
    EXPECT_FALSE(f.computation.IsLinkedTo(3, true, &f.nodes, &f.links)) << "3 is on no link's first node";

    Field unpositioned;
    unpositioned.Link(1, 2);
    // Only object 1 is positioned, so the link alone does not bring object 2 into the map.
    // Reachability accepts object 2 because its link leads to a positioned object, while object 3
    // has no link at all.
    unpositioned.Use({101});
    EXPECT_TRUE(unpositioned.Linked(1, true, true).empty()) << "object 2 is not positioned";
    EXPECT_TRUE(unpositioned.computation.IsObjectReachable(1, &unpositioned.objects, &unpositioned.nodes,
                                                           &unpositioned.links, true));
    EXPECT_TRUE(unpositioned.computation.IsObjectReachable(2, &unpositioned.objects, &unpositioned.nodes,
                                                           &unpositioned.links, true))
        << "through the positioned object 1";
    EXPECT_FALSE(unpositioned.computation.IsObjectReachable(3, &unpositioned.objects, &unpositioned.nodes,
                                                            &unpositioned.links, true));
}

TEST(PositionedObjects, ConnectedSearchFollowsUsedObservationsBetweenVariableNodes)
{
    Field f;
    // This Field has no link record and 101 to 105 stay unused, so observation 200 is the only
    // path between objects 1 and 5.
    f.AddObs(200, 2, 44, 1, 5);
    f.Use({200});
    CMap<int, int, int, int> map;
    EXPECT_TRUE(f.computation.CollectConnectedObjects(map, 1, &f.objects, &f.nodes, &f.links, false, false));
    // Level -2 tells an object met through an observation from one met through a link record,
    // which gets -1.
    EXPECT_EQ(Field::Contents(map), (std::map<int, int>{{5, -2}}))
        << "object 5 is not positioned, yet enters";
    EXPECT_TRUE(f.computation.CollectConnectedObjects(map, 5, &f.objects, &f.nodes, &f.links, false, false));
    EXPECT_EQ(Field::Contents(map), (std::map<int, int>{{1, -2}}));

    sLinkSearchOptions options;
    // Source bit 0x2 has to cover observations, as there are no link records to follow. Direction
    // bit 0x1 allows the step from the from-node's object to the to-node's object, which is what
    // going from 1 to 5 needs; 0x2 alone does not.
    options.SetSources(0x2);
    options.SetDirections(0x2);
    EXPECT_FALSE(f.computation.CollectConnectedObjectsEx(map, 1, &f.objects, &f.nodes, &f.links, options))
        << "the start object is on the from-node's side, which is not allowed";
    options.SetDirections(0x1);
    EXPECT_TRUE(f.computation.CollectConnectedObjectsEx(map, 1, &f.objects, &f.nodes, &f.links, options));
    EXPECT_FALSE(f.computation.CollectLinkedObjects(map, 1, &f.objects, &f.nodes, &f.links, true, true))
        << "plain link searches follow link records only";
}

TEST(PositionedObjects, HeightInfoCountsPseudoRangesAsOneFromFour)
{
    for (int n : {3, 4})
    {
        Field f;
        for (int i = 0; i < n; ++i)
            f.Use({f.AddObs(300 + i, 1, 20, 1).id});
        // The count starts at -1 so that the 0 expected for three ranges proves it was written.
        // The first observation, 300, is reported even when the answer is false.
        int count = -1;
        int first = 0;
        EXPECT_EQ(f.computation.HasHeightInfo(1, &f.nodes, -1, &count, &first), n == 4) << n;
        EXPECT_EQ(count, n == 4 ? 1 : 0) << n;
        EXPECT_EQ(first, 300) << n;
        // All ranges belong to system 1, so excluding it leaves nothing to count. The -1 used
        // above excludes no system.
        EXPECT_FALSE(f.computation.HasHeightInfo(1, &f.nodes, 1)) << "system 1 excluded";
    }
}

TEST(PositionedObjects, HeightThroughVerticalChainsAndLinkedObjects)
{
    Field fixed;
    // Observation 200 runs from the vessel to fixed node 9. The vessel has no height of its own,
    // so HasHeightInfo says no, while GetsHeightInfo follows the observation to its other end.
    fixed.Use({fixed.AddObs(200, 2, 49, 1, 9).id});
    EXPECT_FALSE(fixed.computation.HasHeightInfo(1, &fixed.nodes, -1));
    EXPECT_TRUE(fixed.computation.GetsHeightInfo(1, nullptr, &fixed.objects, &fixed.nodes, -1, -1));
    EXPECT_FALSE(fixed.computation.GetsHeightAiding(1, nullptr, &fixed.objects, &fixed.nodes, -1, -1))
        << "a fixed node gives no height aiding";

    Field cycle;
    // The observations lead from 1 to 2, 2 to 3 and 3 back to 1. A braced list is evaluated left
    // to right and in full before the call, so all three exist when Use looks them up.
    cycle.Use({cycle.AddObs(201, 2, 49, 1, 2).id, cycle.AddObs(202, 2, 60, 2, 3).id,
               cycle.AddObs(203, 2, 49, 3, 1).id});
    EXPECT_FALSE(cycle.computation.GetsHeightInfo(1, nullptr, &cycle.objects, &cycle.nodes, -1, -1))
        << "a cycle of three objects without height ends";
    EXPECT_FALSE(cycle.computation.GetsHeightAiding(2, nullptr, &cycle.objects, &cycle.nodes, -1, -1));
    // Observation 204 gives object 3 a height, and objects 1 and 2 now receive it through the same
    // chain that gave nothing before.
    cycle.Use({cycle.AddObs(204, 1, 40, 3).id});
    int id = 0;
    EXPECT_TRUE(cycle.computation.GetsHeightInfo(1, nullptr, &cycle.objects, &cycle.nodes, -1, -1, &id));
    EXPECT_TRUE(cycle.computation.GetsHeightAiding(2, nullptr, &cycle.objects, &cycle.nodes, -1, -1));

    Field linked;
    linked.Link(1, 2);
    // Observation 102 positions object 2 and 205 gives it height. Only the link record ties object
    // 1 to it, so the answer depends on whether the links are passed.
    linked.Use({102, linked.AddObs(205, 1, 32, 2).id});
    EXPECT_FALSE(linked.computation.GetsHeightInfo(1, nullptr, &linked.objects, &linked.nodes, -1, -1));
    EXPECT_TRUE(linked.computation.GetsHeightInfo(1, &linked.links, &linked.objects, &linked.nodes, -1, -1));
    EXPECT_FALSE(linked.computation.GetsHeightInfo(1, &linked.links, &linked.objects, &linked.nodes, 2, -1));
}

TEST(PositionedObjects, FilterRecordsFollowTheTouchedObjects)
{
    Field f;
    f.computation.def.minTimeout = 40;
    // The entry for observation 101 touches object 1 only. Object 1 therefore needs a filter
    // record, and the stale one for object 2 has nothing left to support it.
    f.computation.EnsureEntry(f.O(101));
    sFiltDef stale{};
    stale.computationId = 1;
    stale.objectId = 2;
    Add(f.filters, stale);

    f.computation.SyncFilterDefs(&f.filters, &f.objects, nullptr);
    ASSERT_NE(f.filters.Find(1, 2), nullptr) << "without the nodes no record is removed";
    f.computation.SyncFilterDefs(&f.filters, &f.objects, &f.nodes);
    ASSERT_EQ(f.filters.GetCount(), 1);
    EXPECT_EQ(f.filters.Find(1, 2), nullptr) << "object 2 is no longer touched";
    const sFiltDef* made = f.filters.Find(1, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->timeout, 40.0);
    // The maximum age is six times the time-out: 6 x 40 = 240.
    EXPECT_EQ(made->maxAge, 240.0);

    // Both definitions share one filter list, where the computation id keeps their records apart.
    // Being declared after f, this one is destroyed before the lists it points to.
    CAdjustDef other(2, "other");
    other.SetLinks(&f.objects, &f.systems, &f.observations, &f.nodes, &f.filters, nullptr);
    other.EnsureEntry(f.O(101));
    other.CopyFilterDefs(f.computation, &f.filters, &f.objects, &f.nodes);
    ASSERT_NE(f.filters.Find(2, 1), nullptr);
    EXPECT_EQ(f.filters.Find(2, 1)->timeout, 40.0);
    EXPECT_EQ(f.filters.Find(2, 1)->computationId, 2);
}

TEST(PositionedObjects, TimeoutsRiseToTheMinimum)
{
    Field f;
    f.computation.def.minTimeout = 30;
    sFiltDef record{};
    record.timeout = 10;
    record.maxAge = 20;
    // With 0 as the second argument the definition's own minimum of 30 applies, and the maximum
    // age becomes 6 x 30 = 180.
    f.computation.RaiseFilterTimeout(&record, 0);
    EXPECT_EQ(record.timeout, 30.0);
    EXPECT_EQ(record.maxAge, 180.0);

    f.Use({101});
    sAdjustObs* e = f.computation.FindEntry(101);
    e->timeout = 10;
    e->extrapolation = 5;
    sFiltDef filter{};
    filter.computationId = 1;
    filter.objectId = 1;
    filter.timeout = 10;
    filter.maxAge = 15;
    Add(f.filters, filter);
    f.computation.ApplyMinimumTimeout(70);
    EXPECT_EQ(e->timeout, 10.0f) << "70 s is outside 5 to 60";
    // Raising the time-out from 10 to 20 also lifts the extrapolation from 5 to 20, and the filter
    // record's maximum age from 15 to 6 x 20 = 120.
    f.computation.ApplyMinimumTimeout(20);
    EXPECT_EQ(e->timeout, 20.0f);
    EXPECT_EQ(e->extrapolation, 20.0f);
    EXPECT_EQ(f.filters.Find(1, 1)->timeout, 20.0);
    EXPECT_EQ(f.filters.Find(1, 1)->maxAge, 120.0);
    e->timeout = std::numeric_limits<float>::quiet_NaN();
    f.computation.ApplyMinimumTimeout(25);
    EXPECT_TRUE(std::isnan(e->timeout)) << "a stored NaN is no time-out and, as 0, is not raised";

    sObjDef* vessel = f.objects.FindObject(1);
    f.computation.EnsureEntry(f.O(102));
    f.computation.FindEntry(102)->timeout = 2;
    // Observation 102 is measured from node 2 on object 2, so only the id stored in this array
    // connects it with the vessel.
    vessel->parameters268[3] = 102;
    f.computation.RaiseTimeoutsForObject(vessel, 25);
    EXPECT_EQ(f.computation.FindEntry(102)->timeout, 25.0f);
}

TEST(PositionedObjects, UpdateIntervalFromTheFilterRecordsOfPositionedObjects)
{
    Field f;
    f.Use({101});
    sFiltDef positioned{};
    positioned.computationId = 1;
    positioned.objectId = 1;
    positioned.timeout = 3;
    // Object 2 has no used observation. If its record counted, the shorter time-out would make the
    // interval 1 instead of 3.
    sFiltDef elsewhere = positioned;
    elsewhere.objectId = 2;
    elsewhere.timeout = 1;
    Add(f.filters, positioned);
    Add(f.filters, elsewhere);

    // Without filter records the interval is 5. An interval set in the definition, 7 below, goes
    // before the records.
    EXPECT_EQ(f.computation.GetUpdateInterval(nullptr, &f.objects, &f.nodes), 5.0f);
    EXPECT_EQ(f.computation.GetUpdateInterval(&f.filters, &f.objects, &f.nodes), 3.0f);
    f.computation.def.updateInterval = 7;
    EXPECT_EQ(f.computation.GetUpdateInterval(&f.filters, &f.objects, &f.nodes), 7.0f);
}

TEST(PositionedObjects, PrioritiesForComputationsThatPositionASetUpObject)
{
    Field f;
    // The other objects keep set-up index -1 from AddObject, so only object 1 can earn a
    // computation its priority.
    f.objects.FindObject(1)->setupIndex = 0;
    f.objects.FindObject(1)->parameter252 = 42;
    CAdjDefList list;
    const auto add = [&](int id, int priority, int observation)
    {
        // The list stores this pointer, and the definition points into f's lists, so the list is
        // emptied at the end of the test while f still exists.
        auto* d = new CAdjustDef(id, "c");
        d->SetLinks(&f.objects, &f.systems, &f.observations, &f.nodes, &f.filters, nullptr);
        d->def.priority = priority;
        d->def.rankClass = priority >= 0 ? 0 : 1;
        d->EnsureEntry(f.O(observation));
        CAdjustDef::SetEntryUsed(d->FindEntry(observation));
        list.AddTail(d);
    };
    // Computation 1 has a priority but positions object 2. Computation 2 positions object 1
    // without having a priority, and computation 3 positions an object without a set-up.
    add(1, 0, 102);
    add(2, -1, 101);
    add(3, -1, 103);

    int computation = 0;
    int value = 0;
    // A failed search still writes both results: -1 for the computation and the object's
    // parameter252 for the value.
    EXPECT_FALSE(list.FindBestForObject(&f.objects, &f.nodes, computation, value));
    EXPECT_EQ(computation, -1);
    EXPECT_EQ(value, 42);

    // Computation 1 already holds priority 0, so computation 2 gets the next one, 1, and its rank
    // class changes from 1 to 0.
    list.AssignPriorities(&f.objects, &f.observations, &f.nodes);
    EXPECT_EQ(list.Find(2)->def.priority, 1);
    EXPECT_EQ(list.Find(2)->def.rankClass, 0u);
    EXPECT_LT(list.Find(3)->def.priority, 0) << "object 3 has no set-up";
    EXPECT_TRUE(list.FindBestForObject(&f.objects, &f.nodes, computation, value));
    EXPECT_EQ(computation, 2);
    list.DeleteAll();
}
} // namespace
