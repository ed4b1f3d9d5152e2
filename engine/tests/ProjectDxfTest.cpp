// DXF exchange of the project object: an export that ezdxf reads entity for entity and that opens as a
// project again, a drawing ezdxf made imported, and damaged files refused with the fault named.
#include "engine/api/tm_records.h"
#include "engine/api/tm_results.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// Runs the helper script under the source tree, so the result does not depend on the folder the
// test starts in. The tests use two commands: "read" returns one text line for each entity of the
// drawing at path, "write" makes a drawing there.
std::string Ezdxf(const char* command, const std::string& path)
{
    return Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/dxf_ezdxf.py",
                                        {command, path});
}

// Splits at newlines and drops them. A final newline adds no empty entry and an empty text gives
// an empty vector, but a blank line in the middle stays as an entry and would make a comparison
// fail.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The engine takes and returns angles in radians; the expected strings hold degrees so that a
// quarter turn reads as 90.
double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// The records of a layer in handle order: points as x,y,z, lines as their elevation and vertices x,y, texts
// as position, height, angle in degrees, width, slant in degrees and characters, inserts as block, position,
// scales and rotation in degrees.
std::vector<std::string> LayerContents(CTMProjectFile& project, const char* layer)
{
    std::vector<std::string> contents;
    CArray<int, int> records;
    project.SelectLayerRecords(layer, 4, records);
    for (int i = 0; i < records.GetSize(); ++i)
    {
        // Zeroed first, and checked with EXPECT rather than ASSERT because the function returns a
        // value. A failed lookup is reported and the loop goes on to the next record.
        sTMRecInfo info = {};
        EXPECT_TRUE(project.GetRecInfo(records[i], info));
        std::ostringstream text;
        // The default of six significant digits would print 6000000.25 as 6e+06. Twelve keep the
        // quarter metre, and still round away the last-digit noise of the radian conversion, so an
        // angle prints as 90.
        text << std::setprecision(12);
        if (info.type == 1)
        {
            sTMPointInfo point = {};
            EXPECT_TRUE(project.ReadPointInfo(records[i], point));
            text << "point " << point.x << "," << point.y << "," << point.z;
        }
        else if (info.type == 3)
        {
            sTMProfile profile;
            EXPECT_TRUE(project.GetPlineControlPoints(records[i], profile, TRUE));
            // The elevation is taken from z1 of segment 1 alone, since the control points are
            // printed as x,y. A line whose heights differ further along would not show that here.
            sTMSegment first;
            EXPECT_TRUE(project.GetPlineSegment(records[i], first, 1));
            text << "line @" << first.z1;
            for (int p = 0; p < profile.points.GetSize(); ++p)
                text << " " << profile.points[p].x << "," << profile.points[p].y;
        }
        else if (info.type == 4)
        {
            int justification = 0, font = 0, value1 = 0, value2 = 0;
            double x = 0, y = 0, z = 0, height = 0, angle = 0, width = 0, slant = 0;
            // One byte more than the text limit leaves room for the terminating zero, and sizeof
            // hands that full size to the call. Zeroed, so a failed read prints as an empty text
            // and not as stray memory.
            char characters[TM_TEXT_LIMIT + 1] = {};
            EXPECT_EQ(TM_GetTextRec(project.m_hContext, records[i], sizeof characters, &justification, &font,
                                    &value1, &value2, &x, &y, &z, &height, &angle, &width, &slant,
                                    characters),
                      TM_OK);
            // Justification, font and the two values are fetched because the call returns them
            // together with the rest, but they are left out of the string; a change in them does
            // not fail these tests.
            text << "text " << x << "," << y << "," << z << " " << height << " " << Degrees(angle) << " "
                 << width << " " << Degrees(slant) << " " << characters;
        }
        else if (info.type == 10)
        {
            char block[TM_BLOCK_NAME_SIZE] = {};
            int value1 = 0, value2 = 0;
            double x = 0, y = 0, z = 0, sx = 0, sy = 0, sz = 0, rotation = 0;
            EXPECT_EQ(TM_GetBlockInsert(project.m_hContext, records[i], block, &value1, &value2, &x, &y, &z,
                                        &sx, &sy, &sz, &rotation),
                      TM_OK);
            text << "insert " << block << " " << x << "," << y << "," << z << " " << sx << "," << sy << ","
                 << sz << " " << Degrees(rotation);
        }
        // Reached for every record, whatever its type. A type with no branch above adds an empty
        // string, so an unexpected record shows up as an extra entry instead of vanishing from the
        // comparison.
        contents.push_back(text.str());
    }
    return contents;
}

