#include "database/computations/AdjDefList.h"
#include "database/tests/SurveyBuilders.h"
#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

namespace
{
using namespace DbTest;

// A vessel (object 1) with two variable nodes, an ROV (object 2) with one, and a fixed node 9.
// Systems: 1 GNSS (type 11), 2 kept whole (type 16), 3 acoustic (type 4), 4 positioning (type 2).
struct Vessel : Survey
{
    Vessel()
    {
        AddObject(1, 0);
        AddObject(2, 5);
        AddNode(1, 1, 4);
        AddNode(2, 1, 4);
        AddNode(3, 2, 4);
        AddNode(9, 0, 2);
        AddSystem(1, 11);
        AddSystem(2, 16);
        AddSystem(3, 4);
        AddSystem(4, 2);
    }
};

TEST(ObservationSelection, UsblAndItsOffsetPartnerCascade)
{
    struct Case
    {
        const char* what;
        int toNode;
        bool usblUsed;
        int partnerState;
        bool use;
        int usblAfter;
        int partnerAfter;
    };
    const Case cases[] = {
        {"using the USBL uses its object's offset, which then steps back to state 1", 2, false, 2, true, 0,
         1},
        {"disusing a USBL whose partner is in state 2 uses the partner", 2, true, 2, false, 2, 0},
        {"a partner in state 1 stays there", 2, false, 1, true, 0, 1},
        {"across objects only the object's offsets follow", 3, false, 2, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        Vessel s;
        s.AddObs(20, 3, 43, 1, c.toNode);
        s.AddObs(21, 3, 37, 1, c.toNode);
        s.computation.EnsureEntry(s.O(21));
        s.computation.FindEntry(21)->state = c.partnerState;
        if (c.usblUsed)
            s.MarkUsed(20);
        if (c.use)
            s.computation.UseObservation(s.O(20));
        else
            s.computation.DisuseObservation(s.O(20));
        EXPECT_EQ(s.State(20), c.usblAfter) << c.what;
        EXPECT_EQ(s.State(21), c.partnerAfter) << c.what;
    }
}

TEST(ObservationSelection, DefaultEntriesFollowTheObservationGroups)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(31, 1, 30, 2);
    s.AddObs(32, 1, 31, 2);
    s.AddObs(40, 2, 46, 1);
    s.AddObs(50, 2, 59, 1);
    s.AddObs(60, 2, 99, 1);
    s.AddObs(61, 2, 8, 1, 2);
    CAdjDefList patterns;
    auto* pattern = new CAdjustDef(7, "pattern");
    patterns.AddTail(pattern);
    sAdjustObs* patternEntry = new sAdjustObs(Vek::database::DefaultAdjustObs());
    Vek::database::LinkAdjustObs(*patternEntry, &s.O(40), &s.nodes);
    patternEntry->state = 0;
    patternEntry->valueB = 9.0f;
    pattern->AddEntry(patternEntry);

    s.computation.BuildDefaultEntries(&patterns);

    for (int id : {30, 31, 32, 40, 50, 61})
        EXPECT_EQ(s.State(id), 2) << id;
    EXPECT_EQ(s.State(60), -1) << "a type of no group gets no entry";
    EXPECT_EQ(s.computation.FindEntry(40)->valueB, 9.0f) << "copied from the pattern";
    patterns.DeleteAll();
}

TEST(ObservationSelection, SystemsAreSwitchedOffUnlessKeptWhole)
{
    Vessel s;
    s.AddObs(30, 2, 20, 2);
    s.AddObs(31, 2, 30, 2);
    s.AddObs(40, 4, 20, 1);
    s.AddObs(41, 4, 30, 1);
    for (int id : {30, 31, 40, 41})
        s.MarkUsed(id);

    s.computation.DisuseSystem(*s.systems.FindSystem(2));
    EXPECT_EQ(s.State(30), 0) << "type 16 is never switched off as a whole";
    EXPECT_EQ(s.State(31), 0);
    s.computation.DisuseSystem(*s.systems.FindSystem(4));
    EXPECT_EQ(s.State(40), 2);
    EXPECT_EQ(s.State(41), 2);
    EXPECT_EQ(s.computation.def.flags & 0x1, 0x1u) << "system 2's GPS observation is still used";
}

TEST(ObservationSelection, DisusingAnObjectDisusesItsSystemsAndTheObservationsToIt)
{
    Vessel s;
    s.AddObs(30, 4, 20, 2);
    s.AddObs(31, 4, 30, 3);
    s.AddObs(32, 3, 44, 1, 3);
    s.AddObs(33, 3, 43, 3, 1);
    for (int id : {30, 31, 32})
        s.MarkUsed(id);
    s.computation.DisuseObject(*s.objects.FindObject(1));
    EXPECT_EQ(s.State(30), 2);
    EXPECT_EQ(s.State(31), 2) << "the rest of system 4, whose GPS sits on the vessel";
    EXPECT_EQ(s.State(32), 2);
    EXPECT_EQ(s.computation.def.flags & 0x3, 0u);
}

TEST(ObservationSelection, PrimarySystemMovesToAUsedPositioningSystem)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(70, 4, 20, 2);
    s.computation.def.primarySystemId = 4;
    s.computation.UseObservation(s.O(70));
    s.computation.UseObservation(s.O(30));
    EXPECT_EQ(s.computation.def.primarySystemId, 4) << "kept while it is used";
    s.computation.DisuseObservation(s.O(70));
    s.computation.SelectPrimarySystem(false);
    EXPECT_EQ(s.computation.def.primarySystemId, 1);
}

