/*
 * Tests byte arrays (searches, hex texts, splitting), the deep copies of pointer containers, and
 * the synchronised queue shared by two threads. ByteArray builds the inputs from byte lists, and
 * Vector turns results into std::vector so that they can be compared with literal lists. The queue
 * tests run a producer thread against the test's own thread and join it before the final checks.
 */
#include "core/bytes/ByteArrayEx.h"
#include "core/bytes/ByteArrayExArray.h"
#include "core/bytes/ByteArrayFifo.h"

#include "platform/mfc/CException.h"
#include "platform/mfc/CMapPtrToPtr.h"
#include "platform/mfc/CPtrArray.h"
#include "platform/mfc/CPtrList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{
CByteArrayEx ByteArray(std::initializer_list<BYTE> bytes)
{
    return CByteArrayEx(bytes.begin(), static_cast<int>(bytes.size()));
}

std::vector<BYTE> Vector(const CByteArray& a)
{
    return std::vector<BYTE>(a.GetData(), a.GetData() + a.GetSize());
}

TEST(CByteArrayEx, Searches)
{
    const CByteArrayEx abab = ByteArray({1, 2, 1, 2});
    const CByteArrayEx runs = ByteArray({1, 2, 3, 2, 3});
    const CByteArrayEx empty;
    // In runs the pattern 2, 3 starts at 1 and at 3. Forwards the answer is the index of its last
    // byte, 2. With 3 as the third argument the match ending at 2 is passed over and 4 comes back.
    // Backwards the answer is the first byte of the last match, 3.
    struct Row
    {
        const char* label;
        int got;
        int want;
    } rows[] = {
        {"byte forwards", abab.FindByte(2, 0, false), 1},
        {"byte backwards starts at the end", abab.FindByte(2, 0, true), 3},
        {"backwards ignores the start", abab.FindByte(1, 1, true), 2},
        {"byte start past end", abab.FindByte(1, 4, false), -1},
        {"byte start past end backwards", abab.FindByte(1, 4, true), -1},
        {"byte negative start", abab.FindByte(1, -1, false), -1},
        {"byte in empty buffer", empty.FindByte(0, 0, true), -1},
        {"pattern forwards gives its last byte", runs.FindBytes(ByteArray({2, 3}), 0, -1, false), 2},
        {"pattern too close is skipped", runs.FindBytes(ByteArray({2, 3}), 0, 3, false), 4},
        {"pattern backwards gives its first byte", runs.FindBytes(ByteArray({2, 3}), 0, -1, true), 3},
        {"pattern running past the end", ByteArray({1, 2, 3}).FindBytes(ByteArray({3, 4}), 0, -1, false), -1},
        {"pattern running past the end backwards",
         ByteArray({1, 2, 3}).FindBytes(ByteArray({3, 4}), 0, -1, true), -1},
        {"pattern longer than the buffer", ByteArray({1}).FindBytes(ByteArray({1, 1}), 0, -1, false), -1},
        {"empty pattern", runs.FindBytes(CByteArrayEx(), 0, -1, false), -1},
        {"one of a set", runs.FindOneOf(ByteArray({9, 3}), 0), 2},
        {"one of an empty set", runs.FindOneOf(CByteArrayEx(), 0), -1},
        {"one of, start past end", runs.FindOneOf(ByteArray({1}), 5), -1},
    };
    // The searches ran while the table was built; the label tells which row failed, and EXPECT
    // lets the remaining rows be checked.
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;
}

