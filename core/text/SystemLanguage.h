// The system's default language as a Windows language identifier, from the LANG environment variable.
#pragma once

#include "platform/win32/WinTypes.h"

using LANGID = WORD;
namespace Vek::core
{

constexpr WORD PrimaryLangId(LANGID id)
{
    return static_cast<WORD>(id & 0x3FF);
}
} // namespace Vek::core

// The primary language of LANG's language code with the default sublanguage: "de_DE.UTF-8" gives
// 0x0407. An unset, "C" or "POSIX" LANG stands for English (0x0409); a language without a Windows
// identifier gives 0 (neutral).
LANGID GetSystemDefaultLangID();
namespace Vek::core
{
// The same for a locale name given by the caller (null counts as unset).
LANGID LangIdOfLocale(const char* locale);
} // namespace Vek::core
