// A river profile table written by a script becomes points, profile lines, routes and, in geoid mode, the
// geoid model's area and its three lines in an engine project.
#include "engine/project/CProfil2000.h"
#include "engine/project/CTMProjectFile.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TempHive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// One set as read back through the project, held as plain values so that the tests can compare
// them directly.
struct SetSeen
{
    // Kept so that a test can go back for values not copied here, such as the KP of a route's
    // point.
    int record = 0;
    int layer = 0;
    int colour = 0;
    std::string comment;
    std::string hyperlink;
    std::vector<std::array<double, 3>> points;
};

class ProfilImportTest : public ::testing::Test
{
protected:
    // The project is opened in the temporary folder first, then the script runs with that folder
    // as its argument; import() reads the tables from there.
    ProfilImportTest() : project(folder.Path("river.pro").c_str(), TRUE, FALSE, TRUE)
    {
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/profil_fixture.py",
                                     {folder.path().string()});
    }

    // Feeds every line of the file without its line end, as the importer does, and gives each line's result.
    std::vector<bool> import(CProfil2000& profil, const std::string& file)
    {
        // Set before the first line goes in: the path becomes the hyperlink of the sets, and its
        // stem names the geoid sets, river.txt giving "river - area".
        profil.m_strImportFile = folder.Path(file).c_str();
        std::ifstream in(folder.Path(file));
        std::vector<bool> results;
        for (std::string line; std::getline(in, line);)
        {
            // getline drops just the line feed, so the carriage return of a CRLF file would
            // otherwise stay in the last column.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            results.push_back(profil.ProcessLine(line.c_str()));
        }
        return results;
    }

    // Walks the records from number 1 and returns the first of type 5 with exactly this name. An
    // empty result means there is none, which lets tests assert absence too.
    std::optional<SetSeen> set_named(const std::string& name)
    {
        for (int r = 1; r <= project.GetObjectCount(); ++r)
        {
            sTMRecInfo info{};
            if (!project.GetRecInfo(r, info) || info.type != 5 || name != info.name)
                continue;
            SetSeen seen{r, info.layer, info.colour, "", "", {}};
            sTMHyperlinkAttr link{};
            project.GetHyperlink(r, link);
            seen.comment = link.comment;
            seen.hyperlink = link.hyperlink;
            for (int i = 1; i <= info.count; ++i)
            {
                sTMPointInfo p{};
                // A point that cannot be read is left out, so the list comes out shorter and the
                // comparison fails.
                if (project.ReadSetPoint(r, p, i))
                    seen.points.push_back({p.x, p.y, p.z});
            }
            return seen;
        }
        return std::nullopt;
    }

    // Points inside sets are counted as well: the three-point "old model" gives 3.
    int points_on(const char* layer) { return project.CountPoints(layer, TRUE, FALSE); }

    // Members are built in this order and destroyed in reverse, so the project goes before its
    // folder and the hive. With project declared above folder, the constructor would use a folder
    // that does not exist yet.
    Vek::TestSupport::TempHive hive;
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(ProfilImportTest, ProfilesPointsAndRoutesGoToTheirLayers)
{
    ASSERT_EQ(project.m_nStatus, 0);
    CProfil2000 profil(&project, false);
    EXPECT_THAT(import(profil, "river.txt"), ::testing::ElementsAre(true, true, true, true, true, true, true,
                                                                    true, true, true, true, false, false));
    const std::array<int, 6> counters{1, 1, 4, 2, 0, 1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(profil.GetCounter(k), counters[static_cast<std::size_t>(k)]) << "counter " << k;

    const auto p1 = set_named("P1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->layer, project.FindLayer("PROFILLINIEN"));
    EXPECT_EQ(p1->colour, 14);
    EXPECT_EQ(p1->points, (std::vector<std::array<double, 3>>{{100.5, 200, 1}, {110.5, 200, 1}}));
    EXPECT_EQ(p1->hyperlink, folder.Path("river.txt"));
    // Abschnitt keeps its line even with an empty value, while the RWN, Tiefe, Station and Code
    // lines of the described profile further down are absent here.
    EXPECT_EQ(p1->comment, "Name:      P1\r\nAbschnitt: \r\n");

    const auto route = set_named("R1");
    ASSERT_TRUE(route);
    EXPECT_EQ(route->layer, project.FindLayer("FAHRRINNEN"));
    EXPECT_EQ(route->colour, 9);
    ASSERT_EQ(route->points.size(), 4u);
    sTMPointInfo last{};
    ASSERT_TRUE(project.ReadSetPoint(route->record, last, 4));
    EXPECT_NEAR(last.attr.kp, 10.3, 1e-9);

    EXPECT_EQ(points_on("EINZELPUNKTE"), 1) << "a single point without an easting is not written";
    EXPECT_EQ(project.FindLayer("GEOIDPOINTS"), -1);
}

TEST_F(ProfilImportTest, GeoidModeWritesTheAreaAndThreeLines)
{
    {
        // The block destroys the importer before the sets are looked up, so anything it writes at
        // the end of its life is already in the project.
        CProfil2000 profil(&project, true);
        import(profil, "river.txt");
        EXPECT_EQ(profil.GetCounter(CProfil2000::kGeoidProfiles), 2);
        EXPECT_EQ(profil.GetCounter(CProfil2000::kProfiles), 0);
        ASSERT_EQ(profil.m_sections.GetSize(), 2);
        const CProfil2000::CSection& s = profil.m_sections[0];
        // The section reaches 10 beyond the measured profile on both sides: P1 runs from 100.5 to
        // 110.5, so its ends lie at 90.5 and 120.5 with the heights kept.
        EXPECT_EQ((std::array<double, 6>{s.leftX, s.leftY, s.leftZ, s.rightX, s.rightY, s.rightZ}),
                  (std::array<double, 6>{90.5, 200, 1, 120.5, 200, 1}));
    }
    const int area_layer = project.FindLayer("GEOIDPOINTS");
    const int lines_layer = project.FindLayer("SURVEYLINES");
    const auto area = set_named("river - area");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->layer, area_layer);
    EXPECT_EQ(area->colour, 11);
    EXPECT_EQ(area->comment, "Name: river - area\r\nGeoid Model Area");
    // The ring goes up the left ends, down the right ends and repeats its first point to close. It
    // also reaches 10 past the first and last profile, y 200 and 300 becoming 190 and 310, with
    // the height of the nearer profile.
    EXPECT_EQ(area->points, (std::vector<std::array<double, 3>>{{90.5, 190, 1},
                                                                {90.5, 200, 1},
                                                                {90.5, 300, 2},
                                                                {90.5, 310, 2},
                                                                {120.5, 310, 2},
                                                                {120.5, 300, 2},
                                                                {120.5, 200, 1},
                                                                {120.5, 190, 1},
                                                                {90.5, 190, 1}}));
    EXPECT_TRUE(project.IsDtmLinked(area_layer));
    // Unlike the area, the lines use the measured ends without widening: left 100.5, right 110.5
    // and the centre halfway, (100.5 + 110.5) / 2 = 105.5. They have one point per profile.
    const struct
    {
        const char* name;
        int colour;
        const char* kind;
        double x;
    } lines[] = {{"river - left", 12, "Outer Line", 100.5},
                 {"river - center", 9, "Center Line", 105.5},
                 {"river - right", 10, "Outer Line", 110.5}};
    for (const auto& l : lines)
    {
        SCOPED_TRACE(l.name);
        const auto seen = set_named(l.name);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->layer, lines_layer);
        EXPECT_EQ(seen->colour, l.colour);
        EXPECT_EQ(seen->comment, std::string("Name: ") + l.name + "\r\nGeoid Model " + l.kind);
        EXPECT_EQ(seen->points, (std::vector<std::array<double, 3>>{{l.x, 200, 1}, {l.x, 300, 2}}));
    }
}

