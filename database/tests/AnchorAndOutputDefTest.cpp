#include "database/anchors/AnchorDefList.h"
#include "database/anchors/OutputDefList.h"
#include "database/tests/DatabaseFixtures.h"
#include "platform/mfc/CMemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace DbTest;

struct Anchors : CAnchorDefList
{
    Anchors() = default;
    explicit Anchors(const CAnchorDefList* other) : CAnchorDefList(other) {}
    ~Anchors() { DeleteAll(); }
};

sAnchorDef Anchor(int id, const char* name)
{
    sAnchorDef r{};
    r.id = id;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
}

TEST(AnchorDefList, OldRecordsConvert)
{
    Bytes old(168, 0);
    const std::string name(60, 'n');
    std::memcpy(old.data(), name.data(), name.size());
    Put<int32_t>(old, 76, 5);
    Put<int32_t>(old, 80, 9);
    for (int i = 0; i < 8; ++i)
        Put<int32_t>(old, 84 + 4 * static_cast<size_t>(i), i + 1);
    for (int i = 0; i < 6; ++i)
        Put<double>(old, 120 + 8 * static_cast<size_t>(i), i + 0.5);
    Bytes block(8, 0);
    Put<int32_t>(block, 0, 29);
    Put<int32_t>(block, 4, 168);
    block.insert(block.end(), old.begin(), old.end());

    Anchors list;
    ASSERT_EQ(list.Read(*MemFile(block)), 1);
    ASSERT_EQ(list.GetCount(), 1);
    const sAnchorDef* r = list.FindById(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->name), name.substr(0, 49));
    EXPECT_EQ(r->value80, 0) << "not carried over";
    EXPECT_EQ(r->values84[7], 8);
    const double first = r->values116[0];
    const double last = r->values116[5];
    EXPECT_EQ(first, 0.5);
    EXPECT_EQ(last, 5.5);
    EXPECT_FALSE(AnchorHasPositiveEntry(r));
}

TEST(AnchorDefList, BlockRoundTripEqualityAndLookUps)
{
    Anchors list;
    list.AddTail(new sAnchorDef(Anchor(0, "zero")));
    list.AddTail(new sAnchorDef(Anchor(4, "four")));
    EXPECT_EQ(list.FindById(0), nullptr) << "a record holds id 0";
    EXPECT_EQ(list.FindById(-1), nullptr);
    EXPECT_STREQ(list.FindById(4)->name, "four");

    CMemFile file;
    EXPECT_EQ(list.Write(file), 1);
    EXPECT_EQ(Get<int32_t>(Contents(file), 0), 39);
    file.SeekToBegin();
    Anchors again;
    ASSERT_EQ(again.Read(file), 1);
    EXPECT_TRUE(again == list);

    Anchors reversed;
    reversed.AddTail(new sAnchorDef(Anchor(4, "four")));
    reversed.AddTail(new sAnchorDef(Anchor(0, "zero")));
    EXPECT_TRUE(reversed != list) << "the same records in another order";
    Anchors copy(&reversed);
    EXPECT_TRUE(copy == reversed);

    Bytes cut = Contents(file);
    Put<int32_t>(cut, 4, 10000);
    Anchors hostile;
    EXPECT_EQ(hostile.Read(*MemFile(cut)), 0) << "a payload past the file's end";
    EXPECT_TRUE(hostile.IsEmpty());
}

TEST(AnchorDefList, PositiveEntries)
{
    for (size_t offset : {164u, 180u, 216u, 240u})
    {
        sAnchorDef r{};
        auto* bytes = reinterpret_cast<uint8_t*>(&r);
        const int32_t one = 1;
        std::memcpy(bytes + offset, &one, sizeof one);
        EXPECT_TRUE(AnchorHasPositiveEntry(&r)) << offset;
    }
    sAnchorDef negative{};
    negative.firstGroup[0] = -1;
    negative.values184[0] = 1;
    EXPECT_FALSE(AnchorHasPositiveEntry(&negative));
}

TEST(OutputDefList, StreamFormat)
{
    COutputDefList empty;
    CMemFile file;
    EXPECT_EQ(empty.Write(file), 0);
    EXPECT_EQ(Contents(file), (Bytes{2, 0, 0, 0, 0}));
    file.SeekToBegin();
    COutputDefList read;
    read.SetSize(3);
    EXPECT_TRUE(read.Read(file, true));
    EXPECT_TRUE(read.IsEmpty());

    COutputDefList two;
    two.SetSize(2);
    two[1].values[3] = 7;
    file.SetLength(0);
    EXPECT_EQ(two.Write(file), 2);
    file.SeekToBegin();
    ASSERT_TRUE(read.Read(file, true));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_TRUE(read[1] == two[1]);

    Bytes version0{1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0};
    ASSERT_TRUE(read.Read(*MemFile(version0), false));
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read[0].values[2], 7);
    EXPECT_EQ(read[0].values[3], 0);
}

TEST(OutputDefList, UnreadableStreamsLeaveTheListAsItWas)
{
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an element of version 2", {2, 2, 0, 0, 0, 1, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
                                     4, 0, 0, 0, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a negative count", {2, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a count beyond the stream", {2, 0, 0, 0, 0x10}},
        {"an element cut short", {2, 1, 0, 0, 0, 1, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0}},
    };
    for (const auto& c : cases)
    {
        COutputDefList list;
        list.SetSize(1);
        list[0].values[0] = 42;
        EXPECT_FALSE(list.Read(*MemFile(c.bytes), true)) << c.what;
        ASSERT_EQ(list.GetSize(), 1) << c.what;
        EXPECT_EQ(list[0].values[0], 42) << c.what;
    }

    COutputDef element;
    const Bytes version3{3};
    EXPECT_EQ(element.Read(*MemFile(version3), true), 2u) << "the version minus 1, nothing read";
}
} // namespace
