#include "driverfw/channels/SlotMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct SlotEntry
{
    int id;
};

using SlotTable = CMap<CString, const char*, SlotEntry*, SlotEntry*>;

std::vector<std::pair<int, int>> Matched(const SlotTable& table, bool nameLookup,
                                         const std::vector<std::string>& names,
                                         const std::vector<bool>& updated, int* nameCalls)
{
    std::vector<std::pair<int, SlotEntry*>> storage;
    const auto& slots = Vek::driverfw::BuildSlotMap(
        table, nameLookup,
        [&](const char* key, int& index)
        {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == key)
                    index = static_cast<int>(i);
            return index >= 0;
        },
        [&](int index)
        {
            ++*nameCalls;
            return CString(names[static_cast<std::size_t>(index)].c_str());
        },
        [&](int index) { return updated[static_cast<std::size_t>(index)]; },
        [&](int from)
        {
            for (auto index = static_cast<std::size_t>(from); index < updated.size(); ++index)
                if (updated[index])
                    return static_cast<int>(index);
            return -1;
        },
        storage);
    std::vector<std::pair<int, int>> result;
    for (const auto& [index, entry] : slots)
        result.emplace_back(index, entry->id);
    return result;
}

TEST(SlotMap, UpdatedSlotsInIndexOrderOnePerIndex)
{
    SlotEntry a{1}, b{2}, c{3};
    SlotTable table;
    table.SetAt("A", &a);
    table.SetAt("B", &b);
    table.SetAt("C", &c);
    const std::vector<std::string> names{"C", "X", "A", "B"};
    int nameCalls = 0;

    const auto byName = Matched(table, false, names, {true, true, false, true}, &nameCalls);
    EXPECT_EQ(byName, (std::vector<std::pair<int, int>>{{0, 3}, {3, 2}}));
    EXPECT_EQ(nameCalls, 3) << "a slot that was not updated costs no name";

    const auto byLookup = Matched(table, true, names, {true, true, true, true}, &nameCalls);
    EXPECT_EQ(byLookup, (std::vector<std::pair<int, int>>{{0, 3}, {2, 1}, {3, 2}}));

    // Two table keys that the decoder finds at one index give that index once.
    SlotTable twice;
    twice.SetAt("A", &a);
    twice.SetAt("a2", &b);
    // What an earlier datagram left in the storage is no part of the map.
    std::vector<std::pair<int, SlotEntry*>> storage{{7, &c}};
    const auto& once = Vek::driverfw::BuildSlotMap(
        twice, true,
        [](const char*, int& index)
        {
            index = 1;
            return true;
        },
        [](int) { return CString(); }, [](int) { return true; }, [](int) { return -1; }, storage);
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].first, 1);
}
} // namespace
