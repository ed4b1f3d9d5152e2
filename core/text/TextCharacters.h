// Counting, finding and comparing characters of texts, without regard to case where asked.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

int CountCharCString(const CString& text, char ch);
int CountChar(const std::string& text, char ch);

// Index of part in text, both lower-cased; -1 when absent.
int FindNoCase(const CString& text, const CString& part);

// Compares the upper-cased characters: -1, 0 or 1; a text that is a prefix of the other is the lower.
int CompareNoCase(const std::string& a, const std::string& b);
int CompareNoCaseCString(const CString& a, const char* b);

// The character that most likely separates the numbers of a line: the most frequent 7-bit character that
// is neither a digit, a sign nor the user locale's decimal separator (the lowest code on a tie). out is 0
// and the result false when there is none.
bool GuessSeparator(const CString& text, char* out);

// Binary digits without leading zeros; "0" for 0.
std::string ToBinaryString(uint32_t value);