TEST(CByteArrayEx, ConstructionComparisonAndAppends)
{
    // A byte above 0x7F must arrive as the same single byte, not re-encoded.
    const CByteArrayEx text(CString("AB\xE9"));
    EXPECT_EQ(Vector(text), (std::vector<BYTE>{0x41, 0x42, 0xE9}));
    EXPECT_TRUE(CByteArrayEx() == CByteArrayEx());
    // A trailing zero byte counts: arrays of different length differ.
    EXPECT_TRUE(ByteArray({1, 2}) != ByteArray({1, 2, 0}));
    EXPECT_TRUE(ByteArray({1, 2}) == ByteArray({1, 2}));

    CByteArrayEx a = ByteArray({1});
    // AppendData gives the new size. Null data or a negative length adds nothing, so the size
    // stays 3 in the next two calls.
    EXPECT_EQ(a.AppendData("\x02\x03", 2), 3);
    EXPECT_EQ(a.AppendData(nullptr, 5), 3);
    EXPECT_EQ(a.AppendData("x", -1), 3);
    // Null data gives 0 and leaves the three bytes in place, while the valid call further down
    // replaces them all.
    EXPECT_EQ(SetByteArray(a, nullptr, 2), 0);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(SetByteArray(a, "\x07", 1), 1);
    EXPECT_EQ(Vector(a), std::vector<BYTE>{7});

    // With an odd length the middle byte keeps its place; the raw block below covers an even
    // length.
    CByteArrayEx odd = ByteArray({1, 2, 3});
    CByteArrayEx::Reverse(odd);
    EXPECT_EQ(Vector(odd), (std::vector<BYTE>{3, 2, 1}));
    BYTE raw[4] = {1, 2, 3, 4};
    ReverseBytes(raw, 4);
    EXPECT_EQ(raw[0], 4);
    EXPECT_EQ(raw[3], 1);
}

TEST(CByteArrayEx, HexTexts)
{
    const CByteArrayEx bytes = ByteArray({0x01, 0xAB, 0xFF});
    CString hex;
    // A line length of 0 writes one run of digits without blanks or line ends.
    bytes.ToHexString(hex, 0, false);
    EXPECT_STREQ(hex, "01ABFF");
    bytes.ToHexString(hex, 2, true);
    // Each line starts with the offset of its first byte, in decimal and then in hex; the second
    // line starts at byte 2.
    EXPECT_STREQ(hex, "0 0: 01 AB \n2 2: FF \n");
    bytes.ToHexString(hex, 2, false);
    EXPECT_STREQ(hex, "01 AB \nFF \n");

    std::vector<BYTE> eleven(11, 0x5A);
    CByteArrayEx(eleven.data(), 11).ToHexString(hex, 10, true);
    // Eleven bytes at ten a line make the offsets 0 and 10. Both columns are two wide, the decimal
    // one padded with a blank and the hex one with a zero.
    EXPECT_STREQ(hex, " 0 00: 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A \n10 0A: 5A \n");
    CByteArrayEx().ToHexString(hex, 4, true);
    // The text of the previous call must be cleared, not kept.
    EXPECT_STREQ(hex, "");

    CByteArrayEx parsed;
    // A last digit without a partner is dropped: "0A" gives 0x0A and the "1" is lost.
    parsed.FromHexString("0A1");
    EXPECT_EQ(Vector(parsed), std::vector<BYTE>{0x0A});
    // A pair that is not hex gives a 0x00 byte and parsing goes on, so later bytes keep their
    // positions.
    parsed.FromHexString("ZZ10");
    EXPECT_EQ(Vector(parsed), (std::vector<BYTE>{0x00, 0x10}));
    // A single character forms no pair, and the bytes of the previous call are gone.
    parsed.FromHexString("x");
    EXPECT_TRUE(parsed.IsEmpty());
}

