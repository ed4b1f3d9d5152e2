#include "tools/controller/CaptureFile.h"

#include "driverfw/capture/CaptureWriter.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

// The timed form comes back with its arrivals; cut after its header or inside its first datagram it holds
// none, and the reason says so, not that it is no capture.
TEST(CaptureFile, TheTimedFormGivesEachDatagramItsArrival)
{
    Vek::TestSupport::TempFolder folder;
    const std::string path = (folder.path() / "timed.cap").string();
    const std::vector<Datagram> datagrams{{0x02, 0x40}, {}, Datagram(kMaxDatagramSize, 0xAB)};
    const std::vector<int64_t> arrivals{1'700'000'000'123'456'789, 1'700'000'000'173'456'789, 0};
    {
        Vek::driverfw::CaptureWriter writer;
        ASSERT_TRUE(writer.open(path, false));
        for (size_t k = 0; k < datagrams.size(); ++k)
            ASSERT_TRUE(writer.write(datagrams[k].data(), static_cast<uint32_t>(datagrams[k].size()),
                                     {static_cast<time_t>(arrivals[k] / 1'000'000'000),
                                      static_cast<long>(arrivals[k] % 1'000'000'000)}));
        ASSERT_TRUE(writer.close());
    }
    std::vector<Datagram> read;
    std::vector<int64_t> times;
    std::string cut, why;
    ASSERT_TRUE(ReadCaptureUpToCut(path, read, cut, why, &times)) << why;
    EXPECT_EQ(read, datagrams);
    EXPECT_EQ(cut, "");
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0], arrivals[0]);
    EXPECT_EQ(times[1], arrivals[1]);
    EXPECT_GT(times[2], arrivals[1]) << "no arrival given: the writer's clock";

    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const size_t size : {size_t{8}, size_t{20}, size_t{21}})
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, size);
        EXPECT_FALSE(ReadCaptureUpToCut(path, read, cut, why, &times)) << size;
        EXPECT_NE(why.find("holds no whole datagram"), std::string::npos) << why;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, 30);
    ASSERT_TRUE(ReadCaptureUpToCut(path, read, cut, why, &times)) << why;
    EXPECT_EQ(read, std::vector<Datagram>{datagrams[0]});
    EXPECT_EQ(cut, path + " is cut at byte 22 of 30: the datagram there is incomplete; replayed up to it");
}
} // namespace
