#include "database/blockfile/DatabaseDump.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/header/HisList.h"

namespace
{
CString TimeOfDay(const SYSTEMTIME& time)
{
    return TimeOfDayText(CVEKTime(SystemTimeToMjdTime(time)), 3, ':');
}

CString Line(const char* format, auto... values)
{
    CString line;
    line.Format(format, values...);
    return line;
}
} // namespace

void DumpDatabaseFile(CFile& file, CStringArray& lines)
{
    lines.RemoveAll();
    lines.Add(Line("---------- VEK File contains %d blocks ----------", GetDatabaseBlockCount(file)));

    sBlockHeader header{};
    if (ReadFirstBlockHeader(file, header))
    {
        do
            lines.Add(Line(" Block Id %d '%s' Offset %llu Size %d", header.type,
                           GetDatabaseBlockTypeName(header.type).GetString(),
                           static_cast<unsigned long long>(file.GetPosition()), header.size));
        while (ReadNextBlockHeader(file, header));
    }

    lines.Add("---------- History list -------------------------");
    CHisList history;
    history.Read(file);
    for (int i = 0; i < CHisList::kEntries; ++i)
    {
        const sHisEntry& entry = *history.GetEntry(i);
        if (entry.version == 0)
            continue;
        lines.Add(Line("[%d]: version %d, action %d, value %d, start time %s", i + 1, entry.version,
                       entry.action, entry.value, TimeOfDay(entry.startTime).GetString()));
        lines.Add(Line("       end time %s, user %.260s, comment %.260s",
                       TimeOfDay(entry.endTime).GetString(), entry.user, entry.comment));
    }
    history.Clear();
    lines.Add("---------- VEK File end -------------------------");
}
