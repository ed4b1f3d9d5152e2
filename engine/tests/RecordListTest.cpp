// The chunked record list under a store: records stay where they are while millions more are added, and
// every record is found at its handle across the chunk boundaries.
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace
{
using Vek::engine::object_limits;
using Vek::engine::record;
using Vek::engine::record_list;
using Vek::engine::record_type;
using Vek::engine::store;

record NumberedPoint(int32_t number)
{
    record r;
    r.type = record_type::point;
    r.point_number = number;
    r.x = number * 0.5;
    return r;
}

// Past the chunks that double and into several of the last size.
constexpr std::size_t kListed = 2 * record_list::last_chunk * 4 + 3;

TEST(RecordList, ARecordKeepsItsPlaceAsTheStoreGrows)
{
    store data;
    std::vector<const record*> places;
    for (std::size_t i = 0; i < kListed; ++i)
    {
        const int32_t handle = data.add(NumberedPoint(0), object_limits{});
        places.push_back(&data.live(handle));
        // A reference taken before the adds still names the first record.
        ASSERT_EQ(places.front(), &data.live(1)) << "after " << i + 1 << " adds";
    }
    for (std::size_t i = 0; i < kListed; ++i)
    {
        const auto handle = static_cast<int32_t>(i + 1);
        ASSERT_EQ(places[i], &data.live(handle)) << "handle " << handle;
        ASSERT_EQ(data.live(handle).point_number, handle);
        ASSERT_EQ(data.point_record(handle), handle);
    }
}

TEST(RecordList, EveryRecordIsFoundAtItsIndexAndInOrder)
{
    // Sizes on each side of the chunk boundaries, where the index arithmetic turns.
    std::vector<std::size_t> sizes{0, 1};
    constexpr std::size_t doubled = 2 * record_list::last_chunk - record_list::first_chunk;
    for (std::size_t end = record_list::first_chunk; end <= kListed;
         end = end < doubled ? 2 * end + record_list::first_chunk : end + record_list::last_chunk)
        for (const std::size_t size : {end - 1, end, end + 1})
            sizes.push_back(size);
    for (const std::size_t size : sizes)
    {
        SCOPED_TRACE(size);
        record_list list;
        if (size % 2)
            list.reserve(size);
        for (std::size_t i = 0; i < size; ++i)
            list.push_back(NumberedPoint(static_cast<int32_t>(i + 1)));
        ASSERT_EQ(list.size(), size);
        std::size_t seen = 0;
        for (const record& r : list)
            ASSERT_EQ(r.point_number, static_cast<int32_t>(++seen));
        ASSERT_EQ(seen, size);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(list[i].point_number, static_cast<int32_t>(i + 1));

        record_list copy = list;
        ASSERT_TRUE(copy == list);
        if (size > 0)
        {
            copy.back().x = -1.0;
            EXPECT_FALSE(copy == list);
            EXPECT_EQ(list.back().x, static_cast<double>(size) * 0.5);
        }
        const record_list moved = std::move(copy);
        EXPECT_EQ(moved.size(), size);
    }
}
} // namespace
