/*
 * Holds the program's resource texts in a table compiled into it and finds one by its id. The
 * lookup is a binary search, so it depends on the table's order, which is checked when the file is
 * compiled. Nothing is loaded or changed at run time.
 */
#include "platform/resources/ResourceStrings.h"

#include <algorithm>
#include <iterator>

namespace
{
// One row of the table. The text is a string literal that lasts as long as the program, so a
// pointer to it may be kept and must not be freed. Some texts contain %s, which the lookup hands
// over as it stands for the caller to fill in.
struct ResourceText
{
    UINT id;
    const char* text;
};

// Sorted by id. The texts are the suite's own wording for each id its code loads.
constexpr ResourceText kTexts[] = {
    {20000, "None"},
    {20001, "Order 0"},
    {20002, "Order 1 A"},
    {20003, "Order 1 B"},
    {20004, "Order 2 A"},
    {20005, "Order 2 B"},
    {20006, "Order 2 C"},
    {20007, "Order 2 D"},
    {20008, "Order 1 C"},
    {20009, "Order 1 D"},
    {20010, "Order 1 E"},
    {20011, "Order 1 F"},
    {20012, "Order 2 E"},
    {20013, "Order 3 A"},
    {20014, "Order 3 B"},
    {20016, "Order 3 C"},
    {20060, "Very Low"},
    {20061, "Low"},
    {20063, "Medium"},
    {20065, "High"},
    {20066, "Very High"},
    {20082, "Disabled"},
    {20100, "Gauge"},
    {20101, "File"},
    {20115, "MWLM"},
    {20151, "Off"},
    {20154, "Unknown"},
    {20157, "Default"},
    {20461, "None"},
    {20464, "Closest"},
    {20465, "Computed"},
    {20466, "Option 2"},
    {20467, "Option 3"},
    {20468, "Option 4"},
    {20469, "Option 5"},
    {20470, "Option 6"},
    {20471, "Option 7"},
    {20472, "Option 8"},
    {20473, "Option 9"},
    {20474, "Option 10"},
    {20482, "Option 12"},
    {20484, "Option 11"},
    {20496, "Option 13"},
    {42177, "No vertical model"},
    {42347, "The project database %s holds no header definitions."},
    {42348, "The header definitions of the project database %s are damaged and were not read."},
    {42446, "No Projection"},
    {42447, "Cassini-Soldner"},
    {42448, "Equirectangular (Spherical Earth)"},
    {42449, "Projection Type 24"},
    {42450, "Hotine Oblique Mercator (Variant A)"},
    {42451, "Lambert Conic Conformal (One Standard Parallel)"},
    {42452, "Lambert Conic Conformal (Two Standard Parallels)"},
    {42453, "Transverse Mercator (South Orientated)"},
    {42454, "Geographic Coordinates"},
    {42455, "Lambert Conic Conformal (1SP West Orientated)"},
    {42456, "Lambert Conic Conformal (2SP Belgium)"},
    {42457, "Lambert Conic Conformal (2SP Michigan)"},
    {42458, "Mercator"},
    {42459, "New Zealand Map Grid"},
    {42460, "Hotine Oblique Mercator (Variant B)"},
    {42461, "Plate Carree (Spherical Earth)"},
    {42462, "RD New (Netherlands)"},
    {42463, "Lambert Azimuthal Equal Area"},
    {42464, "Albers Equal Area"},
    {42465, "Projection Type 25"},
    {42466, "American Polyconic"},
    {42467, "Projection Type 26"},
    {42468, "Stereographic"},
    {42469, "Tangent Plane"},
    {42470, "Transverse Mercator (North Orientated)"},
    {42471, "Gauss-Kruger (Transverse Mercator)"},
    {42472, "Universal Transverse Mercator (North Hemisphere)"},
    {42473, "Universal Transverse Mercator (South Hemisphere)"},
    {42474, "User Defined Projection"},
    {42718, "No height model available"},
    {42756, "No height model files available in the folder"},
    {42820, "The history of the project database %s could not be written."},
    {42841, "Local Grid (Point and Azimuth)"},
    {42842, "Local Grid (Two Common Points)"},
    {42843, "Local Grid (Grid Coordinates)"},
    {42844, "Projection Type 27"},
    {43010, "No height model files available"},
    {43011, "No height datum model available"},
    {43012, "No geoid height model available"},
    {43013, "No height level model available"},
};
// A row added out of order stops the build here, instead of making the binary search miss ids at
// run time. Two equal ids in a row would pass this check, and the search would then find the first
// of them.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const ResourceText& a, const ResourceText& b) { return a.id < b.id; }));
} // namespace

// Returns null for an id without a text, so callers must check the result.
const char* Vek::platform::VekFindResourceString(UINT id)
{
    // Finds the first row whose id is not below the wanted one, which need not be the wanted row:
    // 20015 is not in the table, so the search stops at 20016.
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                               [](const ResourceText& t, UINT key) { return t.id < key; });
    // The end is tested first because an id above the last row, such as 43014, leaves nothing to
    // read. The comparison of ids then turns a near miss into null: for 20015 the row found has
    // 20016, while 20016 itself gives "Order 3 C".
    return it != std::end(kTexts) && it->id == id ? it->text : nullptr;
}
