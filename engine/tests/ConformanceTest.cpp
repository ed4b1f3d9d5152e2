// Builds a project through the calls, writes it, reads it into another context and compares everything
// the calls can read back.
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using EngineTest::Context;
using EngineTest::definition_index;
using EngineTest::dump_project;
using Vek::TestSupport::TempFolder;

// Every kind of record and setting the engine keeps, each with values other than its defaults.
void build(int c, const std::string& path)
{
    // A failed ASSERT returns from this function only and the calling test goes on, so the first
    // failure reported is the one to read. It also means the function has to return void.
    int lock = 0;
    ASSERT_EQ(TM_NewProject(c, path.c_str(), &lock), TM_OK);
    ASSERT_EQ(lock, TM_LOCK_NONE);
    ASSERT_EQ(TM_LoadAttribDefFile(c, EngineTest::definitions_file().c_str()), TM_OK);
    const int pointTml = definition_index(c, "PointTML");
    const int lineTml = definition_index(c, "LineTML");
    const int hyperlink = definition_index(c, "HyperLink");
    ASSERT_GE(pointTml, 0);

    // These two layers come on top of the one a new project already has, which is why the header
    // test expects three.
    int lines = 0, geoid = 0;
    ASSERT_EQ(TM_NewLayer(c, 11, 3, 0, 1, 0, 1, 0, "SURVEYLINES", &lines), TM_OK);
    ASSERT_EQ(TM_NewLayer(c, 9, 1, 1, 0, 1, 7, 5, "GeoidPoints", &geoid), TM_OK);
    ASSERT_EQ(TM_SetLayerInfo(c, 1.5, -2.25, geoid, 9, 1, 4, 1, 0, 1, 7, 0, 5), TM_OK);
    ASSERT_EQ(TM_SetLayerIsolate(c, 1, lines), TM_OK);
    ASSERT_EQ(TM_SetUnitSettings(c, 0.3048, 2.5, -1.0, 69, 3, 4, "ft", "US", "", "x", "y", "zz"), TM_OK);
    ASSERT_EQ(TM_SetGridSettings(c, 2, 25.0, 50.0, 100.0, -200.0, 1, 3, 4), TM_OK);
    ASSERT_EQ(TM_SetDisplaySettings(c, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 11, 12, 13, 14), TM_OK);
    int image = 0;
    ASSERT_EQ(TM_NewImage(c, 1.0, 2.0, 3.0, 4.0, 1, 0, "chart.tif", &image), TM_OK);

    const double x[] = {1000.0, 1100.0, 1200.0, 1250.5};
    const double y[] = {5000.0, 5000.0, 5100.0, 5300.25};
    // The third height, -9.99e29, stands for a point without a height, so the round trip also has
    // to carry that value unchanged.
    const double z[] = {-1.5, -2.0, -9.99e29, 3.0};
    // Names go in as one block of fixed slots, each name at a multiple of the slot size; the names
    // that come back use a slot size of their own.
    char names[4 * TM_PT_NAME_SLOT] = {};
    for (int i = 0; i < 4; ++i)
        std::snprintf(names + i * TM_PT_NAME_SLOT, TM_PT_NAME_SLOT, "%d", 101 + i);
    char stored[4 * TM_PT_OUT_NAME_SLOT] = {};
    // Records get their handles in the order they are made, and the tests below use those numbers:
    // the four points are 1 to 4, the centre 5, the set 6, the polyline 7 and the deleted point
    // 11. A record added in between shifts the later ones.
    int written = 0, numbers[4] = {}, records[4] = {};
    ASSERT_EQ(TM_PutPtArray(c, x, y, z, names, 4, lines, 0, 0, 0, 0, 1, 0, stored, &written, numbers, records,
                            nullptr, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    ASSERT_EQ(written, 4);
    int centre = 0, centreRecord = 0;
    ASSERT_EQ(TM_NewPtRec(c, 1150.0, 5050.0, 0.0, lines, 0, 0, &centre, &centreRecord), TM_OK);
    ASSERT_EQ(TM_PutRecName(c, centreRecord, 2, "RP"), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, centreRecord, TM_ITEM_INFO7, 0), TM_OK);
    // The entries are point numbers, not record handles. The centre's number is negated, which
    // sets it apart from the other four.
    const int entries[] = {numbers[0], numbers[1], -centre, numbers[2], numbers[3]};
    int set = 0;
    ASSERT_EQ(TM_NewSetRec(c, lines, 0, 5, entries, &set), TM_OK);
    ASSERT_EQ(TM_PutRecName(c, set, 6, "Line A"), TM_OK);
    ASSERT_EQ(TM_PlineSetHeader(c, set, 2, 1500.0, -9.99e29), TM_OK);
    ASSERT_EQ(TM_PutDblAttrib(c, lineTml, "kpscalefactor", set, 1, 1.00001), TM_OK);
    ASSERT_EQ(TM_PutIntAttrib(c, lineTml, "radiuspoints", set, 1, 1), TM_OK);
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(TM_PutDblAttrib(c, pointTml, "kp", records[i], 1, 1.5 + i * 0.1), TM_OK);
        // setrec holds the record handle of the set, so the set has to exist before its points get
        // their attributes.
        ASSERT_EQ(TM_PutIntAttrib(c, pointTml, "setrec", records[i], 1, set), TM_OK);
    }
    // The centre at (1150, 5050) is 50 away in x and in y from this point at (1100, 5000), and the
    // root of 5000 is about 70.71, the size of the radius given here.
    ASSERT_EQ(TM_PutDblAttrib(c, pointTml, "radius1", records[1], 1, -70.7), TM_OK);
    ASSERT_EQ(TM_PutStringAttrib(c, hyperlink, "hyperlink", set, 1, 256, "file:///survey/line-a.pdf"), TM_OK);
    ASSERT_EQ(TM_PutPtLabel(c, records[0], 0.1, 0.0, 0.0, 0.0, 0.0, 0, 0, 1, 107, 0, 0), TM_OK);

    const double xy[] = {0.0, 0.0, 10.0, 0.0, 10.0, 10.0};
    int pline = 0, circle = 0, text = 0, insert = 0, gone = 0;
    ASSERT_EQ(TM_NewPlineRec(c, geoid, 1, 3, xy, &pline), TM_OK);
    // Links the polyline to the set by record handle; the compression test relies on this link
    // being renumbered.
    ASSERT_EQ(TM_SetRecInfo(c, pline, TM_ITEM_LINK, set), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, pline, TM_ITEM_FLAGS, 0x80), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, pline, TM_ITEM_COLOUR, 4), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, pline, TM_ITEM_INFO4, -3), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, pline, TM_ITEM_INFO6, 6), TM_OK);
    ASSERT_EQ(TM_CreatePlineCircle(c, 50.0, 60.0, 5.0, 0, 0, &circle), TM_OK);
    ASSERT_EQ(TM_NewTextRec(c, 1.0, 2.0, 3.0, 3.0, 0.0, 1.0, 0.0, 2, lines, 15, 0, 0, 0, 2, 0, 12,
                            "Depth 12.5 m", &text),
              TM_OK);
    ASSERT_EQ(TM_NewBlockInsert(c, 0, "NAVAID", geoid, 5, 1, 1, 7.0, 8.0, 9.0, 1.0, 1.0, 1.0, 45.0, &insert),
              TM_OK);
    // Made only to be deleted, and made last, so that the project ends in a deleted record without
    // shifting any handle the tests use.
    ASSERT_EQ(TM_NewPtRec(c, 0.0, 0.0, 0.0, 0, 0, 0, nullptr, &gone), TM_OK);
    ASSERT_EQ(TM_DeleteRecs(c, gone), TM_OK);
    ASSERT_EQ(TM_SetAppVersion(c, 5, 700), TM_OK);
}

