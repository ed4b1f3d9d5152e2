// The framework's general string functions: substrings, comparisons, replacement, path texts and words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Ignoring case means that both characters are upper-cased through the global locale before comparing;
// white space and punctuation are those of the global locale's classification.

// Positions past the end give a copy or an empty string, never a range error.
std::string StringLeft(const std::string& s, size_t n);
std::string StringRight(const std::string& s, size_t n);
std::string StringMid(const std::string& s, size_t pos, size_t n);
std::string StringMid(const std::string& s, size_t pos);

bool StringEquals(std::string_view a, std::string_view b, bool ignoreCase);
bool StringEqualsIgnoring(std::string_view a, std::string_view b, bool ignoreCase, bool removeSpace,
                          bool removePunctuation);
// An empty search text always occurs.
bool StringContains(std::string_view text, std::string_view search, bool ignoreCase);
// all set: every string of the list occurs (true for an empty list); clear: at least one occurs.
bool StringContainsList(std::string_view text, const std::vector<std::string>& list, bool all,
                        bool ignoreCase);
bool StringStartsWith(std::string_view text, std::string_view prefix, bool ignoreCase);
bool StringStartsWithAny(std::string_view text, const std::vector<std::string>& list, bool ignoreCase);
bool StringEndsWith(std::string_view text, std::string_view suffix, bool ignoreCase);
bool StringEndsWithAny(std::string_view text, const std::vector<std::string>& list, bool ignoreCase);

// Replaces every occurrence, left to right; inserted text is never searched again. An empty search
// text leaves s unchanged.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with);
void ReplaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with);

// When s ends with ending (ignoring case), that ending becomes replacement and the result is true.
bool ReplaceEndingIgnoreCase(std::string& s, std::string_view ending, std::string_view replacement);
bool ReplaceEndingIgnoreCase(std::u16string& s, std::u16string_view ending, std::u16string_view replacement);

// Trimmed, backslashes turned into forward slashes, with or without one final slash.
std::string ToSlashPath(const std::string& path, bool trailingSlash);
std::u16string ToSlashPathW(const std::u16string& path, bool trailingSlash);

// base + name with the separator that base already uses; base itself when it already ends with name.
std::string AppendPathComponent(const std::string& base, const std::string& name);
std::u16string AppendPathComponentW(const std::u16string& base, const std::u16string& name);

// Every character through the C library's single-byte tolower; wide characters above FF stay.
std::string ToLower(const std::string& s);
std::u16string ToLower(const std::u16string& s);

// A blank between every letter run and digit run: "GPS2Antenna" gives "GPS 2 Antenna".
std::string SeparateLettersAndDigits(const std::string& s);
// SeparateLettersAndDigits, then split at every ' ', '_' and '-'; adjacent separators give empty words.
std::vector<std::string> SplitWords(const std::string& s);

// A file wildcard as a regular expression: ? any one character, * any run, everything else literal.
std::string WildcardToRegex(const std::string& pattern);
