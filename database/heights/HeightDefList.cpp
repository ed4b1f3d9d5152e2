#include "database/heights/HeightDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/objects/ObjDefList.h"
#include "database/tides/TideModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vek::database;

namespace
{
constexpr int kHeightBlock = 31;
constexpr size_t kTideBlockRecordSize = 3456;

size_t OldRecordSize(int blockType)
{
    switch (blockType)
    {
    case 31:
        return sizeof(sHeightDef);
    case 24:
        return 336;
    case 25:
        return 400;
    case 28:
        return 2368;
    case 30:
        return kTideBlockRecordSize;
    default:
        return 0;
    }
}

// The ids of the old record go into the first two values of the object's third id list.
void TakeHeightIds(const ByteReader& old, sObjDef& object)
{
    object.idList3[0] = 0;
    object.idList3[1] = 0;
    if (old.i32(328) != 0)
        object.idList3[0] = old.i32(24);
    if (old.i32(320) != 0)
        object.idList3[object.idList3[0] == 0 ? 0 : 1] = old.i32(16);
}

sTideDef OldTideDef(const ByteReader& old)
{
    sTideDef tide{};
    tide.type = -1;
    if (old.i32(324) != 0)
    {
        const int32_t method = old.i32(8);
        tide.type = method == 1 ? -2 : method == 2 ? 1 : -1;
    }
    tide.settingId = -1;
    tide.settingValue = static_cast<float>(old.get<double>(32));
    tide.closestSetting = old.i32(20);
    ReadStoredTideSources(old, 336, 352, tide);
    return tide;
}

void TakeTideSettings(const ByteReader& old, sObjDef& object, CTideDefLoader& loader)
{
    object.tideSettings[0] = static_cast<int32_t>(loader.LoadTideDef(OldTideDef(old)));
    if (old.i32(1396) == 0)
        object.heightParameters[0] = -1;
    object.heightParameters[2] = old.i32(1408);
    object.heightParameters[1] = old.i32(1400) == 0 ? 0 : old.i32(1404);
    object.heightParameters[3] = old.i32(12);
}
} // namespace

void CHeightDefList::Copy(const CHeightDefList* source)
{
    if (!source || source == this)
        return;
    DeleteAll();
    AppendCopies<sHeightDef>(*this, *source);
}

void CHeightDefList::DeleteAll()
{
    DeleteRecords<sHeightDef>(*this);
}

int CHeightDefList::Compare(const CHeightDefList& other) const
{
    return CompareRecords<sHeightDef>(*this, other, [](const sHeightDef& r) { return r.systemId; });
}

bool CHeightDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return WriteRecordsToIpc<sHeightDef>(buffer, block, *this, [](sHeightDef&) {});
}

bool CHeightDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sHeightDef>(buffer, block, *this);
}

sHeightDef* CHeightDefList::FindHeight(int systemId) const
{
    return systemId > 0
               ? FindRecord<sHeightDef>(*this, [&](const sHeightDef& r) { return r.systemId == systemId; })
               : nullptr;
}

sHeightDef* CHeightDefList::InitHeightDef(sHeightDef* record)
{
    if (record)
        *record = sHeightDef{sizeof(sHeightDef), 1, 0, 0};
    return record;
}

bool CHeightDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sHeightDef>(file, *this, kHeightBlock,
                                         [](sHeightDef& r)
                                         {
                                             r.recordSize = sizeof(sHeightDef);
                                             r.version = 1;
                                         });
}

bool CHeightDefList::ReadBlock(CFile& file)
{
    return ReadOldHeightBlock(file, kHeightBlock, nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool CHeightDefList::ReadOldHeightBlock(CFile& file, int blockType, CObjDefList* objects,
                                        const CObsDefList* observations, const CNodeDefList* nodes,
                                        const CAdjDefList* computations, Vek::Tides::CTideModel* tideModel)
{
    const size_t size = OldRecordSize(blockType);
    if (size == 0)
        return true;
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return false;
    // One loader for the whole block: a loader fresh for every record would take the first strategy of a
    // type for every object, whatever gauge or file its own record names.
    CTideDefLoader loader;
    loader.init(nodes, observations, computations, tideModel);
    ForEachStoredRecord(payload, size,
                        [&](const uint8_t* old)
                        {
                            const ByteReader in(old, size);
                            if (blockType == kHeightBlock)
                            {
                                sHeightDef record{};
                                std::memcpy(&record, old, sizeof record);
                                AppendCopy(*this, record);
                                return;
                            }
                            AppendCopy(*this, sHeightDef{sizeof(sHeightDef), 1, in.i32(0), in.i32(4)});
                            sObjDef* object =
                                objects && nodes
                                    ? objects->GetSystemObjectDef(in.i32(0), observations, *nodes)
                                    : nullptr;
                            if (!object)
                                return;
                            TakeHeightIds(in, *object);
                            if (size == kTideBlockRecordSize)
                                TakeTideSettings(in, *object, loader);
                        });
    return true;
}
