// Texts of the status words of computation results and observations, the quality rule that accepts a node
// result, and the names of the dilution-of-precision kinds.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>

CString GetLsaStatusText(uint32_t status, int node, float limit, const CString& separator);
CString GetObsStatusText(uint32_t status, const CString& separator);
CString GetObsStatusShortText(uint32_t status);
CString GetDopName(uint32_t kind);
bool IsResultAcceptable(int quality, uint32_t status);
// The record starts with a 32-bit option word followed by a float value; null is ignored.
void SetExclusiveOption(void* record, uint32_t options, float valueA, float valueB);
