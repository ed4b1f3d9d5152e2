/*
 * Exercises growable arrays of records, bytes, words and strings: sizing, editing, copying, bad
 * arguments and the stored form. Helper templates turn an array into a vector or into its
 * serialized bytes, so that whole contents are compared in one step. The serialization tests go
 * through an archive on a memory file and pin the bytes as well as the round trip. Failed calls
 * are expected to leave the array as it was.
 */
#include "platform/mfc/CArray.h"
#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CWordArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The mixed member types let the test see that a new element is zeroed in all its members, not
// only in the first.
struct Record
{
    int a;
    double b;
    char text[4];
};

// The decay strips const and reference from what operator[] returns, because a vector cannot hold
// references.
template <class ARRAY> auto Items(const ARRAY& array)
{
    std::vector<std::decay_t<decltype(array[0])>> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.push_back(array[i]);
    return items;
}

TEST(CArray, GrowsWithZeroedElementsAndShrinks)
{
    CArray<Record, Record&> records;
    // The second argument is the growth step; it may reserve room but must not show in the size.
    records.SetSize(3, 8);
    ASSERT_EQ(records.GetSize(), 3);
    EXPECT_EQ(records.GetUpperBound(), 2);
    EXPECT_EQ(records[2].a, 0);
    EXPECT_EQ(records[2].b, 0.0);
    EXPECT_EQ(records[2].text[0], '\0');
    records[1].a = 7;
    records.SetSize(2);
    // Shrinking to 2 and growing to 5 keeps elements 0 and 1, while 2 to 4 are new and zero again.
    records.SetSize(5);
    EXPECT_EQ(records[1].a, 7);
    EXPECT_EQ(records[4].a, 0);
    records.SetSize(0);
    EXPECT_TRUE(records.IsEmpty());
    EXPECT_EQ(records.GetData(), nullptr);
}

TEST(CArray, EditingMembersKeepOrderAndReturnIndices)
{
    CWordArray words;
    EXPECT_EQ(words.Add(10), 0);
    EXPECT_EQ(words.Add(20), 1);
    words.InsertAt(1, 15, 2);
    EXPECT_EQ(Items(words), (std::vector<WORD>{10, 15, 15, 20}));
    words.RemoveAt(0, 2);
    EXPECT_EQ(Items(words), (std::vector<WORD>{15, 20}));
    // Index 4 lies past the two elements, so the array grows to five and the gap at 2 and 3 is
    // filled with zeros.
    words.SetAtGrow(4, 99);
    EXPECT_EQ(Items(words), (std::vector<WORD>{15, 20, 0, 0, 99}));
    // Inserting past the end grows too: from size 5, index 7 gives size 8 with zeros at 5 and 6.
    words.InsertAt(7, 1);
    EXPECT_EQ(words.GetSize(), 8);
    EXPECT_EQ(words[6], 0);
    EXPECT_EQ(words[7], 1);
    words.ElementAt(0) = 5;
    words.SetAt(1, 6);
    EXPECT_EQ(words.GetData()[0], 5);
    EXPECT_EQ(words.GetAt(1), 6);

    CWordArray more;
    more.Add(1);
    // All eight words go in front, which moves the single old element to index 8.
    more.InsertAt(0, &words);
    EXPECT_EQ(more.GetSize(), 9);
    EXPECT_EQ(more[8], 1);
}

TEST(CArray, CopyAndAppendIncludingItself)
{
    CByteArray a;
    a.Add(1);
    a.Add(2);
    // Append returns the index of the first element added, here the old size 2. With itself as the
    // source, the count to copy has to be fixed before the array grows, and the source must be
    // read from where the elements are after growth.
    EXPECT_EQ(a.Append(a), 2);
    EXPECT_EQ(Items(a), (std::vector<BYTE>{1, 2, 1, 2}));
    CByteArray b;
    b.Add(9);
    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    b.Copy(b);
    EXPECT_EQ(b.GetSize(), 4);

    CStringArray texts;
    texts.Add("x");
    // The argument refers to an element of the same array, so Add must still have its value when
    // growth moves the storage.
    for (int i = 0; i < 100; ++i)
        texts.Add(texts[0]);
    EXPECT_EQ(texts.GetSize(), 101);
    EXPECT_STREQ(texts[100], "x");
}

