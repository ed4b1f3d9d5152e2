// Fuzz target of the geoid model list reader: any file gives entries whose identifiers are the known field
// identifiers only, each at most once, with a kind that agrees with the entry's number.
#include "FuzzMemoryStream.h"
#include "fuzz/FuzzEntry.h"
#include "geo2/items/models/geoid_model_list.h"

#include <cstddef>
#include <cstdint>
#include <set>

namespace
{
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

VEK_FUZZ_ENTRY(geoid_model_list)(const uint8_t* data, size_t size)
{
    Vek::fuzz::MemoryStream input(data, size);
    const Vek::geo2::geoid_model_list list(input);
    static const std::set<int32_t> known{0, 1, 2, 4, 6, 7, 11, 14, 15, 16, 18, 20, 26, 27};
    for (const auto& entry : list)
    {
        std::set<int32_t> seen;
        for (const auto& [id, text] : entry.pairs())
        {
            check(known.contains(id));
            check(seen.insert(id).second);
        }
        const int32_t number = entry.number();
        const std::string kind = entry.text(27);
        check((number >= 2 && number <= 998 && kind == "Geoid_Height_Model") ||
              (number >= 1001 && number <= 1998 && kind == "Height_Correction_Model"));
    }
    return 0;
}