TEST(EngineConformance, AProjectWrittenAndReadBackHoldsEveryRecordAndSetting)
{
    TempFolder folder;
    const std::string path = folder / "survey.pro";
    Context writer;
    build(writer, path);
    int lock = 0;
    ASSERT_EQ(TM_WriteProject(writer, 1, path.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_NONE);
    const std::string before = dump_project(writer);
    // These two searches make sure the dump has real content, since two empty dumps would also
    // compare equal.
    EXPECT_NE(before.find("name='Line A'"), std::string::npos);
    EXPECT_NE(before.find("record 11 result=3"), std::string::npos) << "the deleted record keeps its handle";

    // The writer still has the project when the second context reads it, hence the local lock
    // expected here where the write reported none.
    Context reader;
    ASSERT_EQ(TM_ReadProject(reader, path.c_str(), &lock), TM_OK);
    EXPECT_EQ(lock, TM_LOCK_LOCAL) << "both contexts are in this process";
    EXPECT_EQ(dump_project(reader), before);

    // A second write of what was read gives the same bytes after the header, which holds the time.
    const std::string again = folder / "again.pro";
    ASSERT_EQ(TM_WriteProject(reader, 1, again.c_str(), &lock), TM_OK);
    const std::string first = Vek::TestSupport::read_file(path);
    const std::string second = Vek::TestSupport::read_file(again);
    // substr throws when the text is shorter than 128 bytes, so a cut-off file fails the test and
    // does not compare as equal.
    EXPECT_EQ(first.substr(128), second.substr(128));
}

TEST(EngineConformance, TheHeaderReportsTheWriterAndTheCounts)
{
    TempFolder folder;
    const std::string path = folder / "survey.pro";
    Context c;
    build(c, path);
    int lock = 0;
    ASSERT_EQ(TM_WriteProject(c, 1, path.c_str(), &lock), TM_OK);
    int engine = 0, dbase = 0, layers = 0, records = 0, points = 0, images = 0, maxObjects = 0, unit = 0,
        major = 0, minor = 0;
    char writer[32] = {}, written[44] = {};
    ASSERT_EQ(TM_ReadProjectHeader(c, path.c_str(), &engine, &dbase, &layers, &records, &points, &images,
                                   &maxObjects, &unit, &major, &minor, writer, written),
              TM_OK);
    EXPECT_EQ(dbase, 100);
    EXPECT_EQ(layers, 3);
    // The record count includes the deleted record, 11 in all, while the point count leaves it
    // out: four points from the array and the centre make 5.
    EXPECT_EQ(records, 11);
    EXPECT_EQ(points, 5);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(unit, 69);
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 700);
    EXPECT_NE(std::strchr(writer, '@'), nullptr);
    // Only the length is checked, because the text differs from run to run.
    EXPECT_EQ(std::strlen(written), 23u) << written;
}

