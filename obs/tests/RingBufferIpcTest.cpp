#include "ipc/IpcBufferClient.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/SbeObsRecord.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "obs/tests/RingRecords.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace RingTest;

class RingBufferIpcTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(VekTest::leftovers(), std::vector<std::string>{}); }

    // Adds a block holding the records; returns its 1-based number.
    template <class Record>
    int AddBlock(CIpcBufferClient& writer, int type, const std::vector<Record>& records, int capacity,
                 int recordSize = sizeof(Record))
    {
        const int size = capacity * recordSize;
        const int blocks = writer.AddBlocks(1, &type, &size, &recordSize);
        for (std::size_t r = 0; r < records.size(); ++r)
            writer.WriteBlockAt(blocks, int(r) * recordSize, &records[r], sizeof(Record));
        writer.GetBuffer().set_record_count(uint32_t(blocks - 1), uint32_t(records.size()));
        return blocks;
    }
};

TEST_F(RingBufferIpcTest, LoadingFindsTheSensorsRingAndItsOldestRecord)
{
    CNavRingBuffer source;
    source.Init(5);
    for (int k = 0; k < 7; ++k)
        source.Add(Nav(k, 10 * k, 0.1f, 7));
    std::vector<sNavObsRecord> storage(5);
    std::memcpy(storage.data(), source.GetStorage(), 5 * sizeof(sNavObsRecord));

    CIpcBufferClient writer(VekTest::unique("rings").c_str(), 1);
    ASSERT_TRUE(writer.Lock());
    // Another record size with the right type and id, another sensor, then the sensor's ring.
    AddBlock(writer, 86, std::vector<sNavObsRecord>{Nav(50, 1, 0.1f, 7)}, 5, 60);
    AddBlock(writer, 86, std::vector<sNavObsRecord>{Nav(50, 1, 0.1f, 8)}, 5);
    AddBlock(writer, 86, storage, 5);
    writer.Unlock();

    CIpcBufferClient reader(VekTest::unique("rings").c_str(), 0);
    CNavRingBuffer ring;
    ring.Init(5);
    ASSERT_TRUE(ring.LoadFromIpcBuffer(7, reader));
    EXPECT_EQ(ring.GetCount(), 5);
    EXPECT_EQ(ring.GetWritePosition(), 2);
    sNavObsRecord oldest;
    sNavObsRecord newest;
    ring.GetOldest(oldest);
    ring.GetNewest(newest);
    EXPECT_EQ(oldest.value, 20.0);
    EXPECT_EQ(newest.value, 60.0);
    double value = 0;
    ASSERT_TRUE(ring.Interpolate(At(4.5), nullptr, value, 0, 0, -1));
    EXPECT_DOUBLE_EQ(value, 45);

    // Never more than the capacity, and an invalid value is left out.
    CNavRingBuffer small;
    small.Init(3);
    ASSERT_TRUE(small.LoadFromIpcBuffer(7, reader));
    EXPECT_EQ(small.GetCount(), 3);
    EXPECT_FALSE(small.LoadFromIpcBuffer(9, reader));
    ASSERT_TRUE(writer.Lock());
    writer.WriteBlockAt(3, 32, "\0\0\x80\xbf", 4);
    writer.Unlock();
    ASSERT_TRUE(ring.LoadFromIpcBuffer(7, reader));
    EXPECT_EQ(ring.GetCount(), 4);
    EXPECT_TRUE(writer.Lock()) << "loading released the lock";
    writer.Unlock();
}

TEST_F(RingBufferIpcTest, LatestRecordsOfTheSingleRecordBlocks)
{
    sPosObsRecord position;
    InitPositionRecord(&position, nullptr);
    position.time = TimeToSystemTime(At(3));
    position.latitudeId = 20;
    position.heightId = 22;
    position.height = 12.5;
    position.heightStdDev = 0.3f;
    position.gpsTime = At(3).GetGpsTime();
    sSbeObsRecord sounding;
    InitSoundingRecord(&sounding);
    sounding.time = TimeToSystemTime(At(4));
    sounding.id = 30;
    sounding.depth = 41.0;
    sounding.secondValue = 0.25;
    sVruObsRecord motion = Vru(5, 1, 2, 3, 7, 40);

    CIpcBufferClient writer(VekTest::unique("latest").c_str(), 1);
    ASSERT_TRUE(writer.Lock());
    AddBlock(writer, 11, std::vector<sNavObsRecord>{Nav(1, 5, 0.1f, 10), Nav(2, 6, 0.1f, 11)}, 2);
    AddBlock(writer, 35, std::vector<sPosObsRecord>{position}, 1);
    AddBlock(writer, 48, std::vector<sSbeObsRecord>{sounding}, 1);
    AddBlock(writer, 40, std::vector<sVruObsRecord>{motion}, 1);
    writer.Unlock();

    CIpcBufferClient reader(VekTest::unique("latest").c_str(), 0);
    sNavObsRecord found;
    ASSERT_TRUE(CRingBuffer::FindLatestInIpcBuffer(11, reader, found));
    EXPECT_EQ(found.value, 6.0);
    ASSERT_TRUE(CRingBuffer::FindLatestInIpcBuffer(20, reader, found, 35));
    EXPECT_EQ(found.id, 22);
    EXPECT_EQ(found.value, 12.5);
    EXPECT_EQ(found.stdDev, 0.3f);
    EXPECT_EQ(CVEKTime(found.gpsTime), At(3));
    ASSERT_TRUE(CRingBuffer::FindLatestInIpcBuffer(30, reader, found, 48));
    EXPECT_EQ(found.value, 41.0);
    EXPECT_EQ(found.stdDev, 0.25f);
    EXPECT_EQ(found.time.wSecond, 4);
    EXPECT_FALSE(CRingBuffer::FindLatestInIpcBuffer(12, reader, found));
    EXPECT_FALSE(CRingBuffer::FindLatestInIpcBuffer(10, reader, found, 40));
    sPosObsRecord whole;
    ASSERT_TRUE(CRingBuffer::FindPositionRecordInIpcBuffer(22, reader, whole));
    EXPECT_EQ(whole.latitudeId, 20);

    CNavRingBuffer heights;
    heights.Init(10);
    EXPECT_TRUE(heights.AddLatestFromIpcBuffer(20, reader, 35));
    EXPECT_FALSE(heights.AddLatestFromIpcBuffer(20, reader, 35)) << "not newer";
    CVRURingBuffer motions;
    motions.Init(10);
    EXPECT_TRUE(motions.AddLatestFromIpcBuffer(40, reader));
    EXPECT_FALSE(motions.AddLatestFromIpcBuffer(41, reader));
    EXPECT_EQ(motions.GetCount(), 1);
}
} // namespace
