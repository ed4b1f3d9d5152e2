// Undo steps against whole copies of the project taken where each step began: what undo puts back, what
// a step says it would put back, the point numbers after it, and what the steps hold.
#include "engine/api/context.h"
#include "engine/tests/EngineTestSupport.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace
{
using EngineTest::Context;
using Vek::engine::project;
using Vek::engine::record_type;
using Vek::TestSupport::TempFolder;

constexpr int kDepth = 4;

const project& Content(int c)
{
    return Vek::engine::context_of(c)->data.content();
}

// What TM_SelectUndoRecs gives for a step that began at before: the records that differ or were added, or
// 1 for a step that changed only settings or layers.
int Changed(const project& before, const project& now)
{
    int changed = 0;
    for (std::size_t i = 0; i < std::max(before.records.size(), now.records.size()); ++i)
        if (i >= before.records.size() || i >= now.records.size() || !(before.records[i] == now.records[i]))
            ++changed;
    return changed > 0 ? changed : !(before == now) ? 1 : 0;
}

// The store's look-ups by point number agree with its records, and the first free number is the lowest
// no live point has.
void ExpectPointNumbersOf(int c)
{
    const project& p = Content(c);
    std::set<int> numbers;
    for (std::size_t i = 0; i < p.records.size(); ++i)
    {
        const auto& r = p.records[i];
        if (r.deleted || r.type != record_type::point)
            continue;
        numbers.insert(r.point_number);
        int handle = 0;
        ASSERT_EQ(TM_PtNum2PtRec(c, r.point_number, &handle), TM_OK);
        EXPECT_EQ(handle, static_cast<int>(i + 1)) << "point " << r.point_number;
    }
    int lowest = 1;
    while (numbers.count(lowest))
        ++lowest;
    int first = 0;
    ASSERT_EQ(TM_FirstAvailablePt(c, &first), TM_OK);
    EXPECT_EQ(first, lowest);
}

class Steps
{
public:
    explicit Steps(uint64_t seed) : m_seed(seed)
    {
        int lock = 0;
        EXPECT_EQ(TM_NewProject(c, (m_folder / "undo.pro").c_str(), &lock), TM_OK);
        EXPECT_EQ(TM_UndoInit(c, kDepth), TM_OK);
    }

    // One call drawn from those that change a project, or a step begun, or an undo.
    void Step()
    {
        const int records = static_cast<int>(Content(c).records.size());
        const int any = records > 0 ? 1 + static_cast<int>(Next() % static_cast<uint64_t>(records)) : 1;
        const double x = static_cast<double>(Next() % 1000), y = static_cast<double>(Next() % 1000);
        int made = 0;
        switch (Next() % 16)
        {
        case 0:
        case 1:
            TM_NewPtRec(c, x, y, 1.0, 0, 0, 0, nullptr, &made);
            break;
        case 2:
        {
            // A number that another point had: numbers pass between records within a step.
            const int number = 1 + static_cast<int>(Next() % 40);
            TM_PutPtXyz(c, number, x, y, 2.0);
            break;
        }
        case 3:
            TM_DeleteRecs(c, any);
            break;
        case 4:
            TM_PutRecName(c, any, 4, "name");
            break;
        case 5:
            TM_SetRecInfo(c, any, TM_ITEM_COLOUR, static_cast<int>(Next() % 9));
            break;
        case 6:
            TM_CopyRec(c, any, &made);
            break;
        case 7:
        {
            const double xy[] = {x, y, y, x};
            TM_NewPlineRec(c, 0, 0, 2, xy, &made);
            break;
        }
        case 8:
            TM_PlineAddCp(c, any, 0, x, y);
            break;
        case 9:
            TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, ("l" + std::to_string(Next() % 1000)).c_str(), &made);
            break;
        case 10:
            TM_SetLayerName(c, 0, ("n" + std::to_string(Next() % 1000)).c_str());
            break;
        case 11:
            // Whole access: renumbers the records.
            if (Next() % 4 == 0)
                TM_CompressProject(c);
            break;
        case 12:
        case 13:
            ASSERT_EQ(TM_SetUndoCmd(c, 0, "step"), TM_OK);
            m_began.push_back(Content(c));
            if (m_began.size() > kDepth)
                m_began.pop_front();
            break;
        default:
            Undo();
            break;
        }
    }

    void Undo()
    {
        int count = -1;
        ASSERT_EQ(TM_SelectUndoRecs(c, 0, &count), TM_OK);
        if (m_began.empty())
        {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(TM_UndoCommand(c, 0), TM_ERR_NO_UNDO);
            return;
        }
        EXPECT_EQ(count, Changed(m_began.back(), Content(c))) << "seed " << m_seed;
        ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
        EXPECT_TRUE(Content(c) == m_began.back()) << "seed " << m_seed;
        m_began.pop_back();
        ExpectPointNumbersOf(c);
    }

    Context c;

private:
    uint64_t Next()
    {
        m_seed = m_seed * 6364136223846793005ull + 1442695040888963407ull;
        return m_seed >> 33;
    }

    TempFolder m_folder;
    uint64_t m_seed;
    std::deque<project> m_began;
};

