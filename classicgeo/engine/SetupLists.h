// Selection lists over a geodetic set-up (its datums and its projection) and the vertical model lists of
// the set-up dialogs with their entry for no model. Each filler returns whether the list holds an entry
// afterwards; a null list gives false.
#pragma once

#include "platform/mfc/CComboBox.h"

struct sGeodeticSetup;

// Every defined datum entry of the first five by its display name, with its index as item data; a null
// set-up gives the one entry for no datum with item data 0.
bool FillDatumComboBox(CComboBox* combo, const sGeodeticSetup* setup);
// With a local grid: the set-up's name (item data 1, grid coordinates) and the projection beneath it (9,
// base grid coordinates); without one the projection (1). The first entry is selected.
bool FillProjectionComboBox(CComboBox* combo, const sGeodeticSetup* setup);

namespace Vek::classicgeo
{
// The vertical model lists of the set-up dialogs, as the model selection lists fill them.
bool FillGeoidModelBox(CComboBox* combo, int minId, int keepId, int usableOnly, bool datumNames);
bool FillLevelModelBox(CComboBox* combo, int minId, int keepId, int usableOnly, bool datumNames);
bool FillModelBoxes(CComboBox* combo, int firstPacked, int keepPacked, int usableOnly, bool datumNames);

// The entry for no model, item data 0, as "none" or as "not used". Replacing takes the list's entry with
// item data 0, or the placeholder of an empty list; inserting puts the entry first (replacing one with item
// data 0 that is already there). The entry that was selected stays selected.
bool ReplaceNoneEntry(CComboBox* combo);
bool InsertNoneEntry(CComboBox* combo);
bool InsertNotUsedEntry(CComboBox* combo);
} // namespace Vek::classicgeo
