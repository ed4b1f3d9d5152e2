// Quick profiles held to the DTM's heights at their own positions: between two vertices a profile is the
// surface of the triangle it crosses there, so every position along the section has the height that
// TM_GetDtmElevation gives it, on a survey's DTM and across slivers, through corners and along sides.
#include "engine/api/tm.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

struct Section
{
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

using Stretch = std::vector<std::pair<double, double>>; // distance along the section, height

// A new project whose one layer holds the points, added as one array, and its DTM.
class ProfileProject
{
public:
    explicit ProfileProject(const std::vector<std::array<double, 3>>& points)
    {
        int lock = 0;
        EXPECT_EQ(TM_NewProject(c, (folder / "profile.pro").c_str(), &lock), TM_OK);
        EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "SURVEY", &layer), TM_OK);
        std::vector<double> x, y, z;
        for (const auto& p : points)
        {
            x.push_back(p[0]);
            y.push_back(p[1]);
            z.push_back(p[2]);
        }
        numbers.resize(points.size());
        EXPECT_EQ(TM_PutPtArray(c, x.data(), y.data(), z.data(), nullptr, static_cast<int>(points.size()),
                                layer, 0, 0, 0, 0, 0, 0, nullptr, nullptr, numbers.data(), nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr),
                  TM_OK);
        EXPECT_EQ(TM_DtmLink(c, layer, &start), TM_OK);
    }

    std::optional<double> Height(double x, double y) const
    {
        int corners[3] = {}, triangle = 0, found = 0;
        double z = 0.0;
        EXPECT_EQ(
            TM_GetDtmElevation(c, start, x, y, &corners[0], &corners[1], &corners[2], &triangle, &found, &z),
            TM_OK);
        return found ? std::optional<double>(z) : std::nullopt;
    }

    // The profile's lines, read and deleted.
    std::vector<Stretch> Profile(const Section& s) const
    {
        int before = 0, after = 0, lines = 0;
        EXPECT_EQ(TM_GetObjectCount(c, &before), TM_OK);
        EXPECT_EQ(TM_QuickProfile(c, 0, "*", s.x1, s.y1, s.x2, s.y2, nullptr, &lines, nullptr), TM_OK);
        EXPECT_EQ(TM_GetObjectCount(c, &after), TM_OK);
        EXPECT_EQ(after - before, lines);
        std::vector<Stretch> stretches;
        for (int record = before + 1; record <= after; ++record)
        {
            int count = 0;
            EXPECT_EQ(TM_GetRecInfo(c, record, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, &count),
                      TM_OK);
            Stretch stretch;
            for (int i = 1; i <= count; ++i)
            {
                double along = 0, z = 0;
                EXPECT_EQ(TM_PlineGetCp(c, record, i, &along, &z), TM_OK);
                stretch.emplace_back(along, z);
            }
            stretches.push_back(std::move(stretch));
            EXPECT_EQ(TM_DeleteRecs(c, record), TM_OK);
        }
        return stretches;
    }

    // The positions of positions + 1 evenly along the section where the profile is not the DTM: more than
    // 1e-6 m from its height, a height where it has none, or none where it has one. A position within a
    // billionth of the section's length of a stretch's end may fall on either side of it.
    std::vector<std::string> Differences(const Section& s, int positions) const
    {
        const std::vector<Stretch> stretches = Profile(s);
        const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        const double margin = 1e-9 * length;
        std::vector<std::string> found;
        double previous = -HUGE_VAL;
        for (const Stretch& stretch : stretches)
        {
            for (std::size_t i = 1; i < stretch.size(); ++i)
                if (!(stretch[i].first > stretch[i - 1].first))
                    found.push_back("vertices out of order at " + std::to_string(stretch[i].first));
            if (!stretch.empty() && !(stretch.front().first > previous))
                found.push_back("stretches out of order at " + std::to_string(stretch.front().first));
            if (!stretch.empty())
                previous = stretch.back().first;
        }
        for (int i = 0; i <= positions; ++i)
        {
            const double f = static_cast<double>(i) / positions;
            const double along = f * length;
            const std::optional<double> z = Height(s.x1 + f * (s.x2 - s.x1), s.y1 + f * (s.y2 - s.y1));
            std::optional<double> drawn;
            bool inside = false;
            for (const Stretch& stretch : stretches)
            {
                if (stretch.size() < 2 || along < stretch.front().first - margin ||
                    along > stretch.back().first + margin)
                    continue;
                inside = inside ||
                         (along > stretch.front().first + margin && along < stretch.back().first - margin);
                const auto next = std::upper_bound(stretch.begin() + 1, stretch.end() - 1, along,
                                                   [](double a, const auto& v) { return a < v.first; });
                const auto& [a, za] = *(next - 1);
                const auto& [b, zb] = *next;
                drawn = za + (zb - za) * std::clamp((along - a) / (b - a), 0.0, 1.0);
            }
            std::ostringstream at;
            at.precision(17);
            at << "at " << along << " of " << length << ": ";
            if (z && !drawn)
                found.push_back(at.str() + "no profile, height " + std::to_string(*z));
            else if (!z && inside)
                found.push_back(at.str() + "a profile where the DTM has no height");
            else if (z && drawn && std::abs(*z - *drawn) > 1e-6)
            {
                at << "profile " << *drawn << ", height " << *z;
                found.push_back(at.str());
            }
        }
        return found;
    }

    TempFolder folder;
    EngineTest::Context c;
    int layer = 0, start = 0;
    std::vector<int> numbers;
};

// The soundings and the section of a case found by an outside tester: 93 of its 4,001 positions were up to
// 1.4 cm off the DTM where the profile left out the sides of slivers it crossed.
TEST(DtmProfile, ASurveysProfileIsTheDtmAtEveryPosition)
{
    std::ifstream in(std::string(VEK_TEST_DATA_DIR) + "/profile-skips-sides.xyz");
    ASSERT_TRUE(in);
    std::vector<std::array<double, 3>> points;
    Section section;
    bool sectionRead = false;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        if (line.rfind("# section ", 0) == 0)
        {
            fields.ignore(10);
            sectionRead = static_cast<bool>(fields >> section.x1 >> section.y1 >> section.x2 >> section.y2);
        }
        else if (line[0] != '#')
        {
            std::array<double, 3> p{};
            ASSERT_TRUE(fields >> p[0] >> p[1] >> p[2]) << line;
            points.push_back(p);
        }
    }
    ASSERT_TRUE(sectionRead);
    ASSERT_EQ(points.size(), 1553u);
    const ProfileProject p(points);
    const auto differences = p.Differences(section, 4000);
    EXPECT_TRUE(differences.empty()) << differences.size() << " positions, the first "
                                     << (differences.empty() ? "" : differences.front());
}
} // namespace
