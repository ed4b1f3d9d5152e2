// Names of vertical models by id, as set-up texts and selection lists show them.
#pragma once

#include "platform/mfc/CString.h"

CString GetGeoidModelDatumName(int id);
CString GetGeoidModelShortName(int id);
// The name of the level model when the packed id's group exceeds 1000, else of its geoid model when its
// item exceeds 0, else the text for no vertical model.
CString GetPackedModelName(int packedId, bool datumName);
void GetPackedModelNames(int packedId, CString& datumName, CString& shortName);
