// The project's history: the time span, user and comment of the last action of each of 19 kinds.
#pragma once

#include "platform/mfc/CArray.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sHisEntry
{
    int32_t version;
    int32_t action;
    int32_t value;
    SYSTEMTIME startTime;
    SYSTEMTIME endTime;
    char user[260];
    char comment[260];
};
static_assert(sizeof(sHisEntry) == 564);
static_assert(offsetof(sHisEntry, value) == 8);
static_assert(offsetof(sHisEntry, startTime) == 12);
static_assert(offsetof(sHisEntry, endTime) == 28);
static_assert(offsetof(sHisEntry, user) == 44);
static_assert(offsetof(sHisEntry, comment) == 304);

// Element 0 carries only the number of occupied entries (in value); element n is the entry of action n.
class CHisList : public CArray<sHisEntry, sHisEntry>
{
public:
    static constexpr int kEntries = 20;

    CHisList();
    CHisList(const CHisList& other);
    CHisList& operator=(const CHisList& other);

    void Clear();
    // Without a time both times become the current UTC time; with one, which != 0 sets the end time.
    void SetEntry(int action, int value, const SYSTEMTIME* time, int which);
    void SetTexts(int action, const char* user, const char* comment);
    void ClearEntry(int action);
    sHisEntry* GetEntry(int index);

    // The block type read (35, or 8 for the old form), 0 when the file has neither or its block runs past
    // the end of the file (the list is then left as it was).
    int Read(CFile& file);
    int Write(CFile& file);

private:
    void CopyOccupied(const CHisList& other);
    void Occupy(sHisEntry& entry);
};
