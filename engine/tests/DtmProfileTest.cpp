// Quick profiles held to the DTM's heights at their own positions: between two vertices a profile is the
// surface of the triangle it crosses there, so every position along the section has the height that
// TM_GetDtmElevation gives it, on a survey's DTM and across slivers, through corners and along sides.
#include "engine/api/context.h"
#include "engine/api/tm.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <optional>
#include <random>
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

    // Whether the position lies within a tenth of a micrometre of the DTM's edge, where a height may be
    // found a hair outside it and none a hair inside.
    bool AtEdge(double x, double y) const
    {
        constexpr double kHair = 1e-7;
        return !Height(x - kHair, y) || !Height(x + kHair, y) || !Height(x, y - kHair) ||
               !Height(x, y + kHair);
    }

    // The positions of positions + 1 evenly along the section, and the places of the profile's vertices,
    // where the profile is not the DTM: more than 1e-6 m from its height, or, away from the DTM's edge, a
    // height where it has none or none where it has one. A position within a billionth of the section's
    // length of a stretch's end or of a vertex may fall on either side of it.
    std::vector<std::string> Differences(const Section& s, int positions) const
    {
        const std::vector<Stretch> stretches = Profile(s);
        const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        const double margin = 1e-9 * length;
        std::vector<std::string> found;
        double previous = -HUGE_VAL;
        const auto position = [&](double along)
        {
            const double f = along / length;
            return std::array<double, 2>{s.x1 + f * (s.x2 - s.x1), s.y1 + f * (s.y2 - s.y1)};
        };
        for (const Stretch& stretch : stretches)
        {
            for (std::size_t i = 1; i < stretch.size(); ++i)
                if (!(stretch[i].first >= stretch[i - 1].first))
                    found.push_back("vertices out of order at " + std::to_string(stretch[i].first));
            // Vertices at one place are the surfaces that part there, where moved points fold the DTM: the
            // DTM's height there is one of them.
            for (std::size_t i = 0, end = 0; i < stretch.size(); i = end)
            {
                while (end < stretch.size() && stretch[end].first == stretch[i].first)
                    ++end;
                const auto [x, y] = position(stretch[i].first);
                const std::optional<double> z = Height(x, y);
                if (!z && !AtEdge(x, y))
                    found.push_back("a vertex where the DTM has no height at " +
                                    std::to_string(stretch[i].first));
                if (z && std::none_of(stretch.begin() + static_cast<std::ptrdiff_t>(i),
                                      stretch.begin() + static_cast<std::ptrdiff_t>(end),
                                      [&](const auto& v) { return std::abs(v.second - *z) <= 1e-6; }))
                    found.push_back("a vertex at " + std::to_string(stretch[i].first) +
                                    " with none of the height " + std::to_string(*z) + " there");
            }
            if (!stretch.empty() && !(stretch.front().first > previous))
                found.push_back("stretches out of order at " + std::to_string(stretch.front().first));
            if (!stretch.empty())
                previous = stretch.back().first;
        }
        for (int i = 0; i <= positions; ++i)
        {
            const double f = static_cast<double>(i) / positions;
            const double along = f * length;
            const double x = s.x1 + f * (s.x2 - s.x1), y = s.y1 + f * (s.y2 - s.y1);
            const std::optional<double> z = Height(x, y);
            std::optional<double> drawn;
            // The heights of the vertices within the margin of the position, any of which it may have
            // where the profile parts there.
            std::vector<double> beside;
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
                drawn = b > a ? za + (zb - za) * std::clamp((along - a) / (b - a), 0.0, 1.0) : za;
                for (const auto& [d, zd] : stretch)
                    if (std::abs(d - along) <= margin)
                        beside.push_back(zd);
            }
            std::ostringstream at;
            at.precision(17);
            at << "at " << along << " of " << length << ": ";
            if (z && !drawn && !AtEdge(x, y))
                found.push_back(at.str() + "no profile, height " + std::to_string(*z));
            else if (!z && inside && !AtEdge(x, y))
                found.push_back(at.str() + "a profile where the DTM has no height");
            else if (z && drawn && std::abs(*z - *drawn) > 1e-6 &&
                     std::none_of(beside.begin(), beside.end(),
                                  [&](double b) { return std::abs(*z - b) <= 1e-6; }))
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

// A seabed with a slope, hollows and shoals, as soundings sample it. On a sliver of soundings of random
// heights, the surface would rise metres within a micrometre across: what the last digit of a position in
// metres moves such a height is more than any profile could be held to.
double Seabed(double x, double y)
{
    return -20.0 - 0.02 * (x - 500000.0) +
           1.5 * std::sin((x - 500000.0) / 17.0) * std::cos((y - 6600000.0) / 23.0);
}

// Soundings that make slivers, each with sections through two corners, along a side and on beyond it, a
// hair beside a corner and across at random, seeded; as linked and folded by moves after the link.
TEST(DtmProfile, ProfilesThroughCornersAlongSidesAndAcrossSliversAreTheDtm)
{
    std::mt19937_64 random(138);
    const auto real = [&](double low, double high)
    { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<std::vector<std::array<double, 3>>> surveys(3);
    const auto sounding = [&](std::size_t k, double x, double y) {
        surveys[k].push_back({x, y, Seabed(x, y)});
    };
    // Rows 5 mm apart along a slight arc, with soundings farther off: long slivers between the rows and
    // fans of them to the others.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= 60; ++i)
            sounding(0, 500000.0 + 2.0 * i + real(-1e-3, 1e-3),
                     6600000.0 + 0.005 * row + 1e-4 * (i - 30) * (i - 30));
    for (int i = 0; i < 12; ++i)
        sounding(0, 500000.0 + real(-10.0, 130.0), 6600000.0 + (i % 2 ? 1.0 : -1.0) * real(5.0, 60.0));
    // A grid whose inner soundings are a micrometre off square: each square's diagonal is a coin toss of
    // rounding, four triangles meet at nearly every corner and their circles are all but shared.
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i)
        {
            const double jitter = i % 20 && j % 20 ? 1e-6 : 0.0;
            sounding(1, 500000.0 + 5.0 * i + real(-jitter, jitter),
                     6600000.0 + 5.0 * j + real(-jitter, jitter));
        }
    // Soundings at random, some of them on the lines between others.
    for (int i = 0; i < 300; ++i)
        sounding(2, 500000.0 + real(0.0, 100.0), 6600000.0 + real(0.0, 100.0));
    for (int i = 0; i < 40; ++i)
    {
        const auto a = surveys[2][static_cast<std::size_t>(i)];
        const auto b = surveys[2][static_cast<std::size_t>(i + 1)];
        const double f = real(0.1, 0.9);
        sounding(2, a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]));
    }

    // Each survey as linked, then again with some of its soundings moved after the link, which folds the
    // DTM over itself: nudged across their neighbours, the sliver rows by a centimetre, the grid and the
    // random soundings by metres, and among the random soundings some moved anywhere at another height.
    for (std::size_t run = 0; run < 2 * surveys.size(); ++run)
    {
        const bool folded = run >= surveys.size();
        const std::size_t k = run % surveys.size();
        std::vector<std::array<double, 3>> points = surveys[k];
        const ProfileProject p(points);
        if (folded)
        {
            const double nudge = std::array{0.01, 3.0, 10.0}[k];
            for (std::size_t i = 0; i < points.size(); i += 6)
            {
                auto& q = points[i];
                if (k == 2 && i % 5 == 0)
                {
                    q[0] = 500000.0 + real(0.0, 100.0);
                    q[1] = 6600000.0 + real(0.0, 100.0);
                    q[2] = Seabed(q[0], q[1]) + real(-5.0, 5.0);
                }
                else
                {
                    q[0] += real(-nudge, nudge);
                    q[1] += real(-nudge, nudge);
                    q[2] = Seabed(q[0], q[1]);
                }
                ASSERT_EQ(TM_PutPtXyz(p.c, p.numbers[i], q[0], q[1], q[2]), TM_OK);
            }
        }
        const auto any = [&]
        {
            return points[static_cast<std::size_t>(
                std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(random))];
        };
        const auto linked = [&](int number)
        {
            int count = 0, other = 0;
            EXPECT_EQ(TM_NumLinksAtPnt(p.c, number, &count), TM_OK);
            EXPECT_EQ(TM_LinkPnt(p.c, number, std::uniform_int_distribution<int>(1, count)(random), &other),
                      TM_OK);
            std::array<double, 3> q{};
            EXPECT_EQ(TM_GetPtXyz(p.c, other, &q[0], &q[1], &q[2]), TM_OK);
            return q;
        };
        std::vector<std::pair<std::string, Section>> sections;
        for (int i = 0; i < 12; ++i)
        {
            const auto a = any(), b = any();
            sections.emplace_back("through two corners", Section{a[0], a[1], b[0], b[1]});
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, points.size() - 1)(random);
            const auto& from = points[at];
            const auto to = linked(p.numbers[at]);
            sections.emplace_back("along a side", Section{from[0], from[1], to[0], to[1]});
            sections.emplace_back("along a side and beyond",
                                  Section{from[0], from[1], from[0] + 3.0 * (to[0] - from[0]),
                                          from[1] + 3.0 * (to[1] - from[1])});
            // Past a corner a nanometre to its side.
            const auto corner = any();
            const double x0 = corner[0] + real(-30.0, 30.0), y0 = corner[1] + real(-30.0, 30.0);
            const double ex = corner[0] - x0, ey = corner[1] - y0, e = std::hypot(ex, ey);
            const double hair = (i % 2 ? 1e-9 : -1e-9) / e;
            sections.emplace_back("a hair beside a corner", Section{x0, y0, x0 + 2.0 * ex - hair * ey * 2.0,
                                                                    y0 + 2.0 * ey + hair * ex * 2.0});
            sections.emplace_back("at random",
                                  Section{500000.0 + real(-20.0, 140.0), 6600000.0 + real(-70.0, 120.0),
                                          500000.0 + real(-20.0, 140.0), 6600000.0 + real(-70.0, 120.0)});
        }
        for (const auto& [label, s] : sections)
        {
            const auto differences = p.Differences(s, 1000);
            EXPECT_TRUE(differences.empty())
                << (folded ? "folded survey " : "survey ") << k << ", " << label << " from "
                << std::setprecision(17) << s.x1 << " " << s.y1 << " to " << s.x2 << " " << s.y2 << ": "
                << differences.size() << " positions, the first "
                << (differences.empty() ? "" : differences.front());
        }
    }
}

