/*
 * Tests linked lists of values and of pointers: walking by position in both directions, inserting
 * and removing, node reuse, and errors on empty lists and null positions. The typed pointer lists
 * are checked for giving elements back as their own type. A position stays usable while other
 * elements come and go, so tests keep one across several edits.
 */
#include "platform/mfc/CList.h"
#include "platform/mfc/CObList.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CTypedPtrList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// GetNext returns the element at the position and then moves the position on, to null after the
// tail, which ends the loop.
std::vector<int> Forward(const CList<int, int>& list)
{
    std::vector<int> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

// Walking from the tail uses the backward links, so a link that an edit forgot shows up here even
// when the forward walk looks right.
std::vector<int> Backward(const CList<int, int>& list)
{
    std::vector<int> items;
    for (POSITION pos = list.GetTailPosition(); pos;)
        items.push_back(list.GetPrev(pos));
    return items;
}

TEST(CList, PositionsAddressElementsInBothDirections)
{
    CList<int, int> list;
    const POSITION two = list.AddTail(2);
    list.AddHead(1);
    list.AddTail(4);
    list.InsertAfter(two, 3);
    list.InsertBefore(list.GetHeadPosition(), 0);
    // With a null position InsertAfter appends at the tail and InsertBefore puts the element at
    // the head.
    list.InsertAfter(nullptr, 5);
    list.InsertBefore(nullptr, -1);
    EXPECT_EQ(Forward(list), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Backward(list), (std::vector<int>{5, 4, 3, 2, 1, 0, -1}));
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_EQ(list.GetHead(), -1);
    EXPECT_EQ(list.GetTail(), 5);

    // Indices count from the head, so in -1, 0, 1, 2 index 3 is the value 2. An index outside the
    // list gives null and does not throw.
    EXPECT_EQ(list.GetAt(list.FindIndex(3)), 2);
    EXPECT_EQ(list.FindIndex(7), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    EXPECT_EQ(list.Find(3), list.FindIndex(4));
    EXPECT_EQ(list.Find(2, list.Find(2)), nullptr) << "the search starts after the given position";
    EXPECT_EQ(list.Find(42), nullptr);

    // The position taken at the first AddTail still names the same element after six insertions
    // around it.
    list.SetAt(two, 20);
    list.RemoveAt(list.Find(3));
    EXPECT_EQ(list.RemoveHead(), -1);
    EXPECT_EQ(list.RemoveTail(), 5);
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 20, 4}));
    EXPECT_EQ(Backward(list), (std::vector<int>{4, 20, 1, 0}));
}

TEST(CList, NodesAreReusedAcrossManyBlocks)
{
    // Nodes are allocated in blocks of three, so 25 items need at least nine blocks.
    CList<CString, const CString&> fifo(3);
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 25; ++i)
        {
            CString s;
            s.Format("item %d", i);
            fifo.AddTail(s);
        }
        // Taking 20 of the 25 leaves five for RemoveAll. The next round must then start clean,
        // with no old text showing in a reused node.
        for (int i = 0; i < 20; ++i)
        {
            CString want;
            want.Format("item %d", i);
            EXPECT_EQ(fifo.RemoveHead(), want);
        }
        EXPECT_EQ(fifo.GetCount(), 5);
        fifo.RemoveAll();
        EXPECT_TRUE(fifo.IsEmpty());
        EXPECT_EQ(fifo.GetHeadPosition(), nullptr);
    }
}

TEST(CList, EmptyListsAndNullPositionsThrow)
{
    CList<int, int> list;
    // GetNext changes the position it is given, so it needs a variable and cannot take a plain
    // nullptr.
    POSITION none = nullptr;
    struct Row
    {
        const char* label;
        std::function<void()> call;
    } rows[] = {
        {"RemoveHead of empty", [&] { list.RemoveHead(); }},
        {"RemoveTail of empty", [&] { list.RemoveTail(); }},
        {"GetHead of empty", [&] { list.GetHead(); }},
        {"GetNext of null", [&] { list.GetNext(none); }},
        {"GetAt of null", [&] { list.GetAt(nullptr); }},
        {"RemoveAt of null", [&] { list.RemoveAt(nullptr); }},
        {"SetAt of null", [&] { list.SetAt(nullptr, 1); }},
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.call(), CInvalidArgException) << r.label;
    // The failed calls must not have damaged the empty list.
    list.AddTail(1);
    EXPECT_EQ(list.RemoveHead(), 1) << "the list stays usable";
}

// Derives from CObject because CObList stores pointers to that type.
class CItem : public CObject
{
public:
    explicit CItem(int v) : value(v) {}
    int value;
};

TEST(CTypedPtrList, ReadsElementsAsTheirOwnType)
{
    // The items live on the stack, and the list holds only their addresses.
    CItem a(1), b(2);
    CTypedPtrList<CObList, CItem*> objects;
    objects.AddTail(&a);
    objects.AddHead(&b);
    POSITION pos = objects.GetHeadPosition();
    // Reading value without a cast compiles only because the typed list returns CItem pointers.
    EXPECT_EQ(objects.GetNext(pos)->value, 2);
    EXPECT_EQ(objects.GetAt(pos)->value, 1);
    EXPECT_EQ(objects.Find(&a), pos);
    EXPECT_EQ(objects.RemoveTail(), &a);
    // The runtime class is that of the wrapped list, since the typed wrapper adds none of its own.
    EXPECT_STREQ(objects.GetRuntimeClass()->m_lpszClassName, "CObList");

    int x = 5;
    CTypedPtrList<CPtrList, int*> pointers;
    pointers.AddTail(&x);
    EXPECT_EQ(*pointers.GetHead(), 5);
    EXPECT_STREQ(pointers.GetRuntimeClass()->m_lpszClassName, "CPtrList");
}
} // namespace
