// A project keeps its layers' DTMs: it opens with them instead of linking again while their points are the
// ones linked, links again once they changed, and takes no damaged or forged DTM for one.
#include "engine/api/context.h"
#include "engine/api/tm.h"
#include "engine/dtm/saved_dtm.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

constexpr int kSoundings = 80;
// Shorter than the long sides along the survey's edge, so that the DTM a project keeps is not the one a
// link without limits makes.
constexpr double kLinkDistance = 25.0;

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::size_t Find(const std::vector<uint8_t>& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

// A survey of random soundings over 100 x 100 on the layer SURVEY of a new project; the first sounding is
// moved by (dx, dy) before the link when asked.
struct Survey
{
    explicit Survey(const std::string& path, int soundings = kSoundings, double dx = 0.0, double dy = 0.0)
    {
        int lock = 0;
        EXPECT_EQ(TM_NewProject(c, path.c_str(), &lock), TM_OK);
        EXPECT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "SURVEY", &layer), TM_OK);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> across(0.0, 100.0), depth(-30.0, -10.0);
        for (int i = 0; i < soundings; ++i)
        {
            const double x = across(random) + (i == 0 ? dx : 0.0);
            const double y = across(random) + (i == 0 ? dy : 0.0);
            int number = 0, record = 0;
            EXPECT_EQ(TM_NewPtRec(c, x, y, depth(random), layer, 0, 0, &number, &record), TM_OK);
        }
    }

    void Link(double distance = kLinkDistance)
    {
        EXPECT_EQ(TM_SetLinkSettings(c, 0.0, distance, 0.0, nullptr, nullptr), TM_OK);
        EXPECT_EQ(TM_DtmLink(c, layer, nullptr), TM_OK);
    }

    EngineTest::Context c;
    int layer = 0;
};

// The layer's DTM: whether there is one and its triangles.
int Triangles(int c, int layer)
{
    int points = 0, start = 0, triangles = 0, linked = 0;
    EXPECT_EQ(TM_CheckDtm(c, layer, &points, &start, &triangles, &linked), TM_OK);
    return linked ? triangles : -1;
}

// What the layer's DTM answers: heights on a grid over the survey and beyond it (NaN where it has none),
// then each point's links.
std::vector<double> Answers(int c, int layer, double step = 3.7)
{
    int points = 0, start = 0, triangles = 0, linked = 0;
    EXPECT_EQ(TM_CheckDtm(c, layer, &points, &start, &triangles, &linked), TM_OK);
    std::vector<double> answers;
    for (double y = -5.0; y <= 105.0; y += step)
        for (double x = -5.0; x <= 105.0; x += step)
        {
            int corners[3] = {}, triangle = 0, found = 0;
            double z = 0.0;
            EXPECT_EQ(TM_GetDtmElevation(c, start, x, y, &corners[0], &corners[1], &corners[2], &triangle,
                                         &found, &z),
                      TM_OK);
            answers.push_back(found ? z : NAN);
        }
    for (int number = 1; number <= kSoundings; ++number)
    {
        int links = 0;
        EXPECT_EQ(TM_NumLinksAtPnt(c, number, &links), TM_OK);
        for (int k = 1; k <= links; ++k)
        {
            int other = 0;
            EXPECT_EQ(TM_LinkPnt(c, number, k, &other), TM_OK);
            answers.push_back(other);
        }
    }
    return answers;
}

bool Same(const std::vector<double>& a, const std::vector<double>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); });
}

// What the index of the layer's DTM has examined since it was made: a link makes a new one.
uint64_t Examined(int c, int layer)
{
    return Vek::engine::context_of(c)->indexes.at(layer)->examined();
}