TEST(UndoSteps, UndoPutsBackTheProjectAsItsStepBeganWhateverTheStepChanged)
{
    for (uint64_t seed = 1; seed <= 24; ++seed)
    {
        Steps steps(seed);
        for (int i = 0; i < 300 && !::testing::Test::HasFailure(); ++i)
            steps.Step();
        // Every step left undone in turn, down to the project's start.
        for (int i = 0; i <= kDepth && !::testing::Test::HasFailure(); ++i)
            steps.Undo();
        if (::testing::Test::HasFailure())
            return;
    }
}

// A cleaning pass with a step for each move keeps a record a step, not the project: with millions of points
// each step would otherwise copy them all.
TEST(UndoSteps, AStepKeepsTheRecordsItChangedNotTheProject)
{
    TempFolder folder;
    Context c;
    int lock = 0;
    ASSERT_EQ(TM_NewProject(c, (folder / "many.pro").c_str(), &lock), TM_OK);
    constexpr int kPoints = 20000;
    std::vector<double> x(kPoints), y(kPoints), z(kPoints, -20.0);
    for (int i = 0; i < kPoints; ++i)
    {
        x[i] = i % 200;
        y[i] = i / 200;
    }
    int written = 0;
    ASSERT_EQ(TM_PutPtArray(c, x.data(), y.data(), z.data(), nullptr, kPoints, 0, 0, 0, 0, 0, 1, 0, nullptr,
                            &written, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    ASSERT_EQ(TM_UndoInit(c, 10), TM_OK);
    const Vek::engine::undo_stack& undo = Vek::engine::context_of(c)->undo;
    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_EQ(TM_SetUndoCmd(c, 0, "move"), TM_OK);
        ASSERT_EQ(TM_PutPtXyz(c, step, 0.5, 0.5, -21.0), TM_OK);
        ASSERT_EQ(TM_PutPtXyz(c, step, 0.25, 0.5, -21.0), TM_OK);
        ASSERT_EQ(TM_SetCurrentLayer(c, "0"), TM_OK);
    }
    EXPECT_EQ(undo.records_kept(), 10u);
    // A step through whole access keeps the project as it began, once.
    ASSERT_EQ(TM_SetUndoCmd(c, 0, "compress"), TM_OK);
    ASSERT_EQ(TM_CompressProject(c), TM_OK);
    ASSERT_EQ(TM_CompressProject(c), TM_OK);
    EXPECT_EQ(undo.records_kept(), 9u + kPoints);
    ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
    ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
    double px = 0, py = 0;
    ASSERT_EQ(TM_GetPtXyz(c, 10, &px, &py, nullptr), TM_OK);
    EXPECT_EQ(px, 9.0);
    EXPECT_EQ(py, 0.0);
}
} // namespace
