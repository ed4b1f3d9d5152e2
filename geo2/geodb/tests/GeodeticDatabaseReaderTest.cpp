// The readers of a project database file's header block: records grouped by id in file order, the WKT1
// text assembled from its BLOB chunks, and a table of damaged files that must end in a named error or an
// empty result without reading outside the file.
#include "GeodeticDatabaseFixtures.h"
#include "core/bytes/binary_read_errors.h"
#include "geo2/geodb/reader/header_records.h"
#include "geo2/geodb/reader/vdb_parser.h"
#include "geo2/items/bases/geo_error.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::db;
using namespace Vek::geo2::db::fixtures;

// Id 0 marks the directory entries without a record, so it must not become a key of the map. The
// other checks use at(), which throws and so fails the test when an id is missing.
TEST(GeodeticDatabaseReader, GroupsRecordsByIdInFileOrderAndSkipsEntriesWithoutRecord)
{
    const Vek::TestSupport::TempFolder folder;
    header_record_map map;
    ASSERT_TRUE(read_header_records(database_file(folder, "ed50_utm"), map));
    EXPECT_FALSE(map.contains(0));
    ASSERT_EQ(map.at(13).size(), 2u);
    // The name starts four bytes into the record and is read up to its zero byte, so the record
    // must hold a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.at(13)[0].data()) + 4), "ED50");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.at(13)[1].data()) + 4), "WGS 84");
    for (const auto& [id, size] : std::vector<std::pair<int32_t, size_t>>{{153, 48},
                                                                          {13, 72},
                                                                          {206, 88},
                                                                          {188, 40},
                                                                          {246, 88},
                                                                          {247, 40},
                                                                          {16, 80},
                                                                          {17, 64},
                                                                          {228, 1192},
                                                                          {272, 4},
                                                                          {269, 12},
                                                                          {270, 2060}})
        EXPECT_EQ(map.at(id).front().size(), size) << id;
    EXPECT_EQ(map.at(270).size(), 3u);
}

// The expected text comes from the same Python writer that cut it into the file's chunks, so a
// change to the writer's text changes both sides together.
TEST(GeodeticDatabaseReader, AssemblesTheWkt1TextFromChunksStoredOutOfOrder)
{
    const Vek::TestSupport::TempFolder folder;
    header_record_map map;
    ASSERT_TRUE(read_header_records(database_file(folder, "ed50_utm"), map));
    EXPECT_EQ(read_wkt1_blob(map), wkt1_text());
}

TEST(GeodeticDatabaseReader, RecordValueZeroPadsAndRefusesDataLongerThanItsSize)
{
    // Id 272 gets three records of two, five and zero bytes, to be read into a four-byte value.
    header_record_map map{{272, {{7, 0}, {1, 2, 3, 4, 5}, {}}}};
    // The nines make the padding visible: {7, 0} must come out as {7, 0, 0, 0}, and a reader that
    // copied only two bytes would leave {7, 0, 9, 9}.
    std::array<uint8_t, 4> value{9, 9, 9, 9};
    ASSERT_TRUE(record_value(map, 272, 0, value));
    EXPECT_EQ(value, (std::array<uint8_t, 4>{7, 0, 0, 0}));
    // The refusals in turn: five bytes do not fit into four, an empty record gives no value, index
    // 3 lies past the last record, and id 269 is not in the map.
    EXPECT_FALSE(record_value(map, 272, 1, value));
    EXPECT_FALSE(record_value(map, 272, 2, value));
    EXPECT_FALSE(record_value(map, 272, 3, value));
    EXPECT_FALSE(record_value(map, 269, 0, value));
    // The bulk reader leaves out the refused records instead of failing, so one of three remains.
    EXPECT_EQ(record_values<4>(map, 272).size(), 1u);
}

// How constructing a vdb_parser ends: with a manager, with a geo_error whose message is checked,
// or with an array_read_error.
enum class parse_outcome
{
    built,
    no_header_block,
    block_too_large,
};

struct damaged_file
{
    const char* variant;
    bool records_read;
    parse_outcome parse;
    bool wkt1;
    // Compared only when the parser builds a manager; the zeros in the other rows are never looked
    // at.
    size_t datums;
};

// What each reader makes of a file: whether the header records were read, how the parser ends, whether
// the WKT1 text comes out, and how many datums the built manager holds.
const damaged_file damaged_files[] = {
    {"no_header_block", false, parse_outcome::no_header_block, false, 0},
    {"empty_header_block", false, parse_outcome::no_header_block, false, 0},
    {"negative_directory_count", false, parse_outcome::no_header_block, false, 0},
    // Counted down from the smallest 32-bit count, which one step more would overflow.
    {"smallest_directory_count", false, parse_outcome::no_header_block, false, 0},
    {"truncated_in_directory", false, parse_outcome::no_header_block, false, 0},
    {"negative_block_size", false, parse_outcome::block_too_large, false, 0},
    {"block_past_end", false, parse_outcome::block_too_large, false, 0},
    {"truncated_in_header_block", false, parse_outcome::block_too_large, false, 0},
    {"negative_entry_length", true, parse_outcome::built, false, 2},
    {"entry_past_block", true, parse_outcome::built, false, 2},
    {"chunk_over_2048", true, parse_outcome::built, false, 2},
    {"missing_chunk", true, parse_outcome::built, false, 2},
    {"wrong_tag", true, parse_outcome::built, false, 2},
    {"text_without_terminator", true, parse_outcome::built, false, 1},
};

TEST(GeodeticDatabaseReader, DamagedFilesEndInNamedErrorsOrEmptyResults)
{
    const Vek::TestSupport::TempFolder folder;
    for (const damaged_file& row : damaged_files)
    {
        const std::string path = database_file(folder, row.variant);
        header_record_map map;
        EXPECT_EQ(read_header_records(path, map), row.records_read) << row.variant;
        // The map is passed on even when reading returned false, so the text reader must cope with
        // a map that lacks its records and answer with an empty text.
        EXPECT_EQ(!read_wkt1_blob(map).empty(), row.wkt1) << row.variant;
        switch (row.parse)
        {
        case parse_outcome::built:
            // Damage confined to entries or text chunks does not stop the build. Most such rows
            // still give two datums, while the name without a terminator costs one.
            EXPECT_EQ(vdb_parser(path, false).manager().geodetic_datums().size(), row.datums) << row.variant;
            break;
        case parse_outcome::no_header_block:
            try
            {
                vdb_parser parser(path, false);
                // Reached only when the constructor does not throw. A try block is used instead of
                // EXPECT_THROW because the message has to be compared as well.
                ADD_FAILURE() << row.variant;
            }
            catch (const geo_error& error)
            {
                EXPECT_STREQ(error.what(), "vdb parser - no P2/94 record available") << row.variant;
            }
            break;
        case parse_outcome::block_too_large:
            EXPECT_THROW(vdb_parser(path, false), Vek::array_read_error) << row.variant;
            break;
        }
    }
}

// The same missing file gives a plain false from the record reader but an exception from the
// parser, with a message distinct from that of a file without a header block.
TEST(GeodeticDatabaseReader, AFileThatCannotBeOpenedIsNamedSo)
{
    const Vek::TestSupport::TempFolder folder;
    header_record_map map;
    EXPECT_FALSE(read_header_records(folder / "absent.vdb", map));
    try
    {
        vdb_parser parser(folder / "absent.vdb", false);
        ADD_FAILURE();
    }
    catch (const geo_error& error)
    {
        EXPECT_STREQ(error.what(), "vdb parser - could not open file stream");
    }
}
} // namespace
