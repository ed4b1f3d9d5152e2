/*
 * Checks the hash maps of the MFC layer: look-up, insertion and removal by key, the order of a
 * walk, and pointers as keys and values. A walk takes its position from GetStartPosition and hands
 * it to GetNextAssoc, which fills in the key and value and moves the position on until it is null.
 * The order follows the buckets, so it depends on the hash, the table size and the order of
 * insertion.
 */
#include "platform/mfc/CMap.h"
#include "platform/mfc/CMapPtrToPtr.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
TEST(CMap, LooksUpSetsAndRemovesByKey)
{
    CMap<CString, LPCSTR, int, int> slots;
    EXPECT_EQ(slots.GetHashTableSize(), 17u);
    int value = -1;
    EXPECT_FALSE(slots.Lookup("GGA", value));
    EXPECT_EQ(value, -1) << "a failed look-up leaves the value";
    slots.SetAt("GGA", 1);
    slots["RMC"] = 2;
    slots.SetAt("GGA", 3);
    EXPECT_EQ(slots["ZDA"], 0) << "operator[] adds a value-initialised entry";
    // Three entries: the second SetAt of GGA replaced a value, while reading ZDA through
    // operator[] added one.
    EXPECT_EQ(slots.GetCount(), 3);
    ASSERT_TRUE(slots.Lookup("GGA", value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(slots.Lookup("gga", value)) << "keys are case-sensitive";
    EXPECT_TRUE(slots.RemoveKey("RMC"));
    EXPECT_FALSE(slots.RemoveKey("RMC"));
    EXPECT_EQ(slots.GetCount(), 2);
    slots.RemoveAll();
    EXPECT_TRUE(slots.IsEmpty());
    EXPECT_EQ(slots.GetStartPosition(), nullptr);
}

TEST(CMap, IteratesByBucketThenNewestFirst)
{
    CMap<int, int, int, int> levels;
    // Keys 0..15 share bucket 0 (the low four bits are dropped); 16 goes to bucket 1; 17*16 back to bucket 0.
    for (int key : {3, 16, 5, 17 * 16})
        levels[key] = key * 10;
    std::vector<int> order;
    for (POSITION pos = levels.GetStartPosition(); pos;)
    {
        int key = 0, value = 0;
        levels.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value, key * 10);
        order.push_back(key);
    }
    // 17 * 16 = 272 hashes to 272 >> 4 = 17, and 17 % 17 = 0, the bucket of 3 and 5. It was
    // inserted last, so it comes first there.
    EXPECT_EQ(order, (std::vector<int>{17 * 16, 5, 3, 16}));
}

TEST(CMap, ManyEntriesAllReachable)
{
    CMap<int, int, int, int> map;
    map.InitHashTable(101);
    for (int i = 0; i < 1000; ++i)
        map[i * 7] = i;
    std::map<int, int> seen;
    for (POSITION pos = map.GetStartPosition(); pos;)
    {
        int key = 0, value = 0;
        map.GetNextAssoc(pos, key, value);
        seen[key] = value;
    }
    ASSERT_EQ(seen.size(), 1000u);
    EXPECT_EQ(seen[6993], 999);
    for (int i = 0; i < 1000; i += 2)
        EXPECT_TRUE(map.RemoveKey(i * 7));
    EXPECT_EQ(map.GetCount(), 500);
}

TEST(CMapPtrToPtr, MapsPointersWithoutOwningThem)
{
    int a = 1, b = 2;
    CMapPtrToPtr map;
    map.SetAt(&a, &b);
    void* found = nullptr;
    ASSERT_TRUE(map.Lookup(&a, found));
    EXPECT_EQ(found, &b);
    // &b is stored only as a value, and a look-up searches keys.
    EXPECT_FALSE(map.Lookup(&b, found));
    EXPECT_STREQ(map.GetRuntimeClass()->m_lpszClassName, "CMapPtrToPtr");
    POSITION none = nullptr;
    void* key = nullptr;
    EXPECT_THROW(map.GetNextAssoc(none, key, found), CInvalidArgException);
}
} // namespace