TEST(SavedDtm, AProjectOpensWithTheDtmItKeptAndLinksAgainOnlyOnceItsPointsChanged)
{
    TempFolder folder;
    const std::string path = folder / "kept.pro";
    Survey made(path);
    made.Link();
    const int triangles = Triangles(made.c, made.layer);
    const std::vector<double> answers = Answers(made.c, made.layer);
    int lock = 0;
    ASSERT_EQ(TM_WriteProject(made.c, 1, nullptr, &lock), TM_OK);
    ASSERT_EQ(TM_CloseProject(made.c), TM_OK);

    // A context without link limits would link more triangles: the ones it has are those the project kept.
    EngineTest::Context opened;
    ASSERT_EQ(TM_ReadProject(opened, path.c_str(), &lock), TM_OK);
    ASSERT_EQ(Triangles(opened, made.layer), triangles);
    EXPECT_TRUE(Same(Answers(opened, made.layer), answers));

    // Linking the same points with the same limits keeps the DTM and its index.
    const uint64_t examined = Examined(opened, made.layer);
    ASSERT_GT(examined, 0u);
    ASSERT_EQ(TM_SetLinkSettings(opened, 0.0, kLinkDistance, 0.0, nullptr, nullptr), TM_OK);
    ASSERT_EQ(TM_DtmLink(opened, made.layer, nullptr), TM_OK);
    EXPECT_EQ(Examined(opened, made.layer), examined);

    // A moved point links again, into the DTM a survey with that point there links into.
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(TM_GetPtXyz(opened, 1, &x, &y, &z), TM_OK);
    ASSERT_EQ(TM_PutPtXyz(opened, 1, x + 3.0, y + 2.0, z), TM_OK);
    ASSERT_EQ(TM_DtmLink(opened, made.layer, nullptr), TM_OK);
    EXPECT_LT(Examined(opened, made.layer), examined);
    Survey moved(folder / "moved.pro", kSoundings, 3.0, 2.0);
    moved.Link();
    EXPECT_TRUE(Same(Answers(opened, made.layer), Answers(moved.c, moved.layer)));

    // Other limits link again too.
    ASSERT_EQ(TM_SetLinkSettings(opened, 0.0, 0.0, 0.0, nullptr, nullptr), TM_OK);
    ASSERT_EQ(TM_DtmLink(opened, made.layer, nullptr), TM_OK);
    EXPECT_GT(Triangles(opened, made.layer), Triangles(moved.c, moved.layer));
}

// A DTM whose points moved after its link is not the link of its points: the project keeps none, and the
// file is then the same bytes as that of a project never linked.
TEST(SavedDtm, AProjectKeepsNoDtmItsPointsMovedAwayFromAndItsFileIsThenAsBefore)
{
    TempFolder folder;
    Survey plain(folder / "plain.pro");
    int lock = 0;
    ASSERT_EQ(TM_WriteProject(plain.c, 1, nullptr, &lock), TM_OK);
    const std::vector<uint8_t> unlinked = Bytes(folder / "plain.pro");

    Survey linked(folder / "linked.pro");
    linked.Link();
    ASSERT_EQ(TM_WriteProject(linked.c, 1, nullptr, &lock), TM_OK);
    std::vector<uint8_t> kept = Bytes(folder / "linked.pro");
    const std::size_t section = Find(kept, "VEKDTM\r\n");
    ASSERT_LT(section, kept.size());
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(section), kept.end() - 8);
    // Past the header, which holds the time of the write.
    EXPECT_TRUE(std::equal(kept.begin() + 128, kept.end(), unlinked.begin() + 128, unlinked.end()));

    double x = 0, y = 0, z = 0;
    ASSERT_EQ(TM_GetPtXyz(linked.c, 5, &x, &y, &z), TM_OK);
    ASSERT_EQ(TM_PutPtXyz(linked.c, 5, x + 1.0, y, z), TM_OK);
    ASSERT_EQ(TM_WriteProject(linked.c, 1, nullptr, &lock), TM_OK);
    EXPECT_EQ(Find(Bytes(folder / "linked.pro"), "VEKDTM\r\n"), Bytes(folder / "linked.pro").size());
    EngineTest::Context opened;
    ASSERT_EQ(TM_ReadProject(opened, (folder / "linked.pro").c_str(), &lock), TM_OK);
    EXPECT_EQ(Triangles(opened, linked.layer), -1);
}

