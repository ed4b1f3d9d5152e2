// Path texts without file-system access: names, folders, extensions, valid names, joining and compaction.
#pragma once

#include "platform/mfc/CString.h"

// Either '\' or '/' separates folders here. A null text gives the empty result (or false).

// The part after the last separator (the whole text without one); withoutExtension cuts that part before
// its last '.'.
CString PathFileName(const char* text, bool withoutExtension);
// The text up to its last separator, the separator kept unless withoutSeparator; empty without one.
CString PathFolder(const char* text, bool withoutSeparator);
// An extension is the text after a last '.' that follows the last separator.
CString PathWithoutExtension(const char* text);
CString PathExtension(const char* text, bool withDot);
bool HasExtension(const char* text);
// Replaces every occurrence of the lower-case old extension in the path by the lower-case new one, or,
// when there is none, every upper-case occurrence by the upper-case new one; mixed case is left. Either
// extension gets a leading '.' when it has none.
void ReplacePathExtension(CString& path, const char* oldExtension, const char* newExtension);
// The text up to its first blank.
CString FirstWord(const char* text);

// Removes (or, with replace, turns into character) every \ ? * / & : > < " |.
CString ToValidFileName(const char* text, bool replace, char character);
bool IsValidFileName(const char* text);
// Not empty and not starting with '.'.
bool IsNonDotName(const char* text);
// Removes or replaces every ? * > < " | and every ':' except the one of a drive prefix such as "C:\".
CString ToValidPath(const char* path, bool replace, char character);

// Cuts the extension and appends the new one ('.' added when missing); an empty extension only cuts.
// With onlyIfNone a path that has an extension stays as it is.
void SetExtension(CString& path, const char* extension, bool onlyIfNone);
CString WithExtension(const char* text, const char* extension, bool onlyIfNone);
// Every occurrence of the old extension becomes the new one, both given '.' when they lack it and tried in
// lower case, then, when nothing was replaced, in upper case.
void ReplaceExtension(CString& path, const char* oldExtension, const char* newExtension);
CString WithReplacedExtension(const char* text, const char* oldExtension, const char* newExtension);

// Drive ("C:" or empty), folder with its last separator, name, extension with its '.'. When a part is
// longer than its room (2 characters for the drive, 255 for the others) all four come back empty.
void SplitPath(const char* path, CString& drive, CString& folder, CString& name, CString& extension);
// Folder and name with exactly one separator between them ('/' when neither brings one).
CString JoinPath(const CString& folder, const CString& name);
// Replaces leading folders after the first separator by "..." until the text fits maximumLength or only
// the last folder level is left: C:\a\b\c\file.txt becomes C:\...\file.txt.
CString CompactPath(const char* path, int maximumLength);
// The same path text, either separator matching the other; case counts, as it does for Linux file names.
bool IsSamePath(const char* a, const char* b);