TEST(CByteArrayExArray, Splits)
{
    CByteArrayExArray pieces;
    // The two adjacent separators enclose an empty piece, which is not kept: 3 pieces, not 4.
    EXPECT_EQ(pieces.Split(ByteArray({0x41, 0x2C, 0x42, 0x2C, 0x2C, 0x43}), 0x2C), 3);
    EXPECT_EQ(Vector(pieces[0]), std::vector<BYTE>{0x41});
    EXPECT_EQ(Vector(pieces[2]), std::vector<BYTE>{0x43});
    // Input of nothing but separators gives 0 pieces, whereas empty input gives -1.
    EXPECT_EQ(pieces.Split(ByteArray({0x2C, 0x2C}), 0x2C), 0);
    EXPECT_EQ(pieces.Split(CByteArrayEx(), 0x2C), -1);
    EXPECT_EQ(pieces.GetSize(), 0);

    // Either 8 or 9 ends a piece, leaving 1, 2 and 3.
    EXPECT_EQ(pieces.SplitAtAny(ByteArray({1, 9, 2, 8, 3}), ByteArray({8, 9})), 3);
    EXPECT_EQ(pieces.SplitAtAny(ByteArray({1}), CByteArrayEx()), -1);

    // The two-byte separator is removed whole, so neither 0x0D nor 0x0A turns up in a piece.
    EXPECT_EQ(pieces.SplitAtPattern(ByteArray({0x41, 0x0D, 0x0A, 0x42}), ByteArray({0x0D, 0x0A}), 0), 2);
    EXPECT_EQ(Vector(pieces[0]), std::vector<BYTE>{0x41});
    EXPECT_EQ(Vector(pieces[1]), std::vector<BYTE>{0x42});
    // A separator nearer than the minimum distance stays inside the piece, and a tail shorter than the
    // minimum distance is no piece at all.
    EXPECT_EQ(pieces.SplitAtPattern(ByteArray({1, 7, 2, 3, 4, 5, 7, 6}), ByteArray({7}), 3), 1);
    // The 7 at index 1 is only 1 byte from the start and stays. The 7 at index 6 cuts, and the
    // single 6 after it is shorter than 3.
    EXPECT_EQ(Vector(pieces[0]), (std::vector<BYTE>{1, 7, 2, 3, 4, 5}));
    // Now the tail is three bytes long, just enough to count as a piece.
    EXPECT_EQ(pieces.SplitAtPattern(ByteArray({1, 7, 2, 3, 4, 5, 7, 6, 6, 6}), ByteArray({7}), 3), 2);
    EXPECT_EQ(Vector(pieces[1]), (std::vector<BYTE>{6, 6, 6}));
}

TEST(CopyPointerContainers, CopyEachRecordIntoANewBlock)
{
    int records[2] = {11, 22};
    CPtrList list;
    list.AddTail(&records[0]);
    list.AddTail(&records[1]);
    CPtrList copy;
    // A record size of 0 is refused, as is a negative one for the map below.
    EXPECT_FALSE(CopyPtrList(copy, list, 0));
    EXPECT_TRUE(CopyPtrList(copy, list, sizeof(int)));
    ASSERT_EQ(copy.GetCount(), 2);
    // The copy must point to a block of its own, not to the source record.
    EXPECT_NE(copy.GetHead(), &records[0]);
    EXPECT_EQ(*static_cast<int*>(copy.GetTail()), 22);
    // Each copied record is a BYTE array that belongs to the caller, so it is freed as one here
    // and in the cases below.
    for (POSITION pos = copy.GetHeadPosition(); pos;)
        delete[] static_cast<BYTE*>(copy.GetNext(pos));

    CPtrArray array;
    array.Add(&records[1]);
    CPtrArray arrayCopy;
    EXPECT_TRUE(CopyPtrArray(arrayCopy, array, sizeof(int)));
    EXPECT_EQ(*static_cast<int*>(arrayCopy[0]), 22);
    delete[] static_cast<BYTE*>(arrayCopy[0]);

    CMapPtrToPtr map;
    map.SetAt(&records[0], &records[1]);
    CMapPtrToPtr mapCopy;
    EXPECT_FALSE(CopyPtrMap(mapCopy, map, -4));
    EXPECT_TRUE(CopyPtrMap(mapCopy, map, sizeof(int)));
    void* value = nullptr;
    // The original key finds the entry: keys are carried over as the same pointers and only the
    // values get new blocks.
    ASSERT_TRUE(mapCopy.Lookup(&records[0], value));
    EXPECT_EQ(*static_cast<int*>(value), 22);
    delete[] static_cast<BYTE*>(value);
}