// Points moved after the link fold the DTM over itself: where triangles overlap, the height is the first
// one's, and a profile follows it there, seeded.
TEST(DtmProfile, ProfilesOverADtmFoldedByMovedPointsAreTheDtm)
{
    std::mt19937_64 random(1138);
    const auto real = [&](double low, double high)
    { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 200; ++i)
    {
        const double x = 500000.0 + real(0.0, 100.0), y = 6600000.0 + real(0.0, 100.0);
        points.push_back({x, y, Seabed(x, y)});
    }
    const ProfileProject p(points);
    for (int i = 0; i < 30; ++i)
    {
        const int number = p.numbers[static_cast<std::size_t>(i)];
        const double x = 500000.0 + real(0.0, 100.0), y = 6600000.0 + real(0.0, 100.0);
        ASSERT_EQ(TM_PutPtXyz(p.c, number, x, y, real(-30.0, -10.0)), TM_OK);
    }
    for (int i = 0; i < 40; ++i)
    {
        const Section s{500000.0 + real(-10.0, 110.0), 6600000.0 + real(-10.0, 110.0),
                        500000.0 + real(-10.0, 110.0), 6600000.0 + real(-10.0, 110.0)};
        const auto differences = p.Differences(s, 1000);
        EXPECT_TRUE(differences.empty())
            << "from " << std::setprecision(17) << s.x1 << " " << s.y1 << " to " << s.x2 << " " << s.y2
            << ": " << differences.size() << " positions, the first "
            << (differences.empty() ? "" : differences.front());
    }
}

