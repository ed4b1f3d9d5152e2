// Text between the ANSI code page (Windows-1252) of CString, UTF-8 std::string and UTF-16 wide text.
#pragma once

#include "platform/mfc/CString.h"

#include <string>

// Code pages understood here: 0 (the ANSI code page) and 3 (the thread's, the same) stand for 1252.
constexpr int CP_ACP = 0;
constexpr int CP_THREAD_ACP = 3;
constexpr int CP_WINDOWS_1252 = 1252;
constexpr int CP_LATIN1 = 28591;
constexpr int CP_UTF8 = 65001;

// Text of bytes below 0x80 is copied as it is, embedded zeros included.
std::string MultiByteToUtf8(const CString& text);

// ASCII text is copied up to its first zero. Characters that Windows-1252 lacks become "?", one per
// character; malformed UTF-8 raises Vek::utf_conversion_error (a std::range_error).
CString Utf8ToMultiByte(const std::string& text);

// Both convert up to the first zero. Malformed UTF-8 and broken surrogate pairs become U+FFFD, characters
// that a single-byte code page lacks become "?"; an unknown code page gives an empty text.
std::u16string MultiByteToWide(const CString& text, int codePage);
CString WideToMultiByte(const std::u16string& text, int codePage);
