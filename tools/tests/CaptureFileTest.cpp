#include "tools/controller/CaptureFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using namespace Vek::tools;

TEST(CaptureFile, DatagramsComeBackInOrderAndBadFilesAreRefused)
{
    Vek::TestSupport::TempFolder folder;
    const std::string path = (folder.path() / "stream.cap").string();
    const std::vector<Datagram> datagrams{{0x02, 0x40}, {}, Datagram(kMaxDatagramSize, 0xAB)};
    ASSERT_TRUE(WriteCapture(path, datagrams));
    std::vector<Datagram> read;
    ASSERT_TRUE(ReadCapture(path, read));
    EXPECT_EQ(read, datagrams);

    const struct
    {
        const char* label;
        std::string bytes;
    } bad[] = {
        {"cut inside a datagram", std::string("\x03\x00\x00\x00\x01\x02", 6)},
        {"cut inside a length", std::string("\x01\x00\x00\x00\x07\x01\x00", 7)},
        {"longer than any datagram", std::string("\xE4\xFF\x00\x00", 4)},
    };
    for (const auto& row : bad)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
        read = {{1}};
        EXPECT_FALSE(ReadCapture(path, read)) << row.label;
        EXPECT_TRUE(read.empty()) << row.label;
    }
    EXPECT_FALSE(ReadCapture((folder.path() / "missing.cap").string(), read));
    EXPECT_FALSE(WriteCapture(path, {Datagram(kMaxDatagramSize + 1)}));
}
} // namespace
