// The geoid model list's key table and the code tables that choose the way to WGS 84.
#include "transform/TransformNames.h"
#include "transform/TransformCodeTables.h"

#include <gtest/gtest.h>

namespace
{
TEST(TransformNames, GeoidModelKeysCompareCaseSensitively)
{
    // The id is -1 for a key that is not in the table, and the empty key counts as such.
    // "GeoidName" is found, while the same letters in another case are not.
    const struct
    {
        const char* key;
        int32_t id;
    } rows[] = {{"GeoidName", 1},  {"epsg", 4},       {"status", 2}, {"StDev", 26},
                {"geoidname", -1}, {"GEOIDNAME", -1}, {"id", -1},    {"", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(geoid_model_field_id(row.key), row.id) << row.key;
}

TEST(TransformCodeTables, DefaultTransformationsLeadToWgs84Only)
{
    // A row without a default transformation expects 0 for both codes.
    const struct
    {
        int64_t source;
        int64_t target;
        int64_t area;
        int64_t transformation;
        int64_t second;
        const char* label;
    } rows[] = {
        {4267, 4326, 1349, 1241, 1188, "NAD27 in its own area"},
        {4277, 4326, 100000, 7709, 1149, "OSGB36"},
        {4202, 4283, 100000, 1803, 1150, "AGD66 to a WGS 84 equivalent"},
        {4277, 4230, 100000, 0, 0, "target not WGS 84 equivalent"},
        {4230, 4326, 100000, 0, 0, "source not in the table"},
        {4277 + (int64_t{1} << 32), 4326, 100000, 0, 0, "upper half set"},
    };
    for (const auto& row : rows)
    {
        // Starting at -1 shows that the function writes the second code even when it finds
        // nothing: those rows expect 0, so an untouched variable would fail.
        int64_t second = -1;
        EXPECT_EQ(DefaultTransformationCode(nullptr, row.source, row.target, row.area, second),
                  row.transformation)
            << row.label;
        EXPECT_EQ(second, row.second) << row.label;
    }
    // Adding 2^32 leaves the lower 32 bits at 4326. A comparison of shortened codes would accept
    // this number, so the full 64 bits must be compared.
    EXPECT_FALSE(IsWgs84EquivalentCode(4326 + (int64_t{1} << 32)));
    EXPECT_TRUE(IsWgs84EquivalentCode(4163));
}

TEST(TransformCodeTables, GeoidModelsNeedAWgs84EquivalentBase)
{
    EXPECT_EQ(DefaultGeoidModelId(nullptr, 5773, 4326, 100000), 4);
    EXPECT_EQ(DefaultGeoidModelId(nullptr, 6360, 4326, 100000), 92);
    // The height system is the one that had a model above; only the base has changed, to one that
    // is not equivalent to WGS 84.
    EXPECT_EQ(DefaultGeoidModelId(nullptr, 5773, 4230, 100000), 0);
    // ODN heights have their model only inside Great Britain's area, which needs the dataset's areas.
    EXPECT_EQ(DefaultGeoidModelId(nullptr, 5701, 4326, 2792), 0);
}

TEST(TransformCodeTables, PositionKindsBecomeTypes)
{
    // The low byte survives in each result: 0x12 gains 0x100, while 0x14 and 0x24 gain 0x1000.
    EXPECT_EQ(PositionKindToType(0x12), 0x112u);
    EXPECT_EQ(PositionKindToType(0x14), 0x1014u);
    EXPECT_EQ(PositionKindToType(0x24), 0x1024u);
}
} // namespace
