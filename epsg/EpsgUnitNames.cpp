/*
 * Maps everyday spellings of length and angle units to EPSG codes, with 0 when none matches; the
 * tests are case-sensitive, so the name must arrive in lower case.
 */
#include "epsg/EpsgDatabase.h"

namespace Vek::geo2
{
namespace
{
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (text == name)
            return true;
    return false;
}
} // namespace

epsg_code EpsgDatabase::GetUnitCodeByCommonName(const std::string& name)
{
    if (IsOneOf(name, {"meter", "m", "meters", "metres"}))
        return 9001;
    if (IsOneOf(name, {"feet", "ft", "foot"}))
        return 9002;
    // Plain feet have already returned 9002, so this sees only longer names: "ftus" holds both
    // "ft" and "us" and gives 9003.
    if ((Contains(name, "feet") || Contains(name, "ft") || Contains(name, "foot")) && Contains(name, "us"))
        return 9003;
    if (IsOneOf(name, {"degrees", "degs", "deg"}))
        return 9102;
    if (Contains(name, "grad"))
        return 9105;
    return 0;
}
} // namespace Vek::geo2
