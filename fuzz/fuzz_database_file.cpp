// Fuzz target of the project database readers: the block walks, every list reader, the header and history
// readers with the header's byte strings and project records, and the dump, over one file image.
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/blockfile/DatabaseDump.h"
#include "database/catalogue/HeaderRecordCatalogue.h"
#include "database/header/ByteStrings.h"
#include "database/header/HdrList.h"
#include "database/header/HisList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "fuzz/FuzzEntry.h"
#include "platform/mfc/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Loads the input into a memory file and runs the readers over that one image in turn, from the
// definition lists to the header, the history, the dump and the block copies. Nothing compares the
// results, so a failure shows as a crash or a sanitizer report.
VEK_FUZZ_ENTRY(database_file)(const uint8_t* data, size_t size)
{
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    CObsDefList observations;
    CNodeDefList nodes;
    CSysDefList systems;
    CHdrList header;
    CHisList history;
    // A reader runs only when the seek finds its block. The same list takes up to three blocks
    // with no clearing between them, so reading into a list that is already filled is covered as
    // well.
    for (int type : {40, 37, 4})
        if (SeekDatabaseBlock(file, type))
            observations.ReadBlock(file);
    for (int type : {38, 6})
        if (SeekDatabaseBlock(file, type))
            nodes.ReadBlock(file);
    systems.ReadBlock(file);
    header.ReadBlock(file, false, 0);
    std::string text;
    int wktId = 0;
    header.GetWkt1(text, wktId);
    std::vector<sShapePoint> points;
    for (POSITION at = header.GetHeadPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(header.GetNext(at));
        // The key starts at -1 for each entry, so a value from the previous record cannot carry
        // over into the shape lookup below.
        int key = -1;
        // A record shorter than the fixed part of its type is passed as null, so the key reader is
        // not handed data that ends too early.
        GetHeaderRecordKeys(entry->recordId,
                            entry->size >= FixedRecordSize(entry->recordId) ? entry->data : nullptr, &key,
                            nullptr, nullptr);
        if (entry->recordId == 166 || entry->recordId == 267)
            header.GetObjectShape(key, points);
    }
    header.GetMetaDataVersion();
    header.GetVersionText();
    history.Read(file);
    CStringArray lines;
    DumpDatabaseFile(file, lines);
    CByteArray collected;
    CollectBlocksAfterObservationEvents(file, collected);
    CMemFile sink;
    CopyDatabaseBlock(file, &sink, 33);
    observations.DeleteAll();
    nodes.DeleteAll();
    systems.DeleteAll();
    header.DeleteAll();
    return 0;
}
