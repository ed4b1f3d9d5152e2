// Fitting texts to a width, shortening at a word and making a name unique within a list.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

// With fit, or when the text is shorter than width: exactly width characters, padded with blanks and cut,
// at the left when right-aligned, else at the right. Without fit a text of width or more stays as it is.
CString PadText(const char* text, int width, bool fit, bool right);

// At most maximum characters, cut before a blank when one stands after the first character.
CString TruncateAtWord(const char* text, int maximum);

// base, or the first of base1, base2, ... that is not among names (compared without case unless
// caseSensitive).
CString UniqueName(const CStringArray& names, bool caseSensitive, const CString& base);
