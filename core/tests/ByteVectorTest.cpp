/*
 * Checks the free functions that build, shorten, extend, compare and search byte vectors, with the
 * weight on positions at or past the end. The removing functions return how many bytes they took
 * away, and the searches return an index or -1.
 */
#include "core/bytes/ByteVector.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vek;

// Shared by the tests as constant input; a test that changes bytes works on a copy.
const byte_vector kFive = {1, 2, 3, 4, 5};

TEST(ByteVector, MakeCopiesOrGivesEmpty)
{
    const char text[] = "abc";
    EXPECT_EQ(make_byte_vector(text, 3), (byte_vector{'a', 'b', 'c'}));
    EXPECT_TRUE(make_byte_vector(nullptr, 3).empty());
    EXPECT_TRUE(make_byte_vector(text, 0).empty());
}

TEST(ByteVector, TruncateAndErase)
{
    byte_vector v = kFive;
    EXPECT_EQ(truncate_byte_vector(v, 5), 0u);
    EXPECT_EQ(v, kFive);
    EXPECT_EQ(truncate_byte_vector(v, 2), 3u);
    EXPECT_EQ(v, (byte_vector{1, 2}));

    v = kFive;
    EXPECT_EQ(erase_from_byte_vector(v, 3, 2), 2u);
    EXPECT_EQ(v, (byte_vector{1, 2, 3}));
    v = kFive;
    // 4 + 2 = 6 exceeds the size 5, so nothing is erased, not even the last byte. In 32 bits
    // 0xFFFFFFFF + 2 would wrap to 1 and look valid.
    EXPECT_EQ(erase_from_byte_vector(v, 4, 2), 0u);
    EXPECT_EQ(erase_from_byte_vector(v, 0xFFFFFFFFu, 2), 0u) << "position + n must not wrap around";
    EXPECT_EQ(v, kFive);
    EXPECT_EQ(erase_from_byte_vector(v, 1, 2), 2u);
    EXPECT_EQ(v, (byte_vector{1, 4, 5}));
}

TEST(ByteVector, AppendRange)
{
    byte_vector v = {9};
    append_byte_range(v, kFive, 1, 3);
    EXPECT_EQ(v, (byte_vector{9, 2, 3, 4}));
    // An empty source or a zero count is accepted whatever the start position.
    append_byte_range(v, {}, 7, 3);
    append_byte_range(v, kFive, 9, 0);
    EXPECT_EQ(v.size(), 4u);
    // The range 4 to 6 passes the end of five bytes. The throw must come before anything is
    // appended.
    EXPECT_THROW(append_byte_range(v, kFive, 4, 2), std::out_of_range);
    EXPECT_EQ(v.size(), 4u);
}

TEST(ByteVector, EqualityAndSearch)
{
    EXPECT_TRUE(byte_vectors_equal(kFive, byte_vector{1, 2, 3, 4, 5}));
    EXPECT_FALSE(byte_vectors_equal(kFive, byte_vector{1, 2, 3, 4}));
    EXPECT_FALSE(byte_vectors_equal(kFive, byte_vector{1, 2, 3, 4, 6}));

    const byte_vector v = {7, 1, 7, 2};
    EXPECT_EQ(find_byte(v, 7, 0), 0);
    EXPECT_EQ(find_byte(v, 7, 1), 2);
    EXPECT_EQ(find_byte(v, 9, 0), -1);
    // A start equal to the size is allowed and finds nothing.
    EXPECT_EQ(find_byte(v, 2, 4), -1);
    // The earliest match in v wins, not the first byte of the set: 1 stands at index 1, 2 only at
    // index 3.
    EXPECT_EQ(find_any_byte(v, {2, 1}, 0), 1);
    EXPECT_EQ(find_any_byte(v, {2, 1}, 2), 3);
    EXPECT_EQ(find_any_byte(v, {}, 0), -1);
    EXPECT_EQ(find_any_byte(v, {8}, 0), -1);
    EXPECT_EQ(find_any_byte(v, {2}, 4), -1);
}

} // namespace
