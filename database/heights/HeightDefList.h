// The height definitions of a project: owned sHeightDef records in database block 31, and the reading of
// the old per-system height blocks, whose settings move into the object definitions and the tide model.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

#include <cstddef>
#include <cstdint>

class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;
class CIpcBufferClient;
namespace Vek::Tides
{
class CTideModel;
}

struct sHeightDef
{
    int32_t recordSize;
    int32_t version;
    int32_t systemId;
    int32_t value;
};
static_assert(sizeof(sHeightDef) == 16);
static_assert(offsetof(sHeightDef, systemId) == 8);

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CHeightDefList : public CPtrList
{
public:
    CHeightDefList() : CPtrList(10) {}
    CHeightDefList(const CHeightDefList&) = delete;
    CHeightDefList& operator=(const CHeightDefList&) = delete;
    ~CHeightDefList() override = default;

    void Copy(const CHeightDefList* source);
    void DeleteAll();
    int Compare(const CHeightDefList& other) const;
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sHeightDef* FindHeight(int systemId) const;
    static sHeightDef* InitHeightDef(sHeightDef* record);

    bool WriteBlock(CFile& file);
    // The 16-byte records of the block at the file position, whatever its type. False when the payload
    // runs past the file.
    bool ReadBlock(CFile& file);
    // Reads block 31, or one of the old blocks 24, 25, 28 and 30 given by blockType; nothing for another
    // type. False only when the payload runs past the file.
    bool ReadOldHeightBlock(CFile& file, int blockType, CObjDefList* objects, const CObsDefList* observations,
                            const CNodeDefList* nodes, const CAdjDefList* computations,
                            Vek::Tides::CTideModel* tideModel);
};
