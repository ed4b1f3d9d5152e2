/*
 * Reads the decimal separator through a temporary locale object, leaving the process's own locale
 * unchanged.
 */
#include "platform/win32/UserLocale.h"

#include <langinfo.h>
#include <locale.h>

char VekUserDecimalSeparator()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // Copied before freelocale, as radix may point into the locale.
    const char separator = radix && radix[0] && !(static_cast<unsigned char>(radix[0]) & 0x80) ? radix[0] : '.';
    freelocale(user);
    return separator;
}
