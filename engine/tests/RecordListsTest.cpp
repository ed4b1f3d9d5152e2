// Dialog lists of a project's points, lines and routes: which records each kind lists, their texts and item
// data, the placeholder of an empty box and the columns of a list control.
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordListSink.h"
#include "engine/tests/EngineTestSupport.h"

#include "platform/mfc/CDWordArray.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// Writes every call down as one line.
class RecordingSink : public CTMRecordListSink
{
public:
    void Reset() override { calls.push_back("reset"); }
    // Hands out row numbers from 0 for the whole life of the sink; Reset does not restart them, so
    // the tests give a new sink to each fill.
    int AddItem(const CString& strText, DWORD_PTR nData) override
    {
        calls.push_back("add '" + strText.str() + "' " + std::to_string(nData));
        return m_items++;
    }
    void Enable(bool bEnable) override { calls.push_back(bEnable ? "enable" : "disable"); }
    void Select(int item) override { calls.push_back("select " + std::to_string(item)); }
    void SetRedraw(bool on) override { calls.push_back(on ? "redraw on" : "redraw off"); }
    int GetClientWidth() const override { return 301; }
    void SetColumns(const std::vector<std::pair<CString, int>>& columns) override
    {
        // Folds all columns into one entry, such as "columns 'Route' 180 'Layer' 105", so that a
        // test compares headings, widths and their order at once.
        std::string text = "columns";
        for (const auto& [heading, width] : columns)
            text += " '" + heading.str() + "' " + std::to_string(width);
        calls.push_back(text);
    }
    void SetItemText(int item, int column, const CString& text) override
    {
        calls.push_back("text " + std::to_string(item) + " " + std::to_string(column) + " '" + text.str() +
                        "'");
    }

    std::vector<std::string> calls;

private:
    int m_items = 0;
};

