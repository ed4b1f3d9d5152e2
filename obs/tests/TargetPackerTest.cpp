/*
 * Checks the packing of targets at two levels: PackTargetRecord turns one target into bytes, and
 * PackTargets fills a fixed-size block from a map of targets. Single records are checked byte by
 * byte with FieldAt, while whole blocks mostly go through Decoded, which writes them to a file and
 * compares the text printed by a Python reader, so both sides must agree on the layout.
 * PackTargets also changes the map it is given, so one test looks at the targets again after
 * packing.
 */
#include "obs/targets/TargetPacker.h"
#include "obs/targets/PackTargets.h"
#include "obs/tests/RecordFields.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace
{
using namespace Vek::Target;
using Bytes = std::vector<uint8_t>;

// The third member of SYSTEMTIME is the day of the week; the day of the month is the fourth, so
// this reads as 2026-12-14T01:02:03.456.
constexpr SYSTEMTIME UPDATE_TIME{2026, 12, 0, 14, 1, 2, 3, 456};

using Vek::obs::test::FieldAt;

CTarget Target(int32_t id, double x, double y)
{
    CTarget target;
    target.id = id;
    target.kind = 13;
    target.x = x;
    target.y = y;
    target.attributes.Set(100, std::string("T") + std::to_string(id));
    return target;
}

// The record decoded by the Python reader.
std::vector<std::string> Decoded(const Bytes& record)
{
    const Vek::TestSupport::TempFolder folder;
    const std::string path = folder / "record.bin";
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the Python reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return Vek::TestSupport::lines_of(
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/obs/tests/read_target_block.py", {path}));
}

TEST(TargetPackerTest, RecordHoldsTheKnownAttributesInIdOrder)
{
    CTarget target;
    target.id = -5;
    // Only the low 16 bits of the kind reach the record: 0x1000E is written as 0E 00. The last two
    // bytes are the attribute count, here zero.
    target.kind = 0x1000E;
    EXPECT_EQ(PackTargetRecord(target), (Bytes{0xFB, 0xFF, 0xFF, 0xFF, 0x0E, 0x00, 0x00, 0x00}));

    // Set out of order on purpose: the record must list 3, 100, 204.
    target.attributes.Set(100, std::string("ABCDE"));
    target.attributes.Set(3, 45.0);
    target.attributes.Set(204, true);
    // Left out: 20002, two kinds that are never written, and an id the table does not know.
    target.attributes.Set(20002, int32_t{1});
    target.attributes.Set(700, 'c');
    target.attributes.Set(703, std::pair<double, double>(1, 2));
    target.attributes.Set(99, 1.0);
    const Bytes record = PackTargetRecord(target);
    // An 8-byte head, then per attribute a 2-byte id and its value; a text also carries a 4-byte
    // length. The attributes therefore start at 8, 18 and 29, and the record ends at 32.
    ASSERT_EQ(record.size(), 8u + (2 + 8) + (2 + 4 + 5) + (2 + 1));
    EXPECT_EQ(FieldAt<uint16_t>(record, 6), 3);
    EXPECT_EQ(FieldAt<uint16_t>(record, 8), 3);
    EXPECT_EQ(FieldAt<double>(record, 10), 45.0);
    EXPECT_EQ(FieldAt<uint16_t>(record, 18), 100);
    EXPECT_EQ(FieldAt<int32_t>(record, 20), 5);
    EXPECT_EQ(std::string(record.begin() + 24, record.begin() + 29), "ABCDE");
    EXPECT_EQ(FieldAt<uint16_t>(record, 29), 204);
    EXPECT_EQ(record[31], 1);
}

TEST(TargetPackerTest, OversizedTargetIsBounded)
{
    CTarget target;
    target.attributes.Set(100, std::string(5000, 'n'));
    for (int32_t id : {101, 102, 111, 112, 450})
        target.attributes.Set(id, std::string(300, 't'));
    target.attributes.Set(350, 1.5);
    const Bytes record = PackTargetRecord(target);
    ASSERT_LE(record.size(), MAX_TARGET_RECORD);
    // The name keeps its first bytes; the texts that no longer fit are left out whole, the double is not.
    EXPECT_EQ(FieldAt<int32_t>(record, 10), static_cast<int32_t>(MAX_TEXT_BYTES));
    // The four are the name, two of the other texts and the double.
    EXPECT_EQ(FieldAt<uint16_t>(record, 6), 4);
    // A double attribute takes 2 + 8 bytes, so the id of the last one lies 10 bytes before the
    // end.
    EXPECT_EQ(FieldAt<uint16_t>(record, record.size() - 10), 350);
}

TEST(TargetPackerTest, ValueOfAnotherKindThanItsIdIsRefused)
{
    CTarget target;
    target.attributes.Set(350, std::string("not a double"));
    EXPECT_THROW(PackTargetRecord(target), std::bad_variant_access);
}

TEST(TargetPackerTest, ValidPositionsBecomeThePositionAttribute)
{
    std::map<int32_t, CTarget> targets;
    // Target 1 is well inside the ranges, target 2 has y beyond 90, and target 3 sits exactly on
    // the lower limits, which still count as valid. Its old text must give way to the position
    // pair.
    targets[1] = Target(1, 4.0, 10.0);
    targets[2] = Target(2, 4.0, 95.0);
    targets[3] = Target(3, -180.0, -90.0);
    targets[3].attributes.Set(POSITION_ATTRIBUTE, std::string("old"));
    // A target whose attributes the packer cannot write is left out; the others are packed.
    targets[4] = Target(4, 0, 0);
    targets[4].attributes.Set(351, int32_t{1});
    // Filled with a non-zero byte, so that a header field the packer fails to write shows up in
    // the decoded text.
    Bytes record(TARGET_RECORD_SIZE, 0xEE);
    PackTargets(targets, record, 77, UPDATE_TIME);

    EXPECT_FALSE(targets[2].attributes.Has(POSITION_ATTRIBUTE));
    // The length adds a 4-byte size before each record: (4 + 34) + (4 + 16) + (4 + 34) = 96.
    const std::vector<std::string> expected = {
        "time=2026-12-14T01:02:03.456 id=77 count=3 reserved=0 length=96",
        "target id=1 kind=13 size=34 100:'T1' 20000:(4.0, 10.0)",
        "target id=2 kind=13 size=16 100:'T2'",
        "target id=3 kind=13 size=34 100:'T3' 20000:(-180.0, -90.0)",
    };
    EXPECT_EQ(Decoded(record), expected);
}

TEST(TargetPackerTest, PackingStopsAfterTheTargetThatCrossesTheMark)
{
    // Targets of three longest texts: the 163rd ends at 130074, past the mark.
    std::map<int32_t, CTarget> targets;
    for (int32_t id = 0; id < 200; ++id)
    {
        // 501 is outside the position ranges, so no position attribute is added and every entry
        // has the same size.
        targets[id] = Target(id, 501, 501);
        for (int32_t text : {100, 101, 102})
            targets[id].attributes.Set(text, std::string(MAX_TEXT_BYTES, 'x'));
    }
    Bytes record(TARGET_RECORD_SIZE);
    PackTargets(targets, record, 1, UPDATE_TIME);
    const std::size_t each = 4 + 8 + 3 * (2 + 4 + MAX_TEXT_BYTES);
    // The mark is tested after a target is added, so one more goes in than fits below it: entries
    // of 798 bytes give 162 whole ones and the 163rd crosses.
    const std::size_t count = TARGET_PACK_MARK / each + 1;
    EXPECT_EQ(FieldAt<uint16_t>(record, 20), count);
    EXPECT_EQ(FieldAt<int32_t>(record, 24), static_cast<int32_t>(count * each));
    EXPECT_GT(count * each, TARGET_PACK_MARK);
    EXPECT_EQ(Decoded(record).size(), count + 1);
}
} // namespace