TEST(ObservationSelection, HeightSourceChoice)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(32, 1, 32, 2);
    s.AddObs(33, 1, 40, 2);
    s.computation.UseObservation(s.O(30));
    s.computation.EnsureEntry(s.O(32));
    s.computation.EnsureEntry(s.O(33));

    s.computation.SetHeightSource(1, 1);
    EXPECT_EQ(s.State(33), 0);
    EXPECT_EQ(s.State(32), 2);
    EXPECT_EQ(s.computation.GetHeightMode(1), 1);
    s.computation.SetHeightSource(1, 0);
    EXPECT_EQ(s.State(33), 2);
    EXPECT_EQ(s.State(32), 0);
    EXPECT_EQ(s.computation.GetHeightMode(1), 0);
    EXPECT_EQ(s.computation.GetHeightMode(2), -1);
}

TEST(ObservationSelection, UsingASystemChoosesItsHeightObservations)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(32, 1, 32, 2);
    s.AddObs(33, 1, 40, 2);
    s.AddObs(34, 1, 99, 2);
    s.computation.UseSystem(*s.systems.FindSystem(1), nullptr, false);
    EXPECT_EQ(s.State(30), 0);
    EXPECT_EQ(s.State(32), 2) << "no height mode yet";
    EXPECT_EQ(s.State(33), 0);
    EXPECT_EQ(s.State(34), 2) << "not a usable type";

    Vessel t;
    t.AddObs(33, 1, 40, 2);
    t.AddObs(71, 4, 32, 1);
    t.MarkUsed(71);
    t.computation.UseSystem(*t.systems.FindSystem(1), &t.links, true);
    EXPECT_EQ(t.State(33), 2) << "the vessel has its height from system 4";
}

TEST(ObservationSelection, EntryRemovalKeepsTheFlagsCurrent)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(31, 1, 33, 2);
    s.computation.UseObservation(s.O(30));
    s.computation.UseObservation(s.O(31));
    s.computation.UpdateFlags();
    EXPECT_EQ(s.computation.def.flags & 0x3, 0x3u);
    s.computation.RemoveEntry(31);
    EXPECT_EQ(s.computation.def.flags & 0x3, 0x1u);
    EXPECT_THROW(s.computation.RemoveEntryAt(nullptr), CInvalidArgException);
    s.computation.RemoveAllEntries();
    EXPECT_EQ(s.computation.def.flags & 0x3, 0u);
}

TEST(ObservationSelection, HeightFlags)
{
    Vessel s;
    s.AddObs(32, 1, 32, 2);
    s.AddObs(33, 1, 71, 3);
    s.AddObs(34, 1, 32, 3);
    s.MarkUsed(34);
    s.computation.UpdateHeightFlags();
    EXPECT_EQ(s.computation.def.flags & 0x30, 0u) << "the ROV (type 5) gives no vessel height";
    s.MarkUsed(32);
    s.MarkUsed(33);
    s.computation.UpdateHeightFlags();
    EXPECT_EQ(s.computation.def.flags & 0x30, 0x30u);
}

