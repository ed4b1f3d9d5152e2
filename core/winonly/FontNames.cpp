/*
 * Adapts two callback signatures to one helper that reads the caller's FontNameCollection from the
 * context value and adds a name to it.
 */
#include "core/winonly/FontNames.h"

namespace
{
int Collect(const char* name, int width, DWORD fontType, LPARAM context)
{
    auto* collection = reinterpret_cast<FontNameCollection*>(context);
    // A fontType of 0 has no bits outside the mask, so it passes every mask.
    if ((fontType & ~collection->fontTypes) == 0)
        collection->names.Add(CString(name, width));
    return TRUE;
}
} // namespace

int CollectFontFaceName(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM context)
{
    return Collect(font->lfFaceName, LF_FACESIZE, fontType, context);
}

int CollectFontFullName(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM context)
{
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    return Collect(reinterpret_cast<const char*>(full->elfFullName), LF_FULLFACESIZE, fontType, context);
}