// Builds one entity of each kind, exports them, and checks the drawing twice: through ezdxf, which
// knows nothing of the engine, and by opening it as a project. An error made alike in export and
// import would pass the second check but not the first.
TEST(ProjectDxf, AnExportReadsInEzdxfWithTheSameEntitiesAndOpensAsAProjectAgain)
{
    TempFolder folder;
    const std::string path = folder / "Site.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    const int soundings = project.FindOrCreateLayer("SOUNDINGS");
    // The fractions used here are halves and quarters, which a double holds exactly, so the text
    // comparisons need no tolerance.
    ASSERT_TRUE(
        project.NewPoint(500000.5, 6000000.25, -12.75, nullptr, nullptr, nullptr, 0.0, FALSE, soundings));
    ASSERT_TRUE(
        project.NewPoint(500010.0, 6000020.5, -13.5, nullptr, nullptr, nullptr, 0.0, FALSE, soundings));
    // Pairs of x and y, so the count of 3 passed below is vertices, not array elements; six
    // numbers make three vertices.
    const double route[] = {500000.0, 6000000.0, 500100.5, 6000050.25, 500200.0, 6000000.0};
    const int line = project.NewPolylineN(route, 3, "Route A", project.FindOrCreateLayer("ROUTE"));
    // NewPolylineN takes no height. Setting z1 on the first segment and storing it back lifts the
    // whole line, which is why ezdxf later reads -4.5 at all three vertices.
    sTMSegment first;
    ASSERT_TRUE(project.GetPlineSegment(line, first, 1));
    first.z1 = -4.5;
    ASSERT_TRUE(project.MovePlineSegment(line, first, 1));
    const int notes = project.FindOrCreateLayer("NOTES");
    // The two leading blanks are deliberate: they must survive export and import. In the expected
    // strings they follow the separating blank, giving three blanks before "Wreck".
    ASSERT_TRUE(project.NewText(500050.0, 6000025.0, -2.0, "  Wreck, 12.5 m", notes));
    // The x and y scales differ and the rotation is a quarter turn, so swapped scales or an angle
    // left in radians would show: the expected text is 2,3,1 and 90.
    int insert = 0;
    ASSERT_EQ(TM_NewBlockInsert(project.m_hContext, 0, "BUOY_RED", notes, 3, 0, 1, 500060.0, 6000030.0, 0.0,
                                2.0, 3.0, 1.0, std::numbers::pi / 2, &insert),
              TM_OK);

    // Created after the setup, and still in place when the drawing is reopened, so the two checks
    // for no messages cover both the export and the reopening.
    ScriptedNotifier notifier;
    // The capital extension checks two things: the reported path keeps its case, and the file is
    // still recognised as a drawing when opened below.
    const std::string exported = folder / "Export.DXF";
    ASSERT_TRUE(project.ExportDwg(TRUE, exported.c_str(), FALSE, TRUE)) << project.m_strMessage.str();
    EXPECT_EQ(project.m_strMessage.str(), "Successfully exported to DXF File " + exported);
    EXPECT_TRUE(notifier.messages.empty());

    // Entities are expected in the order they were created. The number after the layer name of
    // points and polylines is the closed flag, 0 for all of these; texts and inserts are listed
    // without one.
    EXPECT_EQ(Lines(Ezdxf("read", exported)),
              (std::vector<std::string>{
                  "point SOUNDINGS 0 500000.5,6000000.25,-12.75",
                  "point SOUNDINGS 0 500010,6000020.5,-13.5",
                  "polyline ROUTE 0 500000,6000000,-4.5;500100.5,6000050.25,-4.5;500200,6000000,-4.5",
                  "text NOTES 500050,6000025,-2 3 0 1 0   Wreck, 12.5 m",
                  "insert NOTES BUOY_RED 500060,6000030,0 2,3,1 90",
              }));

    // Opening a drawing directly gives a project whose path is the drawing's with the extension
    // .pro, so the project's own path no longer names the drawing.
    CTMProjectFile reopened(exported.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(reopened.m_nStatus, 0) << reopened.m_strMessage.str();
    EXPECT_EQ(reopened.GetProjectPath(FALSE), CString(folder / "Export.pro"));
    EXPECT_EQ(LayerContents(reopened, "SOUNDINGS"),
              (std::vector<std::string>{"point 500000.5,6000000.25,-12.75", "point 500010,6000020.5,-13.5"}));
    EXPECT_EQ(LayerContents(reopened, "ROUTE"),
              std::vector<std::string>{"line @-4.5 500000,6000000 500100.5,6000050.25 500200,6000000"});
    EXPECT_EQ(LayerContents(reopened, "NOTES"),
              (std::vector<std::string>{"text 500050,6000025,-2 3 0 1 0   Wreck, 12.5 m",
                                        "insert BUOY_RED 500060,6000030,0 2,3,1 90"}));
    EXPECT_TRUE(notifier.messages.empty());
}

// A polyline's vertices share the polyline's one elevation: a height they all have is kept, differing
// heights leave it flat. A circle becomes the engine's circle polyline; an insert keeps its block's name
// but not the block's own entities, and arcs, which the engine has nothing for, are passed over.
TEST(ProjectDxf, ADrawingEzdxfMadeImportsItsEntitiesWithTheirHeight)
{
    TempFolder folder;
    const std::string drawing = folder / "made.dxf";
    Ezdxf("write", drawing);
    const std::string path = folder / "held.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    // Unlike the test above, the drawing is imported into a project that is already open, so the
    // layers checked below come from the import.
    ASSERT_TRUE(project.ImportDwg(TRUE, drawing.c_str())) << project.m_strMessage.str();
    EXPECT_EQ(LayerContents(project, "PTS"), std::vector<std::string>{"point 1.25,2.5,3.75"});
    EXPECT_EQ(LayerContents(project, "LINES"), std::vector<std::string>{"line @0 0,0 10,5"});
    // The last point repeats the first, which is how a closed line's points read back from the
    // engine; three corners give four points.
    EXPECT_EQ(LayerContents(project, "AREA"), std::vector<std::string>{"line @-2.5 0,0 4,0 4,3 0,0"});
    EXPECT_EQ(LayerContents(project, "DEPTH"), std::vector<std::string>{"line @7.5 1,1 2,1 2,2"});
    EXPECT_EQ(LayerContents(project, "SLOPE"), std::vector<std::string>{"line @0 1,1 2,1"});
    EXPECT_EQ(LayerContents(project, "NOTES"),
              std::vector<std::string>{"text 10,20,-3 2.5 30 0.75 15 Wreck 12 m"});
    EXPECT_EQ(LayerContents(project, "BUOYS"), std::vector<std::string>{"insert BUOY 100,200,5 2,3,1 90"});
    const std::vector<std::string> circle = LayerContents(project, "OTHER");
    ASSERT_EQ(circle.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It fixes the elevation of 1.5 and the first point 0,2 and leaves open how many vertices
    // approximate the circle.
    EXPECT_EQ(circle[0].rfind("line @1.5 0,2 ", 0), 0u) << circle[0];
    // A negative index means there is no such layer. Entities that are passed over must not leave
    // an empty layer behind either.
    EXPECT_LT(project.FindLayer("ARCS"), 0);
    EXPECT_LT(project.FindLayer("BLOCKED"), 0);
}

// A closed line and a closed survey line are flagged closed (group 70 bit 1) without the repeated first point
// and open as closed lines again. The export writes a new file and renames it over the old: a hard link to
// the old drawing keeps it, a symbolic link is written through, and a folder in the way is reported.
TEST(ProjectDxf, ClosedLinesAreFlaggedClosedAndTheDrawingIsWrittenAsANewFile)
{
    TempFolder folder;
    CTMProjectFile project((folder / "site.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    // Four corners without the first repeated; TM_CloseRec does the closing. The open line after
    // it is the counterpart that must keep flag 0.
    const double square[] = {0, 0, 10, 0, 10, 10, 0, 10};
    const int area = project.NewPolylineN(square, 4, nullptr, project.FindOrCreateLayer("AREA"));
    ASSERT_EQ(TM_CloseRec(project.m_hContext, area), TM_OK);
    const double open[] = {0, 0, 5, 5, 0, 5};
    ASSERT_GT(project.NewPolylineN(open, 3, nullptr, project.FindOrCreateLayer("OPEN")), 0);
    // A survey line takes a height for each point. The three depths differ so that the export can
    // be seen to keep them per vertex, where a plain polyline has one elevation.
    const double xs[] = {20, 30, 30}, ys[] = {0, 0, 10}, zs[] = {-1, -2, -3};
    const int loop = project.NewSetFromArrays(xs, ys, zs, 3, "Loop", project.FindOrCreateLayer("LOOP"), -1);
    ASSERT_GT(loop, 0);
    ASSERT_EQ(TM_CloseRec(project.m_hContext, loop), TM_OK);

    // The target exists before the export, and the hard link shares its contents. Writing into the
    // old file in place would change kept.dxf as well; only replacing the name leaves the old text
    // there.
    const std::string exported = folder.Write("closed.dxf", "the old drawing");
    std::filesystem::create_hard_link(exported, folder / "kept.dxf");
    ASSERT_TRUE(project.ExportDwg(TRUE, exported.c_str(), FALSE, TRUE)) << project.m_strMessage.str();
    EXPECT_EQ(Vek::TestSupport::read_file(folder / "kept.dxf"), "the old drawing");
    // The survey line comes out twice over, as its three points and as a closed polyline through
    // them. AREA lists four vertices, not five, because the flag stands for the closing side.
    const std::vector<std::string> drawn{
        "polyline AREA 1 0,0,0;10,0,0;10,10,0;0,10,0",
        "polyline OPEN 0 0,0,0;5,5,0;0,5,0",
        "point LOOP 0 20,0,-1",
        "point LOOP 0 30,0,-2",
        "point LOOP 0 30,10,-3",
        "polyline LOOP 1 20,0,-1;30,0,-2;30,10,-3",
    };
    EXPECT_EQ(Lines(Ezdxf("read", exported)), drawn);

    CTMProjectFile reopened(exported.c_str(), FALSE, TRUE, FALSE);
    ASSERT_EQ(reopened.m_nStatus, 0) << reopened.m_strMessage.str();
    // In the engine the closed line has its first point again at the end: four vertices in the
    // drawing read back as five points.
    EXPECT_EQ(LayerContents(reopened, "AREA"), std::vector<std::string>{"line @0 0,0 10,0 10,10 0,10 0,0"});
    const std::string link = folder / "link.dxf";
    const std::string again = folder / "again.dxf";
    // The link points to a file that does not exist yet. The export must create again.dxf behind
    // it; a rename onto the link's own name would turn the link into a plain file and fail the
    // next check.
    std::filesystem::create_symlink(again, link);
    ASSERT_TRUE(reopened.ExportDwg(TRUE, link.c_str(), FALSE, TRUE)) << reopened.m_strMessage.str();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::vector<std::string> back = Lines(Ezdxf("read", again));
    // Just the AREA line is compared, against the text of the first export. Had the repeated first
    // point been written out, the entity would have five vertices and the count would be 0.
    EXPECT_EQ(std::count(back.begin(), back.end(), drawn[0]), 1) << "the closed line comes back closed";

    // A file cannot be renamed over a folder, so this export has to fail, and the system's own
    // reason must reach the message.
    std::filesystem::create_directory(folder / "busy.dxf");
    EXPECT_FALSE(reopened.ExportDwg(TRUE, (folder / "busy.dxf").c_str(), FALSE, TRUE));
    EXPECT_EQ(reopened.m_strMessage.str(), "Could not write DXF file " + folder / "busy.dxf" +
                                               "\n(Status 5)\nThe file could not be written: Is a directory");
    // Checked after the successful exports and the failed one, so the failure too must have
    // removed its temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".~tmp"), std::string::npos) << entry.path();
}

// A write killed before its rename leaves its file beside the target; the next write of that target removes
// those of processes that have ended, and leaves those of live processes and of other targets.
TEST(ProjectDxf, TheNextExportRemovesWhatKilledExportsLeft)
{
    TempFolder folder;
    // Yields the id of a process that has certainly ended. The child leaves through _exit, which
    // skips exit handlers and does not flush the buffers copied from the test. The wait matters as
    // well: until it is reaped, an ended child still occupies its id and would look alive.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(dead, &status, 0), dead);
    const std::string target = folder / "plan.dxf";
    // A temporary file is named after its target, then ".~tmp" and the writer's process id,
    // optionally followed by a dot and a number.
    const std::string ofDead = "plan.dxf.~tmp" + std::to_string(dead);
    // The parent process serves as the live writer: it is running while the test runs and is not
    // the process doing the export.
    const std::string ofLive = "plan.dxf.~tmp" + std::to_string(::getppid());
    const std::vector<std::string> gone{ofDead, ofDead + ".0", ofDead + ".17"};
    // Each name misses the rule in one way: a live writer with and without a number, another
    // target, a suffix that is no number, and a number with a letter after it. For id 1234 the
    // last one reads "plan.dxf.~tmp12340.5z".
    const std::vector<std::string> kept{ofLive, ofLive + ".3", "other.dxf.~tmp" + std::to_string(dead),
                                        ofDead + ".x", ofDead + "0.5z"};
    for (const std::string& name : gone)
        folder.Write(name, "a part of a drawing");
    for (const std::string& name : kept)
        folder.Write(name, "a part of a drawing");

    ScriptedNotifier notifier;
    CTMProjectFile project((folder / "plan.pro").c_str(), FALSE, FALSE, FALSE);
    ASSERT_TRUE(project.NewPoint(1.0, 2.0, 3.0, nullptr, nullptr, nullptr, 0.0, FALSE, 0));
    // This export to plan.dxf is what triggers the removal; nothing else in the test deletes files
    // before the checks.
    ASSERT_TRUE(project.ExportDwg(TRUE, target.c_str(), FALSE, TRUE)) << project.m_strMessage.str();
    for (const std::string& name : gone)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

// Both refusals go through the same project object, so the second status and message must replace
// the first, and the project must still be empty at the end.
TEST(ProjectDxf, ADamagedOrMissingDrawingIsRefusedWithItsCause)
{
    TempFolder folder;
    const std::string path = folder / "held.pro";
    CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);

    const std::string damaged = folder.Write("damaged.dxf", "  0\nSECTION\nX2\nENTITIES\n");
    EXPECT_FALSE(project.ImportDwg(TRUE, damaged.c_str()));
    EXPECT_EQ(project.m_nStatus, TM_ERR_FORMAT);
    EXPECT_EQ(project.m_strMessage.str(),
              "Could not read DXF file " + damaged + ": DXF line 3: group code \"X2\" is not a number");

    // With no file there is no line to blame, so the message ends after the path, and the status
    // tells this case from a damaged file.
    const std::string missing = folder / "missing.dxf";
    EXPECT_FALSE(project.ImportDwg(TRUE, missing.c_str()));
    EXPECT_EQ(project.m_nStatus, TM_ERR_FILE);
    EXPECT_EQ(project.m_strMessage.str(), "Could not read DXF file " + missing);
    EXPECT_EQ(project.GetObjectCount(), 0);
}
} // namespace