// A DTM no point moved in since the link cannot overlap itself, whatever heights changed and points went:
// its profile is the walk from side to side alone, and pays nothing for the heights a folded DTM's profile
// looks up; once a point moved, it does.
TEST(DtmProfile, AProfileLooksUpHeightsOnlyOnceAPointMoved)
{
    std::mt19937_64 random(2138);
    const auto real = [&](double low, double high)
    { return std::uniform_real_distribution<double>(low, high)(random); };
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 500; ++i)
    {
        const double x = 500000.0 + real(0.0, 100.0), y = 6600000.0 + real(0.0, 100.0);
        points.push_back({x, y, Seabed(x, y)});
    }
    const ProfileProject p(points);
    const Vek::engine::dtm_index& index = *Vek::engine::context_of(p.c)->indexes.at(p.layer);
    const Section s{500000.0, 6600000.0, 500100.0, 6600100.0};
    ASSERT_EQ(TM_PutPtXyz(p.c, p.numbers[1], points[1][0], points[1][1], points[1][2] - 1.0), TM_OK);
    int gone = 0;
    ASSERT_EQ(TM_PtNum2PtRec(p.c, p.numbers[2], &gone), TM_OK);
    ASSERT_EQ(TM_DeleteRecs(p.c, gone), TM_OK);
    EXPECT_FALSE(p.Profile(s).empty());
    const auto examined = index.examined();
    EXPECT_FALSE(p.Profile(s).empty());
    EXPECT_EQ(index.examined(), examined);
    ASSERT_EQ(TM_PutPtXyz(p.c, p.numbers[0], points[0][0] + 0.01, points[0][1], points[0][2]), TM_OK);
    EXPECT_FALSE(p.Profile(s).empty());
    EXPECT_GT(index.examined(), examined);
}
} // namespace
