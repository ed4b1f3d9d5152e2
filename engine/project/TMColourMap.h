// The engine's colour indices as screen colours: the pen-colour table, the module INI file and its loader.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <array>

constexpr int kPenColourCount = 64;

// The process-wide pen colours (red in the low byte); they start as the EGA palette four times over.
std::array<COLORREF, kPenColourCount>& PenColours();
// Puts the EGA palette back into every entry of the pen-colour table.
void ResetPenColours();

// The program's full file name; with folderOnly cut at its last '/', which stays with withSlash. A name
// without a '/' stays whole.
CString& GetModuleFolder(CString& path, bool folderOnly, bool withSlash);

// One value of "tmodwin.ini" in the program's folder (at most 259 characters); true when it is not empty.
bool ReadModuleIni(const char* section, const char* key, CString& value, const char* defaultValue);

// Replaces the first pen colours with the current colour map over the current palette of the program's
// "tmodwin.ini"; a missing file, colour map or palette changes nothing.
void LoadColourMap();
// The same with the INI file given.
void LoadColourMap(const CString& strIniFile);

// Black for a negative index, else the EGA colour of index mod 16.
COLORREF GetEgaColourRef(int index);
