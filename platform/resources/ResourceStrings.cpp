#include "platform/resources/ResourceStrings.h"

#include <algorithm>
#include <iterator>

namespace
{
struct ResourceText
{
    UINT id;
    const char* text;
};

// Sorted by id. The texts are the suite's own wording for each id its code loads.
constexpr ResourceText kTexts[] = {
    {43010, "No height model files available"},
    {43011, "No height datum model available"},
    {43012, "No geoid height model available"},
    {43013, "No height level model available"},
};
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const ResourceText& a, const ResourceText& b) { return a.id < b.id; }));
} // namespace

const char* VekFindResourceString(UINT id)
{
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                               [](const ResourceText& t, UINT key) { return t.id < key; });
    return it != std::end(kTexts) && it->id == id ? it->text : nullptr;
}
