// The project reader refuses every file that breaks the format, and a refused read keeps the project open.
#include "engine/file/project_reader.h"
#include "engine/file/project_writer.h"
#include "engine/store/failure.h"
#include "engine/store/store.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <span>
#include <vector>

namespace
{
using namespace Vek::engine;
using Vek::TestSupport::TempFolder;

// A project starts with its layer 0, so the added one has index 1. The records are a point, a set
// and a deleted record, in that order; the damage tests below address them by these positions.
project sample()
{
    project p;
    p.layers.push_back(layer{.name = "SURVEYLINES"});
    p.definitions.emplace_back(attribute_definition{"LineTML", {}, 0});
    p.definitions.back().add_field("kpscalefactor", attribute_kind::real);
    record point;
    point.point_number = 7;
    point.x = 1.0;
    point.layer = 1;
    p.records.push_back(point);
    record set;
    set.type = record_type::set;
    set.line->entries = {7, -9};
    // Belongs to definition 0 and element 1. The 8 bytes are the size of the definition's single
    // real field.
    set.attributes.push_back(attribute_row{0, 1, std::vector<uint8_t>(8, 0x11)});
    p.records.push_back(set);
    record gone;
    // The deleted record keeps its place in the list and is written and read back like the others.
    gone.deleted = true;
    p.records.push_back(gone);
    return p;
}

std::vector<uint8_t> sample_bytes()
{
    // The stamp is fixed, so repeated calls give the same bytes and the offsets used below stay
    // valid.
    return write_project(sample(), write_stamp{10, "tester", "now"});
}

// Turns the outcome into a number, 0 for success or the code of the failure, so that the tests can
// compare it. An exception of another type isn't caught and fails the test.
int read_code(const std::vector<uint8_t>& bytes)
{
    try
    {
        // Building the store is part of the reading: a file with a sound layout may still hold
        // records that the store refuses.
        store s(read_project(bytes));
        return 0;
    }
    catch (const failure& f)
    {
        return f.code();
    }
}

TEST(ProjectReader, ReadsBackWhatWasWritten)
{
    const project read = read_project(sample_bytes());
    EXPECT_TRUE(read == sample());
}

TEST(ProjectReader, RefusesEveryCutOfAFile)
{
    const std::vector<uint8_t> bytes = sample_bytes();
    // Runs from the empty file to one byte short of the whole. The full length is left out because
    // it must read without failure.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(read_code(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)), TM_ERR_FORMAT)
            << length;
}

// Offsets into the sample's image: the records follow the fixed parts, which the writer lays out in order.
struct Damage
{
    const char* label;
    std::function<void(std::vector<uint8_t>&)> apply;
};

std::size_t find(const std::vector<uint8_t>& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    EXPECT_NE(at, bytes.end()) << text;
    return static_cast<std::size_t>(at - bytes.begin());
}

// Copied bytewise, since a field's offset in the image need not be a multiple of four.
void put32(std::vector<uint8_t>& bytes, std::size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ProjectReader, RefusesDamagedFields)
{
    // Offsets are either fixed or counted from a name. "kpscalefactor" has 13 characters, so its
    // kind follows at +13 and its size 4 bytes later at +17. The layer count lies at 128 + 344 =
    // 472, directly after the header and the settings. A change to the layout in the writer means
    // changing these numbers too.
    const std::vector<Damage> rows = {
        {"another magic", [](auto& b) { b[0] = 'X'; }},
        {"a newer format version", [](auto& b) { put32(b, 8, 2); }},
        {"another header size", [](auto& b) { put32(b, 12, 64); }},
        {"a header count that disagrees", [](auto& b) { put32(b, 32, 4); }},
        {"a byte after the end mark", [](auto& b) { b.push_back(0); }},
        {"a damaged end mark", [](auto& b) { b.back() = 'x'; }},
        // The layer name "SURVEYLINES" is followed by its doubles; a longer length runs past its limit.
        {"a layer name over 16 characters", [](auto& b) { b[find(b, "SURVEYLINES") - 2] = 17; }},
        {"a field of an unknown kind", [](auto& b) { put32(b, find(b, "kpscalefactor") + 13, 9); }},
        {"a double of another size", [](auto& b) { put32(b, find(b, "kpscalefactor") + 17, 4); }},
        // The settings take 344 bytes after the header: units 48, layer state 12, display 64, grids 220.
        {"a layer count of millions", [](auto& b) { put32(b, 128 + 344, 5000000); }},
        {"no layer at all", [](auto& b) { put32(b, 128 + 344, 0); }},
    };
    for (const Damage& row : rows)
    {
        // A fresh image for each row, so that a refusal can come only from that row's damage.
        std::vector<uint8_t> bytes = sample_bytes();
        row.apply(bytes);
        EXPECT_EQ(read_code(bytes), TM_ERR_FORMAT) << row.label;
    }
}

// The damage is done to the project before it is written, so lengths and counts in the file agree
// and the refusal has to come from checking the values themselves.
TEST(ProjectReader, RefusesRecordsThatBreakTheStore)
{
    struct Row
    {
        const char* label;
        std::function<void(project&)> apply;
    };
    // Records 0, 1 and 2 are the sample's point, set and deleted record. The layers are 0 and 1,
    // so 2 is the first index outside them. Copying record 0 over record 2 gives two live points
    // numbered 7.
    const std::vector<Row> rows = {
        {"a record on a missing layer", [](project& p) { p.records[0].layer = 5; }},
        {"a record of an unknown type", [](project& p) { p.records[0].type = static_cast<record_type>(2); }},
        {"a record in view 5", [](project& p) { p.records[0].view = 5; }},
        {"point number 0", [](project& p) { p.records[0].point_number = 0; }},
        {"two points with one number", [](project& p) { p.records[2] = p.records[0]; }},
        {"a set entry 0", [](project& p) { p.records[1].line->entries[0] = 0; }},
        {"attributes of a missing definition", [](project& p) { p.records[1].attributes[0].definition = 1; }},
        {"attributes of element 0", [](project& p) { p.records[1].attributes[0].element = 0; }},
        {"a current layer outside the layers", [](project& p) { p.current_layer = 2; }},
        {"an isolated layer outside the layers", [](project& p) { p.isolate_layer = 9; }},
        {"two definitions of one name", [](project& p) { p.definitions.push_back(p.definitions[0]); }},
        {"a name with a zero byte", [](project& p) { p.records[0].name = std::string("a\0b", 3); }},
        {"a point's x of NaN", [](project& p) { p.records[0].x = std::nan(""); }},
        {"a point's infinite height", [](project& p) { p.records[0].z = -HUGE_VAL; }},
        {"a set's elevation of NaN", [](project& p) { p.records[1].line->header.elevation = std::nan(""); }},
        {"a polyline's infinite vertex",
         [](project& p)
         {
             // Starts from a new record, which clears the deleted mark of the one it replaces.
             p.records[2] = record{};
             p.records[2].type = record_type::polyline;
             // The first vertex is finite and only the second is not, so a check of the first
             // vertex alone would miss it.
             p.records[2].line->vertices = {{1.0, 2.0}, {HUGE_VAL, 0.0}};
         }},
        {"a text's position of NaN",
         [](project& p)
         {
             p.records[2] = record{};
             p.records[2].type = record_type::text;
             // Only the second coordinate is NaN, so both have to be checked.
             p.records[2].text = text_body{{}, {0.0, std::nan("")}, "T"};
         }},
        {"an insert's infinite scale",
         [](project& p)
         {
             p.records[2] = record{};
             p.records[2].type = record_type::block_insert;
             // The last of the four numbers is the infinite one; the three before it are valid.
             p.records[2].insert = block_insert_body{"B", {}, {0.0, 0.0, 0.0, HUGE_VAL}};
         }},
    };
    for (const Row& row : rows)
    {
        project p = sample();
        row.apply(p);
        EXPECT_EQ(read_code(write_project(p, {})), TM_ERR_FORMAT) << row.label;
    }
}

TEST(ProjectReader, ARefusedFileLeavesTheOpenProjectAsItWas)
{
    TempFolder folder;
    EngineTest::Context c;
    int lock = 0, point = 0;
    ASSERT_EQ(TM_NewProject(c, (folder / "good.pro").c_str(), &lock), TM_OK);
    ASSERT_EQ(TM_NewPtRec(c, 1.0, 2.0, 3.0, 0, 0, 0, nullptr, &point), TM_OK);
    const std::string bad = folder.Write("bad.pro", "VEKPRO\r\n not a project");
    // A file that exists but can't be read as a project gives TM_ERR_FORMAT, while a path without
    // a file gives TM_ERR_FILE.
    EXPECT_EQ(TM_ReadProject(c, bad.c_str(), &lock), TM_ERR_FORMAT);
    EXPECT_EQ(TM_ReadProject(c, (folder / "missing.pro").c_str(), &lock), TM_ERR_FILE);
    int count = 0;
    ASSERT_EQ(TM_GetObjectCount(c, &count), TM_OK);
    // The point added before the two refused reads is still the only object and still valid under
    // its old record number.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TM_ValidRec(c, point, 0), TM_OK);
}

TEST(ProjectReader, AProjectOverTheMaximumObjectsIsRefused)
{
    TempFolder folder;
    const std::string path = folder / "big.pro";
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the engine opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sample_bytes().data()),
                   static_cast<std::streamsize>(sample_bytes().size()));
    }
    EngineTest::Context c;
    // A limit of 2 refuses the sample and 3 accepts it. The sample has two live records and a
    // deleted one, so the deleted record counts towards the limit.
    ASSERT_EQ(TM_SetMaxObjects(c, 0, 2, 10, 500), TM_OK);
    int lock = 0;
    EXPECT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_ERR_LIMIT);
    ASSERT_EQ(TM_SetMaxObjects(c, 0, 3, 10, 500), TM_OK);
    EXPECT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
}
// Stored numbers may lie far apart and in any order: each still finds its point while new points take
// the free numbers between them, and the numbers past the ones handed out keep theirs.
TEST(ProjectReader, PointsNumberedFarApartKeepTheirNumbersAsNewPointsFillTheGaps)
{
    const std::vector<int32_t> stored = {2000000, 3000, 1, 2500};
    project p;
    for (const int32_t number : stored)
    {
        record point;
        point.point_number = number;
        // Each x equals the point's number, so a lookup that lands on the wrong point shows up in
        // the value.
        point.x = number;
        p.records.push_back(point);
    }
    TempFolder folder;
    const std::string path = folder / "far.pro";
    const std::vector<uint8_t> bytes = write_project(p, {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EngineTest::Context c;
    int lock = 0;
    ASSERT_EQ(TM_ReadProject(c, path.c_str(), &lock), TM_OK);
    // Gives -1 for a number that no point has. No point in this test has a negative x, so the two
    // cases can't be confused.
    const auto x_of = [&](int number)
    {
        double x = -1;
        return TM_GetPtXyz(c, number, &x, nullptr, nullptr) == TM_OK ? x : -1.0;
    };
    std::vector<int> given;
    // Enough new points to pass both stored numbers in the low range, 2500 and 3000.
    for (int i = 0; i < 3000; ++i)
    {
        int number = 0;
        ASSERT_EQ(TM_NewPtRec(c, 0.5, 0, 0, 0, 0, 0, &number, nullptr), TM_OK);
        given.push_back(number);
    }
    std::vector<int> expected;
    // 1 is taken, so the free numbers start at 2. From 2 to 3003 there are 3002 numbers; without
    // 2500 and 3000 that leaves the 3000 handed out.
    for (int n = 2; n <= 3003; ++n)
        if (n != 2500 && n != 3000)
            expected.push_back(n);
    EXPECT_EQ(given, expected);
    // The stored points must still be found after the new ones have filled the numbers around
    // them.
    for (const int32_t number : stored)
        EXPECT_EQ(x_of(number), number) << number;
    EXPECT_EQ(x_of(2), 0.5);
    // The next free number, not handed out yet. Below, the direct neighbour of the far point
    // 2000000 must be unused as well.
    EXPECT_EQ(x_of(3004), -1.0);
    EXPECT_EQ(x_of(1999999), -1.0);
}
} // namespace
