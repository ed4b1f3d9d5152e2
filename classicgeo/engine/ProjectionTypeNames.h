// Names of the projection types and local grid types, and the selection lists that offer them.
#pragma once

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CString.h"

// Empty for a type without a name.
CString GetProjectionTypeName(int type);
// The projection type at a position 1 to 23 of the projection type list; -1 for any other position.
int MapProjectionListIndex(int position);
// The projection types in list order, each with its type as item data.
bool FillProjectionTypeComboBox(CComboBox* combo);
// No local grid (item data 0), then the local grids by point and azimuth and by two common points.
bool FillLocalGridTypeComboBox(CComboBox* combo);