TEST(CArray, BadIndicesThrowInvalidArgument)
{
    CByteArray a;
    a.SetSize(2);
    // The const reference selects the const overloads of GetAt and operator[], so their checks are
    // covered as well.
    const CByteArray& c = a;
    // With size 2, index 2 is the first bad one. RemoveAt(1, 2) starts at a good index but would
    // reach index 2. A null pointer does not convert to BYTE, so that row picks the overload that
    // inserts another array.
    struct Row
    {
        const char* label;
        std::function<void()> call;
    } rows[] = {
        {"GetAt past end", [&] { c.GetAt(2); }},
        {"operator[] negative", [&] { c[-1]; }},
        {"ElementAt past end", [&] { a.ElementAt(2); }},
        {"SetAt past end", [&] { a.SetAt(2, 0); }},
        {"SetAtGrow negative", [&] { a.SetAtGrow(-1, 0); }},
        {"SetSize negative", [&] { a.SetSize(-1); }},
        {"InsertAt negative", [&] { a.InsertAt(-1, BYTE{7}); }},
        {"RemoveAt past end", [&] { a.RemoveAt(2); }},
        {"RemoveAt count past end", [&] { a.RemoveAt(1, 2); }},
        {"InsertAt null array", [&] { a.InsertAt(0, nullptr); }},
    };
    for (const auto& r : rows)
        EXPECT_THROW(r.call(), CInvalidArgException) << r.label;
    // None of the refused calls may have changed the size.
    EXPECT_EQ(a.GetSize(), 2);
}

TEST(CArray, NamedArraysCarryTheirClassNames)
{
    const CByteArray bytes;
    const CStringArray texts;
    EXPECT_STREQ(bytes.GetRuntimeClass()->m_lpszClassName, "CByteArray");
    EXPECT_STREQ(texts.GetRuntimeClass()->m_lpszClassName, "CStringArray");
    EXPECT_TRUE(bytes.IsKindOf(RUNTIME_CLASS(CObject)));
}
} // namespace

namespace
{
template <class ARRAY> std::string Stored(ARRAY& array)
{
    CMemFile file;
    CArchive out(&file, CArchive::store);
    array.Serialize(out);
    out.Close();
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
}

// An exception from Serialize passes through to the caller, which the test with the cut stream
// relies on.
template <class ARRAY> void Load(ARRAY& array, const std::string& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    array.Serialize(in);
}

TEST(CArray, SerializeWritesTheCountThenTheRawElements)
{
    CArray<int16_t, int16_t> small;
    small.Add(1);
    small.Add(-2);
    EXPECT_EQ(Stored(small), std::string("\x02\x00\x01\x00\xFE\xFF", 6));

    CArray<uint8_t, uint8_t> large;
    // 0x10000 elements no longer fit the 16-bit count, so 0xFFFF is written as a marker and the
    // 32-bit count follows, giving 6 bytes before the elements.
    large.SetSize(0x10000);
    large[0xFFFF] = 7;
    const std::string bytes = Stored(large);
    ASSERT_EQ(bytes.size(), 6u + 0x10000);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFF\x00\x00\x01\x00", 6)) << "a count of 0xFFFF or more";

    CArray<uint8_t, uint8_t> again;
    Load(again, bytes);
    ASSERT_EQ(again.GetSize(), 0x10000);
    EXPECT_EQ(again[0xFFFF], 7);
}

TEST(CArray, SerializeOfACutStreamThrowsAndKeepsTheArray)
{
    CArray<int32_t, int32_t> array;
    array.Add(5);
    // The marker is followed by the count 0x7FFFFFFE, but only four bytes, one element, come after
    // it. The array must still hold its 5, so it cannot be resized or emptied before the read is
    // known to succeed.
    EXPECT_THROW(Load(array, std::string("\xFF\xFF\xFE\xFF\xFF\x7F\x01\x00\x00\x00", 10)), CArchiveException)
        << "a damaged count claims more elements than the stream holds";
    ASSERT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array[0], 5);
}
} // namespace
