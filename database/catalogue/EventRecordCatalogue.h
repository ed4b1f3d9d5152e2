// The catalogue of event and time records: which event record carries the data a header record
// describes, the label of its format, its size and where its time stamp lies.
#pragma once

#include "core/time/VEKTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

struct sHdrEntry;

// The largest total size an event record may claim; a claim beyond it, or below its fixed part, is damage.
constexpr int kMaxEventRecordSize = 64 * 1024 * 1024;

// n is the format number of the header record: the int at its offset 0 for the ids that carry one.
int GetEventRecordIdOfEntry(const sHdrEntry* entry);
int GetEventRecordIdOfEntry(int headerRecordId, int n);
// mode 1: "n (label)"; -1: "label (n)"; other: the label. Ids without a label give n.
CString GetEventRecordFormatLabel(int headerRecordId, int n, int mode);

// Event records hold at least their fixed size; 0 for an id without one.
void GetEventRecordSize(int eventRecordId, int& fixedSize, bool& hasVariablePart);
// The size with its variable part; the fixed size without a record. A variable part that is negative
// or beyond kMaxEventRecordSize gives 0.
int GetEventRecordTotalSize(int eventRecordId, const BYTE* record);

// The unset time for ids without a time stamp.
CVEKTime GetEventRecordTime(int eventRecordId, const BYTE* record);
void SetEventRecordTime(int eventRecordId, BYTE* record, const CVEKTime& time);
// True for the ids with a second time field, which is then zeroed.
bool ClearEventRecordSecondTime(int eventRecordId, BYTE* record);