// Every cut of the DTM section is a damaged file; every byte of it changed either refuses the file or
// leaves the DTM out, and the layer's next link answers as the first did.
TEST(SavedDtm, DamagedDtmBytesAreRefusedOrLeftOutAndNeverAnswer)
{
    TempFolder folder;
    const std::string path = folder / "small.pro";
    Survey small(path, 10);
    small.Link(0.0);
    int lock = 0;
    ASSERT_EQ(TM_WriteProject(small.c, 1, nullptr, &lock), TM_OK);
    // Coarser than elsewhere: it is asked after each of hundreds of reads.
    constexpr double kStep = 9.7;
    const std::vector<double> answers = Answers(small.c, small.layer, kStep);
    ASSERT_EQ(TM_CloseProject(small.c), TM_OK);
    const std::vector<uint8_t> bytes = Bytes(path);
    const std::size_t section = Find(bytes, "VEKDTM\r\n");
    ASSERT_LT(section, bytes.size());

    EngineTest::Context opened;
    const std::string damaged = folder / "damaged.pro";
    for (std::size_t length = section; length < bytes.size(); ++length)
    {
        Write(damaged,
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_EQ(TM_ReadProject(opened, damaged.c_str(), &lock), TM_ERR_FORMAT) << "cut at " << length;
    }
    int left_out = 0;
    for (std::size_t at = section; at < bytes.size(); ++at)
        for (const uint8_t flip : {0x01, 0xff})
        {
            std::vector<uint8_t> changed = bytes;
            changed[at] ^= flip;
            Write(damaged, changed);
            const int read = TM_ReadProject(opened, damaged.c_str(), &lock);
            ASSERT_TRUE(read == TM_OK || read == TM_ERR_FORMAT) << at << " " << read;
            if (read != TM_OK)
                continue;
            EXPECT_EQ(Triangles(opened, small.layer), -1) << "byte " << at << " ^ " << int{flip} << " taken";
            left_out += Triangles(opened, small.layer) == -1;
            ASSERT_EQ(TM_DtmLink(opened, small.layer, nullptr), TM_OK);
            EXPECT_TRUE(Same(Answers(opened, small.layer, kStep), answers)) << at;
        }
    EXPECT_GT(left_out, 0);
}

// A DTM made to carry the digest of its points is still refused when its numbers or triangles do not fit
// them: the digest finds damage, not forgery.
TEST(SavedDtm, ADtmMadeToFitItsDigestIsRefusedWhereItsPointsOrTrianglesAreNotWhole)
{
    using namespace Vek::engine;
    TempFolder folder;
    Survey survey(folder / "forged.pro", 20);
    int other = 0;
    ASSERT_EQ(TM_NewLayer(survey.c, 1, 1, 0, 1, 0, 0, 0, "OTHER", &other), TM_OK);
    int elsewhere = 0, record = 0;
    ASSERT_EQ(TM_NewPtRec(survey.c, 50.0, 50.0, -5.0, other, 0, 0, &elsewhere, &record), TM_OK);
    survey.Link();
    const context& held = *context_of(survey.c);
    const auto saved = saved_of(held.data, survey.layer, held.dtms.at(survey.layer));
    ASSERT_TRUE(saved);
    const uint64_t made_of = held.dtms.at(survey.layer).made_of;

    struct Forgery
    {
        const char* label;
        std::function<void(saved_dtm&)> apply;
    };
    const std::vector<Forgery> rows = {
        {"a triangle with a repeated corner", [](saved_dtm& s) { s.triangles[0][1] = s.triangles[0][0]; }},
        {"a corner beyond the points",
         [](saved_dtm& s) { s.triangles[0][2] = static_cast<uint32_t>(s.numbers.size()); }},
        {"a number no point has", [](saved_dtm& s) { s.numbers[0] = 9999; }},
        {"a point of another layer", [&](saved_dtm& s) { s.numbers[0] = elsewhere; }},
        {"a number twice", [](saved_dtm& s) { s.numbers[1] = s.numbers[0]; }},
        {"no triangle", [](saved_dtm& s) { s.triangles.clear(); }},
        {"points left out below none", [](saved_dtm& s) { s.left_out = -1; }},
    };
    EXPECT_TRUE(dtm_of_saved(held.data, *saved));
    for (const Forgery& row : rows)
    {
        saved_dtm forged = *saved;
        row.apply(forged);
        forged.digest = saved_digest(made_of, forged);
        EXPECT_FALSE(dtm_of_saved(held.data, forged)) << row.label;
    }
}
} // namespace