TEST(EngineConformance, CompressionDropsDeletedRecordsAndKeepsLinksOnTheirRecords)
{
    TempFolder folder;
    Context c;
    build(c, folder / "survey.pro");
    int before = 0, after = 0;
    ASSERT_EQ(TM_GetObjectCount(c, &before), TM_OK);
    // With the point that build deleted, two records are now marked as deleted. The object count
    // still includes them, so it falls from 11 to 9 only when the project is compressed.
    ASSERT_EQ(TM_DeleteRecs(c, 1), TM_OK);
    ASSERT_EQ(TM_CompressProject(c), TM_OK);
    ASSERT_EQ(TM_GetObjectCount(c, &after), TM_OK);
    EXPECT_EQ(after, before - 2);
    // The polyline linked the set, record 6; both moved down by one.
    int type = 0, link = 0;
    // Handle 6 was the set and is now the polyline that was 7. Its stored link has to change from
    // 6 to 5 with it, or it would point at itself.
    ASSERT_EQ(
        TM_GetRecInfo(c, 6, &type, nullptr, nullptr, nullptr, &link, nullptr, nullptr, nullptr, nullptr),
        TM_OK);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(link, 5);
    char name[81] = {};
    ASSERT_EQ(TM_GetRecName(c, 5, 81, name), TM_OK);
    EXPECT_STREQ(name, "Line A");
}
} // namespace
