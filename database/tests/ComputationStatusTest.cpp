#include "database/computations/ComputationStatus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(ComputationStatus, LeastSquaresTexts)
{
    EXPECT_EQ(GetLsaStatusText(0, 0, 0, ", "), CString("OK"));
    EXPECT_EQ(GetLsaStatusText(0x11, 7, 0, ", "), CString("No degrees of freedom, LSA singular at node 7"));
    EXPECT_EQ(GetLsaStatusText(0x20, 0, 0.5f, "|"), CString("No convergence below 0.5"));
    EXPECT_EQ(GetLsaStatusText(0x20, 0, 12345.0f, "|"), CString("No convergence below 1.2E+04"));
    EXPECT_EQ(GetLsaStatusText(0x180 | 0x1000, 0, 0, "/"), CString("F-test failure/Large shift"))
        << "bits outside the table add nothing";
}

TEST(ComputationStatus, ObservationTexts)
{
    const struct
    {
        uint32_t status;
        const char* full;
        const char* shortText;
    } cases[] = {
        {0, "OK", "OK"},
        {0x10000000 | 0x20000000 | 0x2 | 0x10, "[Predicted], No data, Stale", "Predicted"},
        {0x100 | 0x80000, "Bad data, Disconnected", ""},
        {0x80000000 | 0x200000 | 0x1, "[Reset], No rotation, No check", "Reset"},
        {0x4, "Disabled", ""},
        {0x40000 | 0x800000, "Outside MWLM, Below mask", ""},
        {0x20000000 | 0x40000000, "[Old]", "Old"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetObsStatusText(c.status, ", "), CString(c.full)) << std::hex << c.status;
        EXPECT_EQ(GetObsStatusShortText(c.status), CString(c.shortText)) << std::hex << c.status;
    }
}

TEST(ComputationStatus, QualityRuleAndDopNames)
{
    const struct
    {
        int quality;
        uint32_t status;
        bool accepted;
    } cases[] = {{2, 0x200000, true},  {1, 0x200000, false}, {5, 0x10000004, true}, {0, 0x4, true},
                 {3, 0x200001, false}, {1, 0x1, true},       {1, 0, true},          {1, 0x8, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsResultAcceptable(c.quality, c.status), c.accepted)
            << c.quality << " " << std::hex << c.status;
    EXPECT_EQ(GetDopName(2), CString("HDOP"));
    EXPECT_EQ(GetDopName(6), CString("RTCM"));
    EXPECT_EQ(GetDopName(7), CString("N/A"));
}

TEST(ComputationStatus, ExclusiveOption)
{
    struct
    {
        uint32_t options;
        float value;
    } record{};
    SetExclusiveOption(&record, 0x31, 1.5f, 2.5f);
    EXPECT_EQ(record.options, 0x11u);
    EXPECT_EQ(record.value, 1.5f);
    SetExclusiveOption(&record, 0x20, 1.5f, 2.5f);
    EXPECT_EQ(record.value, 2.5f);
    SetExclusiveOption(&record, 0x1, 1.5f, 2.5f);
    EXPECT_EQ(record.value, 0.0f);
    SetExclusiveOption(nullptr, 0x10, 1, 2);
}
} // namespace
