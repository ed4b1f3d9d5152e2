#include "database/upgrade/RecordConversion.h"

#include "database/lists/DefinitionRecordFunctions.h"

namespace Vek::database::upgrade
{
void NewRecord::Selection(size_t n, int32_t code, int32_t packedId, double value1, double value2)
{
    Set(n, MakeSelection(code, packedId, value1, value2));
}

void RemoveKind(CHdrList& list, int recordId)
{
    while (list.RemoveRecord(recordId, 1))
    {
    }
}

void Append(CHdrList& list, int newId, NewRecord& record, int linkId)
{
    list.AddRecord(newId, record.Size(), record.Data(), linkId);
}

void MarkDataKind(CHdrList& list, int recordId, const Converted& done, bool bounded)
{
    if (done.anyLinked)
        return;
    int left = bounded && done.count > 0 ? done.count : -1;
    for (sHdrEntry* entry : EntriesOf(list, recordId))
    {
        if (left == 0)
            break;
        if (entry->linkId != -1)
            continue;
        PutBytes(entry->data, int32_t{1});
        if (left > 0)
            --left;
    }
}

sGeoidModelSelection MakeSelection(int32_t code, int32_t packedId, double value1, double value2)
{
    sGeoidModelSelection selection{};
    SetGeoidModelSelection(selection, code, packedId, value1, value2);
    return selection;
}
} // namespace Vek::database::upgrade
