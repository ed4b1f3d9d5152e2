/*
 * Rebuilds a dataset file from SQL scripts with RebuildDataset and compares the outcome with what
 * the sqlite3 shell makes of the same script. Each test starts with its own folder and edge-case
 * dataset, writes its scripts there and judges files by their dumps, which show tables and rows
 * rather than the layout of the file. After a rebuild the database object is closed, so a test
 * that reads on must call Open first. A failed rebuild must leave the old dataset as it was and no
 * ".rebuild" file beside it.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "testsupport/Programs.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;
using Vek::TestSupport::TempFolder;

// Statements over several lines, blank lines and comments between and inside them, two statements on one
// line, runs of blanks and a ';' at the end of a line inside quoted strings.
constexpr const char* kTrickyScript = R"sql(-- a comment before the first statement
CREATE TABLE epsg_area (area_code INTEGER PRIMARY KEY,

    area_name   TEXT, area_south_bound_lat REAL, area_north_bound_lat REAL,
    area_west_bound_lon REAL, area_east_bound_lon REAL);
INSERT INTO epsg_area VALUES (1, 'Two  blanks	and a tab', -1, 1, -2, 2); INSERT INTO epsg_area VALUES (2, 'x', 0, 0, 0, 0);

INSERT INTO epsg_area VALUES (3, 'ends a line;
and goes on', 0, 1, 2, 3);
INSERT INTO epsg_area VALUES (4, 'a ; in the middle', 0, 1, 2, /* a comment; */ 3);
CREATE TRIGGER keep_names BEFORE DELETE ON epsg_area BEGIN
  SELECT RAISE(ABORT, 'kept;');
END;
-- a comment after the last statement
)sql";

class EpsgRebuild : public ::testing::Test
{
protected:
    std::string Dump(const std::string& path)
    {
        return Vek::TestSupport::run_program({"sqlite3", path, ".dump"});
    }

    // Declared before dataset, whose initialiser builds the database inside this folder; members
    // are initialised in the order they are declared.
    TempFolder folder;
    std::string dataset = Vek::geo2::fixtures::MakeEdgeCaseDataset(folder);
};

TEST_F(EpsgRebuild, TheRebuiltDatasetDumpsAsTheScriptRunByTheSqliteShell)
{
    const std::string script = folder.Write("tricky.sql", kTrickyScript);
    const std::string reference = folder / "reference.db";
    Vek::TestSupport::run_program({"sqlite3", reference, ".read " + script});

    EpsgDatabase db(dataset);
    ASSERT_TRUE(db.RebuildDataset(script, "")) << db.LastError();
    EXPECT_FALSE(db.IsOpen());
    // The trigger in the script holds semicolons in its body and in 'kept;', so a reader that cut
    // statements at every semicolon would fail here.
    EXPECT_EQ(Dump(dataset), Dump(reference));
    EXPECT_FALSE(std::filesystem::exists(dataset + ".rebuild"));

    ASSERT_TRUE(db.Open());
    Vek::geo2::area_of_use_degrees area;
    ASSERT_TRUE(db.GetAreaOfUse(1, area));
    EXPECT_EQ(area.name, "Two  blanks\tand a tab");
}

TEST_F(EpsgRebuild, TheSecondScriptRunsAfterTheFirst)
{
    const std::string first = folder.Write("first.sql", "CREATE TABLE t (a TEXT);\n");
    const std::string second = folder.Write("second.sql", "INSERT INTO t VALUES ('Colombia region');\n");
    EpsgDatabase db(dataset);
    ASSERT_TRUE(db.RebuildDataset(first, second)) << db.LastError();
    // The script says 'Colombia region', so the rebuild also rewrites this name instead of only
    // running the statements.
    EXPECT_NE(Dump(dataset).find("'Colombia - region'"), std::string::npos);
}

TEST_F(EpsgRebuild, AFailedRebuildKeepsTheDatasetAndSaysWhy)
{
    const std::string good = folder.Write("good.sql", "CREATE TABLE t (a);\n");
    // The first statement succeeds, so the failure comes when part of the new dataset already
    // exists.
    const std::string bad = folder.Write("bad.sql", "CREATE TABLE u (a);\nINSERT INTO missing VALUES (1);\n");
    struct Row
    {
        const char* label;
        std::string first;
        std::string second;
        const char* error;
    };
    const Row rows[] = {
        {"failing statement", bad, "", "SQLITE_ERROR : no such table: missing : "},
        {"failing second script", good, bad, "SQLITE_ERROR : no such table: missing : "},
        {"missing script", folder / "none.sql", "", "FILE_ERROR : "},
        {"no statement", folder.Write("empty.sql", "-- nothing\n\n"), "", ""},
        {"cut short", folder.Write("cut.sql", "CREATE TABLE t (a);\nINSERT INTO t\n"), "", "SQLITE_ERROR : "},
    };
    const std::string before = Dump(dataset);
    for (const Row& row : rows)
    {
        EpsgDatabase db(dataset);
        EXPECT_FALSE(db.RebuildDataset(row.first, row.second)) << row.label;
        // Only the start of the message is compared; the empty text in the "no statement" row
        // matches whatever the message is.
        EXPECT_EQ(db.LastError().rfind(row.error, 0), 0u) << row.label << ": " << db.LastError();
        EXPECT_EQ(Dump(dataset), before) << row.label;
        EXPECT_FALSE(std::filesystem::exists(dataset + ".rebuild")) << row.label;
    }
}
} // namespace
