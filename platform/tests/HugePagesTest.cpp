/*
 * Checks that large arrays hand their mapped pages on while a huge_pages_reuse object lives, and
 * give them back to the system when the last such object ends. The tests keep the address of a
 * dropped array, then compare it with that of the next array or ask the kernel whether it is still
 * mapped.
 */
#include "platform/memory/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <sys/mman.h>

using Vek::huge_pages_reuse;
using Vek::huge_vector;

namespace
{
// Four huge pages of 32-bit values, and a size that maps one page more.
constexpr std::size_t kValues = std::size_t{2} << 20;
// 2^21 values of 4 bytes are 8 MiB, four pages of 2 MiB; 2^19 more values add another 2 MiB.
constexpr std::size_t kLarger = kValues + (std::size_t{1} << 19);

// Whether the process still maps the page at the place.
bool Mapped(const void* at)
{
    // mincore needs a place to write its answer, but only its success counts here: it fails with
    // ENOMEM for an address that is not mapped.
    unsigned char resident = 0;
    if (::mincore(const_cast<void*>(at), 4096, &resident) == 0)
        return true;
    EXPECT_EQ(errno, ENOMEM);
    return false;
}

TEST(HugePagesTest, an_array_dropped_while_reuse_lives_goes_to_the_next_of_its_size_with_its_own_values)
{
    const huge_pages_reuse reuse;
    const uint32_t* first = nullptr;
    {
        huge_vector<uint32_t> dropped(kValues, 7u);
        first = dropped.data();
    }
    EXPECT_TRUE(Mapped(first));
    const huge_vector<uint32_t> larger(kLarger, 1u);
    EXPECT_NE(larger.data(), first) << "an array of another size maps its own pages";
    const huge_vector<uint32_t> next(kValues);
    EXPECT_EQ(next.data(), first);
    EXPECT_TRUE(std::all_of(next.begin(), next.end(), [](uint32_t v) { return v == 0; }))
        << "the values the dropped array left are not the new array's";
}

TEST(HugePagesTest, the_pages_kept_go_back_when_the_last_reuse_ends)
{
    const uint32_t* first = nullptr;
    {
        const huge_pages_reuse outer;
        {
            const huge_pages_reuse inner;
            huge_vector<uint32_t> dropped(kValues, 3u);
            first = dropped.data();
        }
        EXPECT_TRUE(Mapped(first)) << "the inner reuse ended while the outer one lives";
    }
    EXPECT_FALSE(Mapped(first));
}
} // namespace