// The geoid model already on the layer is replaced only by a model the import could build.
TEST_F(ProfilImportTest, AnImportWithoutAModelKeepsTheOldOne)
{
    const int layer = project.FindOrCreateLayer("GEOIDPOINTS");
    const double x[] = {0, 1, 2}, y[] = {0, 0, 1}, z[] = {0, 0, 0};
    ASSERT_GT(project.NewSetFromArrays(x, y, z, 3, "old model", layer, 11), 0);
    {
        CProfil2000 profil(&project, true);
        // No such file is written; the lines are fed by hand and the name is just a label.
        profil.m_strImportFile = "one.txt";
        ASSERT_TRUE(profil.ProcessLine("Typ;Name;Rechtsw;Hochw;Hoehe;StromKm"));
        ASSERT_TRUE(profil.ProcessLine("2;P1;100,5;200;1;10,000"));
        ASSERT_TRUE(profil.ProcessLine("4;P1;110,5;200;1;10,010"));
    }
    // A single profile spans no area, so no model comes about: the old set keeps its three points
    // and P1 is not written either.
    EXPECT_TRUE(set_named("old model"));
    EXPECT_FALSE(set_named("P1"));
    EXPECT_EQ(points_on("GEOIDPOINTS"), 3);
    {
        CProfil2000 profil(&project, true);
        import(profil, "river.txt");
    }
    EXPECT_FALSE(set_named("old model"));
    EXPECT_TRUE(set_named("river - area"));
    EXPECT_TRUE(set_named("P2"));
}

TEST_F(ProfilImportTest, TheDescriptionAndLongTextsAreCutToTheirFields)
{
    CProfil2000 profil(&project, false);
    import(profil, "described.txt");
    profil.m_strImportFile = CString(std::string(300, 'p').c_str());
    // The lookup compares whole names, so a name stored with more or fewer than 80 characters
    // would not be found.
    const std::string name(80, 'N');
    const auto seen = set_named(name);
    ASSERT_TRUE(seen);
    // The literal is split after \xDC because the f and e that follow are hexadecimal digits and
    // would be read as part of the escape.
    EXPECT_EQ(seen->comment,
              "Name:      " + name +
                  "\r\nAbschnitt: West \xDC"
                  "fer\r\nRWN: 2.500 - 2.700\r\nTiefe:  4.25\r\nStation: 12.50\r\nCode: 3 - 4");

    // A hyperlink longer than its field is cut, and a line short of a recorded column writes nothing.
    EXPECT_TRUE(profil.ProcessLine("2;Q;0;0;0;1,0;0;0;0;0;x;Links"));
    EXPECT_TRUE(profil.ProcessLine("4;Q;0;5;0;1,0;0;0;0;0;x;Links"));
    const auto q = set_named("Q");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->hyperlink, std::string(255, 'p'));
    // Six fields, where the lines accepted above have twelve. The line is refused and the profile
    // count stays at 2.
    EXPECT_FALSE(profil.ProcessLine("4;Q;0;9;0;1,0"));
    EXPECT_EQ(profil.GetCounter(CProfil2000::kProfiles), 2);
}
} // namespace