TEST(CopyPointerContainers, NullElementsStayNull)
{
    int record = 33;
    CPtrList list;
    list.AddTail(nullptr);
    list.AddTail(&record);
    CPtrList copy;
    ASSERT_TRUE(CopyPtrList(copy, list, sizeof(int)));
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetHead(), nullptr);
    EXPECT_EQ(*static_cast<int*>(copy.GetTail()), 33);
    // Only the tail has a block to free, as the null head was never given one.
    delete[] static_cast<BYTE*>(copy.GetTail());

    CPtrArray array;
    array.Add(nullptr);
    CPtrArray arrayCopy;
    ASSERT_TRUE(CopyPtrArray(arrayCopy, array, sizeof(int)));
    EXPECT_EQ(arrayCopy[0], nullptr);

    CMapPtrToPtr map;
    map.SetAt(&record, nullptr);
    CMapPtrToPtr mapCopy;
    ASSERT_TRUE(CopyPtrMap(mapCopy, map, sizeof(int)));
    // Starts as a non-null pointer so that the null seen below must have come from Lookup.
    void* value = &record;
    ASSERT_TRUE(mapCopy.Lookup(&record, value));
    EXPECT_EQ(value, nullptr);
}

TEST(CByteArrayFifoSync, EmptyRemoveThrowsAndReleasesTheLock)
{
    CByteArrayFifoSync fifo;
    EXPECT_THROW(fifo.RemoveHead(), CInvalidArgException);
    // The add runs on another thread because a lock still held by this one would block it there,
    // and the join would never return.
    std::thread producer([&] { fifo.AddTail(ByteArray({5})); });
    producer.join();
    EXPECT_EQ(Vector(fifo.RemoveTail()), std::vector<BYTE>{5});
}

// The unlocked members of the list must not be reachable through the synchronised queue.
static_assert(!std::is_convertible_v<CByteArrayFifoSync*, CByteArrayFifo*>);

TEST(CByteArrayFifoSync, CountAndClearWhileAProducerAdds)
{
    CByteArrayFifoSync fifo;
    std::thread producer(
        [&]
        {
            // The cast wraps the value at 256, which does no harm as this test looks only at the
            // count.
            for (int i = 0; i < 2000; ++i)
                fifo.AddTail(ByteArray({static_cast<BYTE>(i)}));
        });
    INT_PTR seen = 0;
    while (seen < 2000)
    {
        // Polls while the producer is still adding; the loop ends once all 2000 entries have been
        // counted.
        const INT_PTR count = fifo.GetCount();
        ASSERT_GE(count, seen) << "nothing removes, so the count only grows";
        seen = count;
    }
    producer.join();
    fifo.RemoveAll();
    EXPECT_TRUE(fifo.IsEmpty());
    EXPECT_EQ(fifo.GetCount(), 0);
}

TEST(CByteArrayFifoSync, ProducerAndConsumerKeepOrder)
{
    constexpr int kCount = 20000;
    CByteArrayFifoSync fifo;
    std::thread producer(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                // The number travels low byte first: 300 becomes 0x2C, 0x01 and is put together
                // again as 44 + 256. Two bytes suffice, since kCount is below 65536.
                const BYTE b[2] = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8)};
                fifo.AddTail(CByteArrayEx(b, 2));
            }
        });
    int received = 0;
    while (received < kCount)
    {
        // The lock is held across the emptiness test and the removal, so both see the same queue
        // and RemoveHead is not called on an empty one, where it throws.
        fifo.Lock();
        const bool any = !fifo.IsEmpty();
        CByteArrayEx bytes;
        if (any)
            bytes = fifo.RemoveHead();
        // Released before the yield below, as the producer could not add anything otherwise.
        fifo.Unlock();
        if (!any)
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(bytes.GetSize(), 2);
        // With a single producer and a single consumer the numbers must arrive as 0, 1, 2 and so
        // on; a lost, repeated or swapped entry shows at once.
        ASSERT_EQ(bytes[0] | (bytes[1] << 8), received & 0xFFFF);
        ++received;
    }
    producer.join();
    EXPECT_TRUE(fifo.IsEmpty());
}
} // namespace