// Holds a new project in a temporary folder and the record numbers that Fill stores for the tests
// to build their expected rows from. A test that does not call Fill works on a project without
// points, lines or routes.
class RecordLists : public ::testing::Test
{
protected:
    // Checks with EXPECT because the ASSERT macros return from the function they stand in, which
    // does not compile in a constructor.
    RecordLists() : project((folder / "lists.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        EXPECT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    }

    // A free point, a line p1, RP, p2 of one section, an unnamed route of three sections on layer A and a
    // closed route; the records of the sets.
    void Fill()
    {
        // A failing ASSERT leaves Fill only, not the test that called it; the record numbers not
        // yet set then stay 0.
        int number = 0;
        ASSERT_TRUE(project.NewPoint(5, 5, 0, "free", &number, &freePoint, 0, FALSE, 0));
        const double x[] = {0, 10}, y[] = {0, 0}, z[] = {0, 0};
        line = project.NewSetFromArrays(x, y, z, 2, "line", 0, -1);
        ASSERT_GT(line, 0);
        // Goes in at position 2, between the two end points, which gives the order p1, RP, p2.
        ASSERT_TRUE(project.InsertSetPoint(line, 2, TRUE));
        ASSERT_TRUE(project.SetLineAttributes(line, sTMLineAttr{0, 1.0, 1}));
        const int layerA = project.FindOrCreateLayer("A");
        const double rx[] = {0, 10, 20, 30}, ry[] = {0, 5, 0, 5}, rz[] = {0, 0, 0, 0};
        // A null name makes this the one set that GetRecordNames lists only when unnamed records
        // are asked for.
        route = project.NewSetFromArrays(rx, ry, rz, 4, nullptr, layerA, -1);
        ASSERT_GT(route, 0);
        const double cx[] = {0, 10, 10, 0}, cy[] = {50, 50, 60, 60}, cz[] = {0, 0, 0, 0};
        closed = project.NewSetFromArrays(cx, cy, cz, 4, "closed", 0, -1);
        ASSERT_TRUE(project.CloseLine(closed));
    }

    std::vector<std::string> Names(int kind, BOOL unnamed)
    {
        CStringArray names;
        CDWordArray records;
        project.GetRecordNames(names, records, kind, unnamed);
        std::vector<std::string> rows;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            rows.push_back(names[i].str() + " " + std::to_string(records[i]));
        return rows;
    }

    // Declared before the project, whose constructor needs the path; members are destroyed in
    // reverse order, so the folder also outlives the project.
    TempFolder folder;
    CTMProjectFile project;
    int freePoint = 0, line = 0, route = 0, closed = 0;
};

TEST_F(RecordLists, EachKindListsItsRecords)
{
    Fill();
    // The record number is padded to four characters: 7 reads "(rec=   7)" and 12 reads "(rec=
    // 12)". The choice of padding covers numbers of one or two digits.
    const std::string unnamed = "noname (layer=A) (rec=" + std::string(route < 10 ? "   " : "  ") +
                                std::to_string(route) + ") " + std::to_string(route);
    const std::string l = "line " + std::to_string(line), c = "closed " + std::to_string(closed);
    EXPECT_THAT(Names(0, TRUE), ::testing::ElementsAre("free " + std::to_string(freePoint)))
        << "set points are never listed as points";
    EXPECT_THAT(Names(1, TRUE), ::testing::ElementsAre(l));
    EXPECT_THAT(Names(2, TRUE), ::testing::ElementsAre(unnamed, c));
    EXPECT_THAT(Names(2, FALSE), ::testing::ElementsAre(c));
    // Kind -1 lists what kinds 1 and 2 list together, and -3 narrows that to the closed set.
    EXPECT_THAT(Names(-1, FALSE), ::testing::ElementsAre(l, c));
    EXPECT_THAT(Names(-3, TRUE), ::testing::ElementsAre(c));
    EXPECT_EQ(Names(-2, TRUE).size(), static_cast<std::size_t>(project.GetObjectCount())) << "every record";
}

TEST_F(RecordLists, AnEmptyComboShowsTheSelectedPlaceholderDisabled)
{
    RecordingSink combo;
    // The result counts records, not rows: it is 0 although the placeholder was added as a row
    // with item data 0.
    EXPECT_EQ(project.FillRecordCombo(combo, -1, TRUE), 0);
    EXPECT_THAT(combo.calls,
                ::testing::ElementsAre("reset", "add ' No Route found' 0", "select 0", "disable"));

    RecordingSink list;
    // The list gets the same kind of placeholder but no selection, and its redraw is off from
    // before the reset until after the last change.
    EXPECT_EQ(project.FillRecordList(list, 0, TRUE), 0);
    EXPECT_THAT(list.calls, ::testing::ElementsAre("redraw off", "reset", "add ' No Point found' 0",
                                                   "disable", "redraw on"));
}

TEST_F(RecordLists, FilledBoxesCarryTheRecordNumbers)
{
    Fill();
    RecordingSink combo;
    EXPECT_EQ(project.FillRecordCombo(combo, 1, FALSE), 1);
    // With a record to show, the box is enabled and no select call is made, unlike the empty box.
    EXPECT_THAT(combo.calls, ::testing::ElementsAre("reset", "add 'line' " + std::to_string(line), "enable"));
}

TEST_F(RecordLists, TheListControlShowsLayersInItsSecondColumn)
{
    Fill();
    RecordingSink list;
    // The third argument asks for the layer column. The unnamed route stays out, so one row is
    // counted.
    EXPECT_EQ(project.FillRecordListCtrl(list, 2, TRUE, FALSE), 1);
    // The client width 301 is halved: 1.2 x 150.5 and 0.7 x 150.5, truncated.
    EXPECT_THAT(list.calls,
                ::testing::ElementsAre("columns 'Route' 180 'Layer' 105", "reset",
                                       "add 'closed' " + std::to_string(closed), "text 0 1 '0'", "enable"));
    RecordingSink empty;
    project.FillRecordListCtrl(empty, 2, FALSE, FALSE);
    // Without the layer column the width is not halved: 1.2 x 301 = 361.2, truncated to 361.
    EXPECT_EQ(empty.calls.front(), "columns 'Route' 361");
}
} // namespace
