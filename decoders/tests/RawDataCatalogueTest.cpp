#include "decoders/RawDataCatalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
struct NameCase
{
    int id;
    const char* name;
};

TEST(RawDataCatalogue, ManufacturerNamesWithUnnamedIdsListedAsWell)
{
    for (const NameCase& c :
         {NameCase{0, "Unknown"}, NameCase{3, "L-3 Communications"}, NameCase{6, "ENL"}, NameCase{7, "??"},
          NameCase{11, "EdgeTech"}, NameCase{25, "Nortek"}, NameCase{26, "??"}, NameCase{-1, "??"}})
        EXPECT_EQ(GetRawManufacturerName(c.id), c.name) << c.id;

    const std::vector<int> ids = GetRawManufacturerIds();
    ASSERT_EQ(ids.size(), 26u);
    int named = 0;
    for (std::size_t k = 0; k < ids.size(); ++k)
    {
        EXPECT_EQ(ids[k], int(k));
        named += GetRawManufacturerName(ids[k]) != "??";
    }
    EXPECT_EQ(named, 13);
}

TEST(RawDataCatalogue, ModelNamesAreFiftyWithGapsBetweenNeighbours)
{
    for (const NameCase& c :
         {NameCase{0, "Unknown"}, NameCase{22, "IDH T20-R"}, NameCase{1003, "7000 Series"},
          NameCase{4002, "Teledyne Odom MB1"}, NameCase{8125, "8125H"},
          NameCase{13005, "NORBIT Bathy 400kHz Compact"}, NameCase{13006, "??"},
          NameCase{13007, "NORBIT WBMS Bathy 200kHz"}, NameCase{204080, "EM2040P"}})
        EXPECT_EQ(GetRawModelName(c.id), c.name) << c.id;

    int named = 0;
    for (int id = 0; id <= 205000; ++id)
        named += GetRawModelName(id) != "??";
    EXPECT_EQ(named, 50);
}

TEST(RawDataCatalogue, ModelsOfAManufacturerInCatalogueOrder)
{
    const std::map<int, std::vector<int>> expected = {
        {0, {0}},
        {1, {1000, 30, 7101, 7111, 7125, 7128, 7150, 8125, 20, 22, 50, 52}},
        {2, {2000, 122, 302, 710, 3000, 3020, 2040, 2045, 204077, 204080}},
        {3, {30000}},
        {4, {4000, 4001, 4002}},
        {5, {5000}},
        {6, {9001}},
        {21, {10000}},
        {22, {13002, 13003, 13004, 13005, 13007, 13008, 13009, 13010, 13011, 13012, 13016, 13017, 13018}},
        {23, {127}},
        {24, {1500}},
        {25, {1600}},
    };
    for (int manufacturer : GetRawManufacturerIds())
    {
        const auto it = expected.find(manufacturer);
        const std::vector<int> models = GetRawModelIds(manufacturer);
        EXPECT_EQ(models, it == expected.end() ? std::vector<int>{} : it->second) << manufacturer;
        for (int model : models)
            EXPECT_NE(GetRawModelName(model), "??") << model;
    }
    EXPECT_TRUE(GetRawModelIds(99).empty());
}

TEST(RawDataCatalogue, PacketTypeNamesRunConsecutivelyPerFamily)
{
    for (const NameCase& c :
         {NameCase{0, "Unknown"}, NameCase{10000, "8xxx Snippets"},
          NameCase{10015, "7058 Calibrated Snippets"}, NameCase{10016, "??"},
          NameCase{10109, "8000 Sidescan"}, NameCase{10110, "??"},
          NameCase{10213, "EA440 Sub Bottom Profile"}, NameCase{10215, "KMALL MWC"},
          NameCase{10303, "R2Sonic WCD0 Water Column"}, NameCase{10402, "MB1 TDY Sidescan"},
          NameCase{10501, "ENL WASSP Water Column"}, NameCase{10502, "??"},
          NameCase{10700, "Innomar SES 2000 Sub Bottom Profiling"}, NameCase{10800, "Teledyne RDI ADCP PD0"},
          NameCase{11000, "Nortek DVL500 DF3 Data"}, NameCase{11001, "??"}, NameCase{1, "??"}})
        EXPECT_EQ(GetRawPacketTypeName(c.id), c.name) << c.id;

    int named = 0;
    for (int id = -10; id <= 12000; ++id)
        named += GetRawPacketTypeName(id) != "??";
    EXPECT_EQ(named, 57);
}

TEST(RawDataCatalogue, ClassOfEveryType)
{
    for (const auto& [type, rawClass] : std::map<int, int>{{10700, 8},
                                                           {10800, 9},
                                                           {11000, 9},
                                                           {10900, 10},
                                                           {10214, 11},
                                                           {10016, 4},
                                                           {10206, 7},
                                                           {10202, 6},
                                                           {10108, 1},
                                                           {10109, 4},
                                                           {10013, 3},
                                                           {10017, 0},
                                                           {0, 0}})
        EXPECT_EQ(GetRawDataClassOfType(type), rawClass) << type;

    std::map<int, int> typesOfClass;
    for (int type = 0; type <= 12000; ++type)
        ++typesOfClass[GetRawDataClassOfType(type)];
    const std::map<int, int> expected = {{0, 12001 - 57}, {1, 23}, {2, 10}, {3, 8}, {4, 4},  {5, 3},
                                         {6, 1},          {7, 1},  {8, 3},  {9, 2}, {10, 1}, {11, 1}};
    EXPECT_EQ(typesOfClass, expected);
}

TEST(RawDataCatalogue, WaterColumnKindAndFlagsOfTypes)
{
    for (const auto& [type, kind] :
         std::map<int, int>{{10211, 2}, {10215, 2}, {10303, 1}, {10009, 0}, {10501, 0}})
        EXPECT_EQ(GetRawWaterColumnKind(type), kind) << type;

    const std::map<int, std::array<uint8_t, 4>> flagged = {
        {10000, {1, 0, 1, 1}}, {10301, {1, 0, 1, 1}}, {10401, {1, 0, 1, 1}}, {10001, {1, 0, 1, 0}},
        {10004, {1, 0, 1, 0}}, {10008, {1, 0, 1, 0}}, {10011, {1, 0, 1, 0}}, {10015, {1, 0, 1, 0}},
        {10208, {1, 1, 0, 0}}, {10210, {1, 1, 0, 0}}, {10214, {1, 0, 0, 0}}};
    for (int type = 0; type <= 12000; ++type)
    {
        std::array<uint8_t, 4> flags{9, 9, 9, 9};
        GetRawPacketTypeFlags(type, flags[0], flags[1], flags[2], flags[3]);
        const auto it = flagged.find(type);
        const std::array<uint8_t, 4> expected = it == flagged.end() ? std::array<uint8_t, 4>{} : it->second;
        ASSERT_EQ(flags, expected) << type;
    }
}
} // namespace
