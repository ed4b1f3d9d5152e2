#include "database/header/HisList.h"

#include "database/blockfile/DatabaseBlockFile.h"
#include "database/lists/DefinitionListOps.h"
#include "platform/win32/TimeFunctions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kHistoryBlock = 35;
constexpr int kOldHistoryBlock = 8;

// The old form of an entry (block 8).
struct HisEntryOld
{
    int32_t action;
    SYSTEMTIME time;
    int32_t value;
    char text[80];
};
static_assert(sizeof(HisEntryOld) == 104);
static_assert(offsetof(HisEntryOld, time) == 4);
static_assert(offsetof(HisEntryOld, value) == 20);
static_assert(offsetof(HisEntryOld, text) == 24);

bool IsAction(int action)
{
    return action >= 1 && action < CHisList::kEntries;
}

sHisEntry FromOld(const HisEntryOld& old)
{
    sHisEntry entry{};
    entry.action = old.action;
    entry.startTime = old.time;
    entry.endTime = old.time;
    entry.value = old.value;
    Vek::database::CopyFieldText(entry.comment, old.text, sizeof old.text, 76);
    return entry;
}
} // namespace

CHisList::CHisList()
{
    SetSize(kEntries);
    Clear();
}

CHisList::CHisList(const CHisList& other) : CHisList()
{
    CopyOccupied(other);
}

CHisList& CHisList::operator=(const CHisList& other)
{
    if (this != &other)
    {
        Clear();
        CopyOccupied(other);
    }
    return *this;
}

void CHisList::CopyOccupied(const CHisList& other)
{
    for (int i = 1; i < kEntries; ++i)
    {
        const sHisEntry& entry = other.GetAt(i);
        if (IsAction(entry.action))
        {
            ElementAt(i) = entry;
            ++ElementAt(0).value;
        }
    }
}

void CHisList::Clear()
{
    for (int i = 1; i < kEntries; ++i)
        ElementAt(i) = sHisEntry{};
    ElementAt(0).value = 0;
}

void CHisList::Occupy(sHisEntry& entry)
{
    if (entry.action == 0)
        ++ElementAt(0).value;
}

void CHisList::SetEntry(int action, int value, const SYSTEMTIME* time, int which)
{
    if (!IsAction(action))
        return;
    sHisEntry& entry = ElementAt(action);
    Occupy(entry);
    entry.version = 1;
    entry.action = action;
    entry.value = value;
    if (time)
        (which ? entry.endTime : entry.startTime) = *time;
    else
    {
        GetSystemTime(&entry.startTime);
        entry.endTime = entry.startTime;
    }
}

void CHisList::SetTexts(int action, const char* user, const char* comment)
{
    if (!user || !IsAction(action))
        return;
    sHisEntry& entry = ElementAt(action);
    Occupy(entry);
    entry.version = 1;
    entry.action = action;
    Vek::database::CopyFieldText(entry.user, user, std::strlen(user), sizeof entry.user - 1);
    if (comment)
        Vek::database::CopyFieldText(entry.comment, comment, std::strlen(comment), sizeof entry.comment - 1);
}

void CHisList::ClearEntry(int action)
{
    if (!IsAction(action))
        return;
    sHisEntry& entry = ElementAt(action);
    if (entry.action > 0)
        --ElementAt(0).value;
    entry = sHisEntry{};
}

sHisEntry* CHisList::GetEntry(int index)
{
    return &ElementAt(index);
}

int CHisList::Read(CFile& file)
{
    int type = 0;
    if (SeekDatabaseBlock(file, kHistoryBlock))
        type = kHistoryBlock;
    else if (SeekDatabaseBlock(file, kOldHistoryBlock))
        type = kOldHistoryBlock;
    sBlockHeader header{};
    if (type == 0 || file.Read(&header, sizeof header) != sizeof header)
    {
        Clear();
        return 0;
    }
    const uint64_t end = Vek::database::PayloadEndWithinFile(file, header);
    if (end == 0)
        return 0;

    std::vector<sHisEntry> entries;
    while (file.GetPosition() < end)
    {
        const auto left = static_cast<UINT>(end - file.GetPosition());
        if (type == kHistoryBlock)
        {
            sHisEntry entry{};
            file.Read(&entry, std::min<UINT>(sizeof entry, left));
            entries.push_back(entry);
        }
        else
        {
            HisEntryOld old{};
            file.Read(&old, std::min<UINT>(sizeof old, left));
            entries.push_back(FromOld(old));
        }
    }
    Clear();
    for (const sHisEntry& entry : entries)
    {
        if (IsAction(entry.action))
        {
            ++ElementAt(0).value;
            ElementAt(entry.action) = entry;
        }
    }
    return type;
}

int CHisList::Write(CFile& file)
{
    const uint64_t start = BeginDatabaseBlock(file);
    file.Write(GetData(), static_cast<UINT>(sizeof(sHisEntry) * kEntries));
    EndDatabaseBlock(file, start, file.GetPosition() - start, kHistoryBlock);
    return kHistoryBlock;
}
