// Target records and target files, the file decoded by cad/tests/target_file_reader.py; the debugging
// export with its log.
#include "cad/target/TargetFileWriter.h"
#include "obs/targets/TargetPacker.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace target_file_writer_test
{
using namespace Vek::Target;

// Ten attributes are set out of id order, with a value of each stored type. Six of them reach the
// file; 99, 700, 703 and 20002 do not. The seventh in the decoded output, 20000, is the position
// taken from x and y.
CTarget Sample(int32_t id)
{
    CTarget target;
    target.id = id;
    target.kind = 0x1000D; // only the low 16 bits are stored
    target.x = 4.5;
    target.y = 52.25;
    target.attributes.Set(3, 123.5);
    target.attributes.Set(100, std::string("ALPHA"));
    target.attributes.Set(204, true);
    target.attributes.Set(5, int32_t{-7});
    target.attributes.Set(301, std::pair<double, double>(1.0, 2.0));
    target.attributes.Set(20002, int32_t{1});
    target.attributes.Set(700, int32_t{1});
    target.attributes.Set(703, int32_t{1});
    target.attributes.Set(99, 1.0);
    target.attributes.Set(450, std::string(600, 'n'));
    return target;
}

TEST(TargetFileWriter, FileDecodesIndependently)
{
    const Vek::TestSupport::TempFolder folder;
    CTarget first = Sample(11);
    // No position is set on this target, and it decodes as 501,501.
    CTarget bare;
    bare.id = 12;
    bare.kind = 14;
    // Longer than a share of 1024 bytes per attribute: the file keeps it whole all the same.
    bare.attributes.Set(100, std::string(3000, 'b'));
    // The list holds pointers, so the targets must outlive it. The second member is a callback,
    // left empty here.
    TargetList list{{&first, &bare}, {}};
    ASSERT_TRUE(TargetFileWriter(list).Write(folder / "targets.bin", true));

    // Decoding in a separate Python program keeps a layout mistake in the writer from being
    // cancelled out by the same mistake in a C++ reader.
    const std::string decoded = Vek::TestSupport::run_python(
        VEK_SOURCE_DIR "/cad/tests/target_file_reader.py", {folder / "targets.bin"});
    const std::vector<std::string> expected{
        "table 86",
        "target 11 kind 13 attributes 7",
        "3=123.5",
        "5=-7",
        "100=ALPHA",
        "204=1",
        "301=1,2",
        "450=" + std::string(600, 'n'),
        "20000=4.5,52.25",
        "target 12 kind 14 attributes 2",
        "100=" + std::string(3000, 'b'),
        "20000=501,501",
    };
    EXPECT_TRUE(Vek::TestSupport::same_lines(Vek::TestSupport::lines_of(decoded), expected));
}

TEST(TargetFileWriter, EmptyListAndPositionRefresh)
{
    const Vek::TestSupport::TempFolder folder;
    TargetList empty;
    ASSERT_TRUE(TargetFileWriter(empty).Write(folder / "empty.bin", true));
    // The table of 86 four-byte entries is written even without targets, which makes 352 bytes.
    EXPECT_EQ(std::filesystem::file_size(folder / "empty.bin"), 2u + 2u + 86u * 4u + 4u);

    CTarget target = Sample(1);
    target.attributes.Set(20000, std::pair<double, double>(0.0, 0.0));
    TargetList list{{&target}, {}};
    // The flag decides who owns attribute 20000. With false the stored 0,0 stays; with true it is
    // overwritten by x and y, and the change lands in the caller's target, not just in the file.
    ASSERT_TRUE(TargetFileWriter(list).Write(folder / "kept.bin", false));
    const auto kept = std::get<std::pair<double, double>>(target.attributes.Get(20000));
    EXPECT_EQ(kept.first, 0.0);
    ASSERT_TRUE(TargetFileWriter(list).Write(folder / "refreshed.bin", true));
    const auto refreshed = std::get<std::pair<double, double>>(target.attributes.Get(20000));
    EXPECT_EQ(refreshed, (std::pair<double, double>(4.5, 52.25)));

    // Missing folders are not created; the write reports failure.
    EXPECT_FALSE(TargetFileWriter(list).Write(folder / "no folder/x.bin", false));
}

TEST(TargetFileWriter, RecordsCarryEveryAttributeInIdOrder)
{
    CTarget target;
    target.id = 3;
    // A record without attributes is its eight-byte head alone, with the id low byte first.
    // Packing adds no position itself.
    EXPECT_EQ(PackTargetFileRecord(target), (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));

    // More attributes than the target block's record holds: the file record keeps them all.
    for (int32_t id = 350; id <= 355; ++id)
        target.attributes.Set(id, 1.0);
    for (int32_t id : {100, 101, 102, 111, 112, 450})
        target.attributes.Set(id, std::string(200, 't'));
    const std::vector<uint8_t> record = PackTargetFileRecord(target);
    // Byte 6 holds the attribute count.
    EXPECT_EQ(record[6], 12);
    // Each double takes a two-byte id and 8 bytes, each text an id, a four-byte length and its 200
    // characters: 8 + 60 + 1236 = 1304.
    EXPECT_EQ(record.size(), 8u + 6u * (2u + 8u) + 6u * (2u + 4u + 200u));
    EXPECT_LT(PackTargetRecord(target)[6], 12) << "the block's record is bounded";
}

TEST(TargetFileWriter, DebugExportStripsLogsWhereToldAndReportsFailures)
{
    const Vek::TestSupport::TempFolder folder;
    CTarget target = Sample(5);
    target.attributes.Set(106, 2.0);
    int prepared = 0;
    TargetList list{{&target}, [&] { ++prepared; }};
    // The export strips the caller's own target: of all the attributes set, only 100 and 106 are
    // left in it afterwards.
    ASSERT_TRUE(TargetFileWriter(list).DebugExport(folder / "debug.bin", folder / "debug.log"));
    EXPECT_EQ(prepared, 1);
    std::vector<int> kept;
    for (const auto& [id, value] : target.attributes.Values())
        kept.push_back(id);
    EXPECT_EQ(kept, (std::vector<int>{100, 106}));
    EXPECT_EQ(folder.Read("debug.log"), "Writing to " + (folder / "debug.bin") + "\nStart\nEnd\n");

    EXPECT_FALSE(TargetFileWriter(list).DebugExport(folder / "debug.bin", folder / "no folder/log"));
    EXPECT_FALSE(TargetFileWriter(list).DebugExport(folder / "no folder/x.bin", folder / "debug.log"));
    EXPECT_TRUE(TargetFileWriter(list).Export(folder / "export.bin", false));
    // The callback ran once per call, including the two exports that failed.
    EXPECT_EQ(prepared, 4);
}
} // namespace target_file_writer_test
