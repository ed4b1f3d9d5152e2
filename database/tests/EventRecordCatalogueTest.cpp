#include "database/catalogue/EventRecordCatalogue.h"
#include "core/time/TimeConversions.h"
#include "database/tests/HeaderBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace DbTest;

TEST(EventRecordCatalogue, EventRecordOfHeaderRecord)
{
    const struct
    {
        int header;
        int n;
        int event;
    } rows[] = {
        {219, 0, 85},  {219, 3, 222}, {220, 0, 145}, {220, 1, 223}, {65, 60, 152},
        {65, 7, 94},   {258, -1, 98}, {258, 0, 165}, {258, 2, 259}, {238, 0, 158},
        {238, 1, 239}, {240, 0, 239}, {131, 0, 115}, {157, 5, 158}, {2, 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(GetEventRecordIdOfEntry(row.header, row.n), row.event) << row.header << " " << row.n;

    TestHeader header;
    header.Add(219, {{0, 3}});
    header.Add(131, {{0, 3}});
    EXPECT_EQ(GetEventRecordIdOfEntry(header.GetEntry(219, 1)), 222);
    // Record 131 carries no format number: its first int is a key.
    EXPECT_EQ(GetEventRecordIdOfEntry(header.GetEntry(131, 1)), 115);
    EXPECT_EQ(GetEventRecordIdOfEntry(nullptr), 0);
}

TEST(EventRecordCatalogue, FormatLabels)
{
    const struct
    {
        int header;
        int n;
        int mode;
        const char* label;
    } rows[] = {
        {258, 0, 0, "E62nn"},      {258, -1, 0, "E620n"}, {258, 2, 0, "E6282"},   {219, 2, 1, "2 (E1475)"},
        {219, 0, -1, "E14n0 (0)"}, {300, 7, 0, "7"},      {300, 7, 1, "7"},       {65, 60, 0, "E8800"},
        {245, -1, 0, "Initial"},   {245, 0, 0, "Suffix"}, {244, 0, 0, "Initial"}, {257, 1, 0, "V9005 E9001"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(GetEventRecordFormatLabel(row.header, row.n, row.mode).GetString(), row.label)
            << row.header << " " << row.n;
}

TEST(EventRecordCatalogue, SizesWithTheirVariableParts)
{
    int fixed = -1;
    bool variable = true;
    GetEventRecordSize(98, fixed, variable);
    EXPECT_EQ(fixed, 104);
    EXPECT_FALSE(variable);
    GetEventRecordSize(145, fixed, variable);
    EXPECT_EQ(fixed, 40);
    EXPECT_TRUE(variable);
    GetEventRecordSize(7, fixed, variable);
    EXPECT_EQ(fixed, 0);

    std::vector<BYTE> record(400, 0);
    auto totalWith = [&](int id, size_t offset, auto value)
    {
        std::fill(record.begin(), record.end(), 0);
        PutAt(record.data(), offset, value);
        return GetEventRecordTotalSize(id, record.data());
    };
    EXPECT_EQ(totalWith(145, 20, uint16_t{3}), 136);
    EXPECT_EQ(totalWith(145, 20, uint16_t{65535}), 40 + 32 * 65535);
    EXPECT_EQ(totalWith(172, 18, uint16_t{2}), 88);
    EXPECT_EQ(totalWith(223, 28, int32_t{100}), 132);
    EXPECT_EQ(totalWith(239, 80, int32_t{12}), 100);
    PutAt(record.data(), 76, int32_t{2});
    PutAt(record.data(), 80, int32_t{3});
    EXPECT_EQ(GetEventRecordTotalSize(148, record.data()), 136 + 4 * (9 * 3 + 2));
    EXPECT_EQ(GetEventRecordTotalSize(145, nullptr), 40);
    EXPECT_EQ(GetEventRecordTotalSize(98, record.data()), 104);
    EXPECT_EQ(GetEventRecordTotalSize(7, record.data()), 0);

    // Damaged counts: negative, beyond any record, or overflowing the multiplication.
    EXPECT_EQ(totalWith(158, 24, int32_t{-1}), 0);
    EXPECT_EQ(totalWith(239, 80, int32_t{INT32_MAX}), 0);
    EXPECT_EQ(totalWith(239, 80, int32_t{kMaxEventRecordSize - 88}), kMaxEventRecordSize);
    EXPECT_EQ(totalWith(239, 80, int32_t{kMaxEventRecordSize - 87}), 0);
    PutAt(record.data(), 76, int32_t{-5});
    PutAt(record.data(), 80, int32_t{INT32_MAX});
    EXPECT_EQ(GetEventRecordTotalSize(148, record.data()), 0);
}

TEST(EventRecordCatalogue, TimeStamps)
{
    const CVEKTime time(2024, 3, 5, 12, 30, 15.25);
    std::vector<BYTE> record(400, 0);
    SetEventRecordTime(211, record.data(), time);
    EXPECT_EQ(GetAt<int32_t>(record.data(), 8), time.GetMjdTime().day);
    EXPECT_EQ(GetAt<double>(record.data(), 16), 45015.25);
    const SYSTEMTIME copy = GetAt<SYSTEMTIME>(record.data(), 34);
    EXPECT_EQ(copy.wYear, 2024);
    EXPECT_EQ(copy.wHour, 12);
    EXPECT_EQ(copy.wMilliseconds, 250);
    EXPECT_TRUE(GetEventRecordTime(211, record.data()).Compare(time) == 0);

    const struct
    {
        int id;
        size_t offset;
    } rows[] = {{98, 72}, {146, 200}, {178, 296}, {252, 24}};
    for (const auto& row : rows)
    {
        std::fill(record.begin(), record.end(), 0);
        SetEventRecordTime(row.id, record.data(), time);
        EXPECT_EQ(GetAt<double>(record.data(), row.offset + 8), 45015.25) << row.id;
        EXPECT_TRUE(GetEventRecordTime(row.id, record.data()).Compare(time) == 0) << row.id;
    }
    EXPECT_FALSE(GetEventRecordTime(7, record.data()).IsValid());

    // Record 242 with 0 at offset 4 holds a SYSTEMTIME where the others hold the time record.
    std::fill(record.begin(), record.end(), 0);
    PutAt(record.data(), 48, TimeToSystemTime(time));
    EXPECT_TRUE(GetEventRecordTime(242, record.data()).Compare(time) == 0);
    PutAt(record.data(), 4, int32_t{1});
    PutAt(record.data(), 48, time.GetMjdTime());
    EXPECT_TRUE(GetEventRecordTime(242, record.data()).Compare(time) == 0);
}

TEST(EventRecordCatalogue, SecondTimeIsCleared)
{
    std::vector<BYTE> record(200, 0xAB);
    EXPECT_TRUE(ClearEventRecordSecondTime(148, record.data()));
    EXPECT_EQ(GetAt<int32_t>(record.data(), 120), 0);
    EXPECT_EQ(GetAt<double>(record.data(), 128), 0.0);
    EXPECT_EQ(record[119], 0xAB);
    EXPECT_EQ(record[136], 0xAB);
    EXPECT_FALSE(ClearEventRecordSecondTime(211, record.data()));
}
} // namespace
