#include "core/text/SpecialCharacters.h"

#include "core/text/SystemLanguage.h"

#include <array>

namespace
{
constexpr int CharacterCount = 11;

using Table = std::array<const char*, CharacterCount>;

const Table Western = {"\xA6", "\xA9", "\xAE", "\xB0", "\xB1", "\xDF",
                       "\xDC", "\xFC", "\xD6", "\xF6", "\xB2"};
const Table Plain = {"|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};

bool ShowsWesternCharacters(WORD primary)
{
    for (WORD language : {6, 7, 9, 10, 11, 12, 16, 19, 22, 29})
        if (primary == language)
            return true;
    return false;
}

const Table& SystemTable()
{
    static const Table& table =
        ShowsWesternCharacters(Vek::core::PrimaryLangId(GetSystemDefaultLangID())) ? Western : Plain;
    return table;
}
} // namespace

CString SpecialCharText(int index)
{
    if (index < 0 || index >= CharacterCount)
        return CString();
    return CString(SystemTable()[index]);
}
