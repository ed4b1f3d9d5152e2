// The project object's layers: found and created by name, kept current, recoloured, deleted after the user's
// answer and listed into any list.
#include "engine/api/tm.h"
#include "engine/project/CTMLayerListSink.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// Keeps the rows in a plain vector, so a test can put a row in beforehand and compare the whole
// contents afterwards.
class RowSink : public CTMLayerListSink
{
public:
    void Reset() override { rows.clear(); }
    void AddLayer(const CString& strName, int nIndex) override { rows.emplace_back(strName.str(), nIndex); }
    int GetCount() const override { return static_cast<int>(rows.size()); }
    std::vector<std::pair<std::string, int>> rows;
};

// A project of layers 0, "A" and "B" with two points on each layer.
class ProjectLayers : public ::testing::Test
{
protected:
    // The engine calls are checked with EXPECT because the ASSERT macros return from the function
    // and can't be used in a constructor.
    ProjectLayers() : project((folder / "layers.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        // Layer 0 is there from the start, so this order gives "A" index 1 and "B" index 2. The
        // tests below use those numbers directly.
        project.FindOrCreateLayer("A");
        project.FindOrCreateLayer("B");
        for (int layer = 0; layer < 3; ++layer)
            for (int i = 0; i < 2; ++i)
            {
                int point = 0, record = 0;
                // The point's x is its number within the layer and its y is the layer, so the six
                // points all lie apart, for example (1, 2) for the second point of "B".
                EXPECT_EQ(TM_NewPtRec(project.m_hContext, i, layer, 0, layer, 0, 0, &point, &record), TM_OK);
            }
    }
    // Asks the engine itself rather than the project object, which shows the selection that a
    // project call has left behind.
    int Selected()
    {
        int count = 0;
        TM_SelectFlagCount(project.m_hContext, 0, 0, &count);
        return count;
    }

    // Must be declared before the project: members are built in this order and the project's path
    // is made from the folder. Destruction runs in reverse, so the project goes before the folder
    // it lies in.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProjectLayers, ALongNameFindsOrCreatesTheLayerOfItsFirstSixteenCharactersWithoutTellingTheEngine)
{
    // The 20 letters A to T are cut to the 16 from A to P. The new layer gets index 3, after
    // layers 0, 1 and 2.
    const int created = project.FindOrCreateLayer("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(created, 3);
    EXPECT_EQ(project.GetLayerName(created), "ABCDEFGHIJKLMNOP");
    // Moved away from the new layer, so that the next call has to make it current again for the
    // check to hold.
    project.m_nCurrentLayer = 0;
    // Differs in case and after the 16th character, yet finds the same layer. The count of 4 below
    // confirms that no second layer was made.
    EXPECT_EQ(project.FindOrCreateLayer("abcdefghijklmnopXYZ"), created);
    EXPECT_EQ(project.m_nCurrentLayer, created);
    EXPECT_EQ(project.GetNumLayers(), 4);
}

TEST_F(ProjectLayers, TheCurrentLayerIsKeptWithinTheLayers)
{
    // Three layers allow the indexes 0 to 2: 5 is brought down to 2, -3 is brought up to 0, and 1
    // and 0 stay as they are.
    for (const auto& [preferred, expected] :
         {std::pair{5, 2}, std::pair{1, 1}, std::pair{0, 0}, std::pair{-3, 0}})
    {
        SCOPED_TRACE(preferred);
        // Filled again in each pass, since the check for an empty set would otherwise hold without
        // the reset doing anything.
        project.m_setDtmLayers.insert(1);
        project.ResetLayerState(preferred);
        EXPECT_EQ(project.m_nCurrentLayer, expected);
        EXPECT_TRUE(project.m_setDtmLayers.empty());
    }
    // The name is matched without regard to case. An unknown name gives -1, not an index.
    EXPECT_EQ(project.SetCurrentLayer("b"), 2);
    EXPECT_EQ(project.SetCurrentLayer("none"), -1);
}

TEST_F(ProjectLayers, ChangesReplaceOnlyTheNamedValuesAndASecondColourOfMinusOneRepeatsTheFirst)
{
    ASSERT_TRUE(project.SetLayerColours(1, 7, -1));
    int colour = 0, colour2 = 0, visible = 0, locked = 0;
    // Values the caller has no use for are passed as null.
    ASSERT_TRUE(project.GetLayerState(1, &colour, &colour2, &visible, &locked, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::pair(colour, colour2), std::pair(7, 7));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(locked);

    ASSERT_TRUE(project.SetLayerLocked(1, TRUE));
    ASSERT_TRUE(project.SetLayerVisible(1, FALSE));
    // Locking and hiding went through separate calls, and neither undid the other or the colour 7
    // set before them.
    EXPECT_TRUE(project.IsLayerLocked(1));
    EXPECT_FALSE(project.IsLayerVisible(1));
    EXPECT_EQ(project.GetLayerColour(1), 7);
    // There is no layer 9. The failed call leaves the caller's variable alone, so colour still
    // holds 7 from the earlier read.
    EXPECT_FALSE(project.GetLayerState(9, &colour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(colour, 7);
}

TEST_F(ProjectLayers, IsolationHidesEveryOtherLayer)
{
    ASSERT_TRUE(project.SetLayerProperties(2, 3, 3, TRUE, FALSE, TRUE, FALSE));
    EXPECT_EQ(project.GetIsolatedLayer(), 2);
    EXPECT_TRUE(project.IsLayerVisible(2));
    // Layer 1 was never hidden by a call of its own; it reads as hidden only because layer 2 is
    // isolated. Ending the isolation brings it back without setting its visibility.
    EXPECT_FALSE(project.IsLayerVisible(1));
    EXPECT_EQ(project.EndLayerIsolation(), 0);
    EXPECT_EQ(project.GetIsolatedLayer(), -1);
    EXPECT_TRUE(project.IsLayerVisible(1));
}

TEST_F(ProjectLayers, TheLayerRecordCountsTheLayersRecordsAndLeavesThemSelected)
{
    sTMLayerInfo info{};
    // The index is the input that picks the layer; the call fills in the name, the count and the
    // link state.
    info.index = 2;
    ASSERT_TRUE(project.GetLayerInfo(info));
    EXPECT_STREQ(info.name, "B");
    EXPECT_EQ(info.selectedCount, 2);
    // The selection made while counting stays in the engine, so a caller can go on to work on the
    // layer's records.
    EXPECT_EQ(Selected(), 2);
    EXPECT_FALSE(info.dtmLinked);
}

TEST_F(ProjectLayers, DeletingALayerAsksFirstAndLayerZeroKeepsTheLayerButLosesItsRecords)
{
    struct Row
    {
        const char* label;
        const char* layer;
        bool answer;
        const char* question;
        int layersAfter;
        // -1 skips the record check, for the row whose layer no longer exists after the deletion.
        int recordsOnLayerAfter;
    };
    const Row rows[] = {
        {"cancelled", "A", false, "Layer A will be deleted, inclusive all objects", 3, 2},
        {"confirmed", "A", true, "Layer A will be deleted, inclusive all objects", 2, -1},
        {"layer 0", "0", true,
         "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)", 3, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        TempFolder folder;
        // Each row gets its own project, because a confirmed deletion would change the layers and
        // records the next row starts from.
        CTMProjectFile fresh((folder / "d.pro").c_str(), FALSE, FALSE, FALSE);
        fresh.FindOrCreateLayer("A");
        fresh.FindOrCreateLayer("B");
        for (int layer = 0; layer < 3; ++layer)
        {
            int point = 0, record = 0;
            TM_NewPtRec(fresh.m_hContext, 1, 1, 0, layer, 0, 0, &point, &record);
            TM_NewPtRec(fresh.m_hContext, 2, 2, 0, layer, 0, 0, &point, &record);
        }
        // Read before the deletion, while the layer can still be found by its name.
        const CString name =
            fresh.GetLayerName(std::string(row.layer) == "0" ? 0 : fresh.FindLayer(row.layer));
        // Scripted with one answer for the one question expected; the messages it receives are
        // kept for the checks below.
        ScriptedNotifier notifier({row.answer});
        // TRUE comes back for the cancelled row too, so the result doesn't tell whether the layer
        // has gone. The layer count below does.
        EXPECT_TRUE(std::string(row.layer) == "0" ? fresh.DeleteLayer(0, TRUE)
                                                  : fresh.DeleteLayer(row.layer, TRUE));
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_EQ(notifier.messages[0], row.question);
        EXPECT_EQ(fresh.GetNumLayers(), row.layersAfter);
        if (row.recordsOnLayerAfter >= 0)
        {
            sTMLayerInfo info{};
            info.index = std::string(row.layer) == "0" ? 0 : fresh.FindLayer(name);
            ASSERT_TRUE(fresh.GetLayerInfo(info));
            EXPECT_EQ(info.selectedCount, row.recordsOnLayerAfter);
        }
    }
    EXPECT_FALSE(project.DeleteLayer("missing", TRUE));
}

TEST_F(ProjectLayers, WithNoOneToAskTheQuestionIsLoggedAndNothingIsDeleted)
{
    // The calls return the previous flags and level, which are put back at the end so that later
    // tests log as before.
    const int flags = VLog::SetFlags(VLog::GetFlags() | VLog::OutputSignal);
    const int level = VLog::SetLevel(2);
    Vek::TestSupport::LogCapture log;
    // No notifier is scripted here. The call still returns TRUE, as it does after a cancelled
    // question, while "B" stays at index 2.
    EXPECT_TRUE(project.DeleteLayer("B", TRUE));
    log.Stop();
    VLog::SetLevel(level);
    VLog::SetFlags(flags);
    EXPECT_EQ(project.FindLayer("B"), 2);
    EXPECT_EQ(log.Texts(VLog::Warning),
              std::vector<std::string>{"Layer B will be deleted, inclusive all objects (answered Cancel)"});
}

TEST_F(ProjectLayers, ListsTakeEveryLayerNameWithItsIndex)
{
    RowSink sink;
    // A row left from earlier use. It has to be gone after the fill, which shows that the list is
    // reset first.
    sink.rows.emplace_back("stale", 9);
    // With TRUE layer 0 is left out, so the first row carries index 1; with FALSE, as in the combo
    // box below, all three layers are listed.
    EXPECT_EQ(project.FillLayerListBox(sink, TRUE), 2);
    EXPECT_EQ(sink.rows, (std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 2}}));

    CComboBox box;
    EXPECT_EQ(project.FillLayerComboBox(box, FALSE), 3);
    // A row's layer index travels as its item data. Row and index agree here only because layer 0
    // is listed; without it they differ by one.
    EXPECT_EQ(box.GetItemData(2), 2u);

    CStringArray names;
    CUIntArray indexes;
    EXPECT_EQ(project.GetLayerNames(names, indexes, TRUE), 2);
    EXPECT_EQ(names[1], "B");
    EXPECT_EQ(indexes[1], 2u);
}
} // namespace
