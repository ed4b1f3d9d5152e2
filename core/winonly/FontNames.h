// Callbacks of the platform's font enumeration that collect font names of the wanted font types.
#pragma once

#include "platform/mfc/CStringArray.h"
#include "platform/win32/FontEnumeration.h"

// The context the callbacks receive: the names found so far and the mask of the font types wanted.
struct FontNameCollection
{
    CStringArray names;
    DWORD fontTypes = 0;
};

// Each adds one name to the FontNameCollection that context points to, when every bit of fontType lies
// within its mask, and returns true to go on with the enumeration.
int CollectFontFaceName(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM context);
// font points to an ENUMLOGFONTEXA, as the extended enumeration delivers it; its full name is collected.
int CollectFontFullName(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM context);
