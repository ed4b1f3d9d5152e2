// Fuzz target of the header upgrade, the header maintenance and the whole-file queries: the header list of
// one file image read with its partial and its full upgrade, maintained, and the file's event chains walked.
#include "database/header/HdrList.h"
#include "database/objects/ObjDefList.h"
#include "database/queries/DatabaseQueries.h"
#include "fuzz/FuzzEntry.h"
#include "platform/mfc/CMemFile.h"
#include "platform/unit/Unit.h"

#include <cstddef>
#include <cstdint>

VEK_FUZZ_ENTRY(header_upgrade)(const uint8_t* data, size_t size)
{
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    for (int mode : {1, 2})
    {
        CHdrList header;
        header.ReadBlock(file, false, mode);
        int firstFix = 0, lastFix = 0;
        SYSTEMTIME first{}, last{};
        GetObservationFixRange(file, header, firstFix, first, lastFix, last);
        GetHeartbeatSpan(file, header, first, last);
        GetSurveyDuration(header);
        header.UpdateSummary();
        header.UpdateObjectUsage();
        header.UpdateGunArrayUsage();
        header.UpdateCorrections();
        header.RepairGnssPositionDatums();
        header.RepairGnssPosition205Datums();
        header.RepairFixedNodeDatums();
        header.ReplaceDatumNumber(1, 2);
        header.ReplaceSystemId(1, 2);
        header.SetDatumEpoch(2020.0, true);
        CObjDefList objects;
        header.GetObjectDefinitions(objects);
        objects.DeleteAll();
        header.DeleteAll();
    }
    int firstFix = 0, lastFix = 0;
    SYSTEMTIME first{}, last{};
    GetFixRange(file, firstFix, first, lastFix, last);
    GetNodeEventSpan(file, first, last);
    GetVersionBlockValue(file);
    SetUnit(1);
    return 0;
}
