// The chunked record list under a store: records stay where they are while millions more are added, and
// every record is found at its handle across the chunk boundaries.
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Past the chunks that double and into the second chunk of the last size.
constexpr std::size_t kDoubled = 2 * record_list::last_chunk - record_list::first_chunk;
constexpr std::size_t kListed = kDoubled + record_list::last_chunk + 3;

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
    // The sizes at which a chunk fills, where the index arithmetic turns.
    std::vector<std::size_t> filled;
    for (std::size_t end = record_list::first_chunk; end <= kListed;
         end = end < kDoubled ? 2 * end + record_list::first_chunk : end + record_list::last_chunk)
        filled.push_back(end);
    for (const bool reserved : {false, true})
    {
        SCOPED_TRACE(reserved ? "reserved at once" : "grown one by one");
        record_list list;
        if (reserved)
            list.reserve(kListed);
        for (std::size_t i = 0; i < kListed; ++i)
        {
            list.push_back(NumberedPoint(static_cast<int32_t>(i + 1)));
            if (std::find(filled.begin(), filled.end(), i) != filled.end() ||
                std::find(filled.begin(), filled.end(), i + 1) != filled.end())
            {
                // The first record of a new chunk and the last of a full one, with the first of all.
                ASSERT_EQ(list.size(), i + 1);
                ASSERT_EQ(list.back().point_number, static_cast<int32_t>(i + 1));
                ASSERT_EQ(&list.back(), &list[i]);
                ASSERT_EQ(list[0].point_number, 1);
            }
        }
        std::size_t seen = 0;
        for (const record& r : list)
            ASSERT_EQ(r.point_number, static_cast<int32_t>(++seen));
        ASSERT_EQ(seen, kListed);
        for (std::size_t i = 0; i < kListed; ++i)
            ASSERT_EQ(list[i].point_number, static_cast<int32_t>(i + 1));

        record_list copy = list;
        ASSERT_TRUE(copy == list);
        copy.back().x = -1.0;
        EXPECT_FALSE(copy == list);
        EXPECT_EQ(list.back().x, static_cast<double>(kListed) * 0.5);
        const record_list moved = std::move(copy);
        EXPECT_EQ(moved.size(), kListed);
        EXPECT_TRUE(copy.empty());
    }
}
} // namespace
