// Selection lists of vertical models and model files: each entry is a display text with the catalogue id
// (or, for files, the 1-based position) as item data; an empty list gets one placeholder with item data -1.
// Each filler returns whether the list holds an entry afterwards; a null list gives false.
#pragma once

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

bool FillAllModelsComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames);
bool FillGeoidModelComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames);
bool FillLevelModelComboBox(CComboBox* box, int minId, int keepId, int usableOnly, bool datumNames);
// Geoid and level models from id 1 on whose catalogue entry has that file option.
bool FillModelComboBoxByFileOption(CComboBox* box, int fileOption, int keepId, int usableOnly,
                                   bool datumNames);
// Packed ids: the geoid models of their items, replaced by the level models of their groups when either
// group exceeds 1000. A negative id fills the geoid models with the ids as given.
bool FillModelComboBoxes(CComboBox* box, int firstPacked, int keepPacked, int usableOnly, bool datumNames);
// The files of a folder (the current one when empty) with each extension, in turn; the process's current
// folder is left alone.
bool FillModelFileComboBox(CComboBox* box, const CString& folder, const CStringArray& extensions,
                           bool fullPaths);
bool FillNoGeoidModelComboBox(CComboBox* box, bool datumNames);
bool FillNoLevelModelComboBox(CComboBox* box, bool datumNames);

CString GetModelDisplayName(int id, bool datumNames);
// With a path: the name up to and with its first " - ", then the file name of the path.
CString GetModelLabel(int id, const CString& path, bool datumNames);
