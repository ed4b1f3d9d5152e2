// The records that the platform's font enumeration hands to its callbacks, with the fields our callbacks
// read.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>

using LPARAM = intptr_t;

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

// Font type bits of an enumerated font.
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

struct LOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

struct ENUMLOGFONTEXA
{
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTEXA) == 188);

// Metrics of the enumerated font; no callback of ours reads them.
struct TEXTMETRICA;