TEST(ObservationSelection, ListWideFormsSkipTheExceptedAndHigherRanks)
{
    Vessel s;
    s.AddObs(30, 1, 20, 2);
    s.AddObs(33, 1, 40, 2);
    CAdjDefList list;
    auto* first = new CAdjustDef(1, "first");
    auto* second = new CAdjustDef(2, "second");
    list.AddTail(first);
    list.AddTail(second);
    for (CAdjustDef* d : {first, second})
        d->SetLinks(&s.objects, &s.systems, &s.observations, &s.nodes, nullptr, nullptr);
    first->def.rankClass = 0;
    second->def.rankClass = 2;
    second->UseObservation(s.O(33));

    EXPECT_TRUE(list.IsUsedAnywhere(33, -1, -1));
    EXPECT_FALSE(list.IsUsedAnywhere(33, 2, -1));
    EXPECT_FALSE(list.IsUsedAnywhere(33, -1, 1));
    EXPECT_EQ(list.GetHeightModeAnywhere(1, -1, -1), 1);
    EXPECT_EQ(list.GetHeightModeAnywhere(1, 2, -1), -1);
    first->UseObservation(s.O(30));
    EXPECT_EQ(list.GetHeightModeAnywhere(1, 2, -1), 0);
    list.DeleteAll();
}

TEST(ObservationSelection, EntriesRelinkByTheirIdsAndDropMissingObservations)
{
    Vessel s;
    s.AddObs(30, 1, 44, 1, 3);
    s.AddObs(31, 1, 20, 2);
    s.computation.EnsureEntry(s.O(30));
    s.computation.EnsureEntry(s.O(31));
    s.computation.EntriesToIds();
    s.computation.FindEntry(31)->observationId = 99;
    const sAdjustObs* e = s.computation.FindEntry(30);
    EXPECT_EQ(e->observation, nullptr);
    EXPECT_EQ(e->toNodeId, 3);

    s.computation.RelinkEntries(&s.nodes, &s.observations);
    ASSERT_EQ(s.computation.entries.GetCount(), 1) << "observation 99 does not exist";
    EXPECT_EQ(e->observation, &s.O(30));
    EXPECT_EQ(e->fromNode, s.nodes.FindNode(1));
    EXPECT_EQ(e->toNode, s.nodes.FindNode(3));

    s.nodes.FindNode(3)->id = 4;
    s.AddNode(3, 2, 4);
    s.computation.RelinkEntriesByObservation(&s.nodes, &s.observations);
    EXPECT_EQ(e->toNode, s.nodes.FindNode(3)) << "found again by the observation's node ids";
}

TEST(ObservationSelection, FixedNodesComputationTakesIdsThatCannotCollide)
{
    Vessel s;
    s.AddNode(10, 0, 2);
    s.AddObs(9, 1, 20, 2);
    s.AddObs(10, 1, 30, 2);
    CAdjDefList list;
    list.AddTail(new CAdjustDef(5, "other"));

    CAdjDefList::AddFixedNodesComputation(list, s.nodes, s.observations);
    ASSERT_EQ(list.GetCount(), 2);
    auto* fixed = static_cast<CAdjustDef*>(list.GetHead());
    EXPECT_STREQ(fixed->def.name, "[Fixed Nodes]");
    EXPECT_EQ(fixed->def.id, -1);
    ASSERT_EQ(fixed->entries.GetCount(), 2);
    EXPECT_EQ(s.observations.FindObservation(9)->type, 20) << "look-ups still find the real observations";
    EXPECT_EQ(s.observations.FindObservation(10)->type, 30);
    int node = 9;
    for (POSITION at = fixed->entries.GetHeadPosition(); at; ++node)
    {
        const auto* e = static_cast<const sAdjustObs*>(fixed->entries.GetNext(at));
        EXPECT_EQ(e->state, 0);
        EXPECT_EQ(e->mode, 0x20u);
        EXPECT_GT(e->observationId, 10);
        EXPECT_EQ(s.observations.FindObservation(e->observationId), e->observation);
        EXPECT_EQ(e->observation->fromNode, node);
        EXPECT_EQ(e->fromNodeId, node);
        EXPECT_EQ(e->toNode, nullptr);
    }

    Survey none;
    none.AddNode(1, 1, 4);
    CAdjDefList empty;
    CAdjDefList::AddFixedNodesComputation(empty, none.nodes, none.observations);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(none.observations.IsEmpty());
    list.DeleteAll();
}
} // namespace
