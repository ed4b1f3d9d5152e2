#include "decoders/RawDataCatalogue.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace
{
struct Named
{
    int id;
    const char* name;
};

constexpr Named kManufacturers[] = {
    {0, "Unknown"},       {1, "Reson"},      {2, "Kongsberg"}, {3, "L-3 Communications"}, {4, "Odom"},
    {5, "R2Sonic"},       {6, "ENL"},        {11, "EdgeTech"}, {21, "Innomar"},           {22, "Norbit"},
    {23, "Teledyne RDI"}, {24, "Innovatum"}, {25, "Nortek"},
};

// Found by comparing ids one after another, so the ascending order is for the reader and the
// search does not depend on it.
constexpr Named kModels[] = {
    {0, "Unknown"},
    {20, "T20"},
    {22, "IDH T20-R"},
    {30, "F30"},
    {50, "T50"},
    {52, "IDH T50-R"},
    {122, "EM122"},
    {127, "Workhorse"},
    {302, "EM302"},
    {440, "EA440"},
    {710, "EM710"},
    {1000, "Reson Generic"},
    {1001, "9000 Series"},
    {1002, "8000 Series"},
    {1003, "7000 Series"},
    {1500, "SMARTRAK"},
    {1600, "DVL500"},
    {2000, "Kongsberg Generic"},
    {2040, "EM2040"},
    {2045, "EM2040C"},
    {3000, "EM3000"},
    {3020, "EM3002"},
    {4000, "Odom Generic"},
    {4001, "EchoScan"},
    {4002, "Teledyne Odom MB1"},
    {5000, "R2Sonic"},
    {7101, "7101"},
    {7111, "7111"},
    {7125, "7125"},
    {7128, "7128"},
    {7150, "7150"},
    {8125, "8125H"},
    {9001, "WASSP"},
    {10000, "SES 2000"},
    {13002, "NORBIT WBMS FLS 400kHz"},
    {13003, "NORBIT WBMS Bathy 400kHz"},
    {13004, "NORBIT iWBMS"},
    {13005, "NORBIT Bathy 400kHz Compact"},
    {13007, "NORBIT WBMS Bathy 200kHz"},
    {13008, "NORBIT Bathy 400kHz"},
    {13009, "NORBIT FLS DeepSea 400k"},
    {13010, "NORBIT Bathy DeepSea 400k"},
    {13011, "NORBIT Bathy DeepSea 200k"},
    {13012, "NORBIT iLIDAR"},
    {13016, "NORBIT Bathy STX 400kHz"},
    {13017, "NORBIT Bathy STX 200kHz"},
    {13018, "NORBIT iWBMSe"},
    {30000, "L3 Generic"},
    {204077, "EM2040M"},
    {204080, "EM2040P"},
};

// An initializer_list only refers to its elements. They last here because the table is initialised
// at namespace scope; a list assigned later from a temporary would dangle.
struct ModelList
{
    int manufacturer;
    std::initializer_list<int> models;
};

// The order inside a row is the order GetRawModelIds hands out, and it is not sorted by id.
// Manufacturer 11 has a name but no row, so its model list is empty.
const ModelList kModelsOfManufacturer[] = {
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

// Each family's types run consecutively from its first id.
struct TypeFamily
{
    int firstId;
    std::initializer_list<const char*> names;
};

// A type's id is its position in the row plus the first id: "7027 Bathymetry" is at index 10 and
// so is 10010. Add names only at the end of a row, since one put in the middle shifts the later
// ids away from kClasses, kFlags and GetRawWaterColumnKind, which spell the ids out.
const TypeFamily kTypeFamilies[] = {
    {0, {"Unknown"}},
    {10000,
     {"8xxx Snippets", "7xxx Snippets Old", "7xxx Bathymetry", "Echoscan Rho-Theta", "7xxx Snippets",
      "7xxx Ping Header", "7004 Old Beam Geometry", "7006 Old Bathymetry", "7008 Old Snippets", "7018 WCD",
      "7027 Bathymetry", "7028 Snippets", "7041 Reduced WCD", "7042 Compressed WCD", "7048 Calibrated WCD",
      "7058 Calibrated Snippets"}},
    {10100,
     {"9000-01", "9000-02", "9000-04", "8000-11", "8000-12", "8000-13", "8000-14", "8000-17", "8000-18",
      "8000 Sidescan"}},
    {10200,
     {"SM2000 MPB", "SM2000 MAB", "EM Attitude", "EM Clock", "EM Depth", "EM Rho-Theta old (F)",
      "EM Position (P)", "EM Rho-Theta (f)", "EM Seabed Image (S)", "EM Rho-Theta (N)", "EM Seabed Image (Y)",
      "EM Watercolumn (k)", "EM Runtime (R)", "EA440 Sub Bottom Profile", "KMALL MRZ", "KMALL MWC"}},
    {10300,
     {"R2Sonic BTH0 Bathymetry", "R2Sonic SNI0 Snippets", "R2Sonic TPX0 Truepix",
      "R2Sonic WCD0 Water Column"}},
    {10400, {"MB1 TDY Bathymetry", "MB1 TDY Snippets", "MB1 TDY Sidescan"}},
    {10500, {"ENL WASSP Bathymetry", "ENL WASSP Water Column"}},
    {10600, {"Edgetech Sub Bottom Profiling"}},
    {10700, {"Innomar SES 2000 Sub Bottom Profiling"}},
    {10800, {"Teledyne RDI ADCP PD0"}},
    {10900, {"Innovatum SMARTRAK Data Output"}},
    {11000, {"Nortek DVL500 DF3 Data"}},
};

// Inclusive ranges of types with their class.
struct ClassRange
{
    int first;
    int last;
    int rawClass;
};

// Grouped by class, not by id. No two ranges overlap, so the order of the rows does not affect the
// result; keep it so, because the first match wins.
constexpr ClassRange kClasses[] = {
    {10002, 10003, 1},  {10006, 10007, 1},  {10010, 10010, 1}, {10100, 10108, 1}, {10200, 10201, 1},
    {10204, 10205, 1},  {10207, 10207, 1},  {10209, 10209, 1}, {10300, 10300, 1}, {10400, 10400, 1},
    {10500, 10500, 1},  {10000, 10001, 2},  {10004, 10004, 2}, {10008, 10008, 2}, {10011, 10011, 2},
    {10015, 10015, 2},  {10208, 10208, 2},  {10210, 10210, 2}, {10301, 10301, 2}, {10401, 10401, 2},
    {10009, 10009, 3},  {10012, 10014, 3},  {10211, 10211, 3}, {10215, 10215, 3}, {10303, 10303, 3},
    {10501, 10501, 3},  {10016, 10016, 4},  {10109, 10109, 4}, {10302, 10302, 4}, {10402, 10402, 4},
    {10005, 10005, 5},  {10203, 10203, 5},  {10212, 10212, 5}, {10202, 10202, 6}, {10206, 10206, 7},
    {10213, 10213, 8},  {10600, 10600, 8},  {10700, 10700, 8}, {10800, 10800, 9}, {11000, 11000, 9},
    {10900, 10900, 10}, {10214, 10214, 11},
};

struct TypeFlags
{
    int type;
    std::array<uint8_t, 4> flags;
};

// Holds the ten types of class 2 and the one type of class 11; the flags of other types are all 0.
constexpr TypeFlags kFlags[] = {
    {10000, {1, 0, 1, 1}}, {10301, {1, 0, 1, 1}}, {10401, {1, 0, 1, 1}}, {10001, {1, 0, 1, 0}},
    {10004, {1, 0, 1, 0}}, {10008, {1, 0, 1, 0}}, {10011, {1, 0, 1, 0}}, {10015, {1, 0, 1, 0}},
    {10208, {1, 1, 0, 0}}, {10210, {1, 1, 0, 0}}, {10214, {1, 0, 0, 0}},
};

std::string NameOf(std::span<const Named> table, int id)
{
    const auto it = std::find_if(table.begin(), table.end(), [id](const Named& n) { return n.id == id; });
    return it == table.end() ? "??" : it->name;
}
} // namespace

std::string GetRawManufacturerName(int id)
{
    return NameOf(kManufacturers, id);
}

std::string GetRawModelName(int id)
{
    return NameOf(kModels, id);
}

// For 10211 the offsets 211 and 111 run past the first two five-digit families, and offset 11 in
// the family of 10200 gives "EM Watercolumn (k)". The size is cast to int to keep the comparison
// signed.
std::string GetRawPacketTypeName(int id)
{
    for (const TypeFamily& family : kTypeFamilies)
    {
        const int offset = id - family.firstId;
        if (offset >= 0 && offset < int(family.names.size()))
            return family.names.begin()[offset];
    }
    return "??";
}

// 26 is the highest manufacturer id plus one, so a manufacturer numbered above 25 needs both
// figures raised.
std::vector<int> GetRawManufacturerIds()
{
    std::vector<int> ids(26);
    for (int id = 0; id < 26; ++id)
        ids[id] = id;
    return ids;
}

std::vector<int> GetRawModelIds(int manufacturer)
{
    for (const ModelList& list : kModelsOfManufacturer)
        if (list.manufacturer == manufacturer)
            return std::vector<int>(list.models);
    return {};
}

// The result 0 is shared by type 0, which is named "Unknown", and by types in no range.
int GetRawDataClassOfType(int type)
{
    for (const ClassRange& range : kClasses)
        if (type >= range.first && type <= range.last)
            return range.rawClass;
    return 0;
}

// Covers only three of the class 3 types. Others of that class, such as 10009, give 0, so this
// cannot stand in for a class test.
int GetRawWaterColumnKind(int type)
{
    if (type == 10211 || type == 10215)
        return 2;
    return type == 10303 ? 1 : 0;
}

// All four outputs are written on each call, as zeros when the type has no entry, so the caller
// need not preset them.
void GetRawPacketTypeFlags(int type, uint8_t& flag1, uint8_t& flag2, uint8_t& flag3, uint8_t& flag4)
{
    std::array<uint8_t, 4> flags{};
    for (const TypeFlags& entry : kFlags)
        if (entry.type == type)
            flags = entry.flags;
    flag1 = flags[0];
    flag2 = flags[1];
    flag3 = flags[2];
    flag4 = flags[3];
}
