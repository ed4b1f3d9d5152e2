// Fuzz target of the shift model descriptions: any text is read without a fault other than a bad
// hexadecimal identifier; a decimal identifier is a code, and the grid model definition carries it.
#include "core/encoding/hex_conversion.h"
#include "fuzz/FuzzEntry.h"
#include "geo2/coordmgr/catalogues/shift_model_info.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

VEK_FUZZ_ENTRY(shift_model_info)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Vek::geo2::wkt::shift_model_info info;
    try
    {
        if (!info.parse(text))
            return 0;
    }
    catch (const Vek::hex_error&)
    {
        return 0;
    }
    check(!info.id_is_code || Vek::geo2::model_id::from_code(info.id.code()) == info.id);
    check(info.parameters().code() == (info.id.is_zero() ? -1 : info.id.code()));
    info.wkt();
    return 0;
}
