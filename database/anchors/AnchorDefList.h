// The anchor definitions of a project: owned 284-byte sAnchorDef records in database block 39 (old files:
// block 29 of 168-byte records) and in a block of the settings buffer.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

#include <cstddef>
#include <cstdint>

class CIpcBufferClient;

// Stored with its doubles on 4-byte boundaries.
#pragma pack(push, 4)
struct sAnchorDef
{
    char name[76];
    int32_t id;
    int32_t value80;
    int32_t values84[8];
    double values116[6];
    int32_t firstGroup[5];
    uint8_t values184[32];
    int32_t secondGroup[7];
    uint8_t values244[40];
};
#pragma pack(pop)
static_assert(sizeof(sAnchorDef) == 284);
static_assert(offsetof(sAnchorDef, id) == 76);
static_assert(offsetof(sAnchorDef, values116) == 116);
static_assert(offsetof(sAnchorDef, firstGroup) == 164);
static_assert(offsetof(sAnchorDef, secondGroup) == 216);

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CAnchorDefList : public CPtrList
{
public:
    CAnchorDefList() : CPtrList(10) {}
    explicit CAnchorDefList(const CAnchorDefList* other);
    CAnchorDefList(const CAnchorDefList&) = delete;
    CAnchorDefList& operator=(const CAnchorDefList&) = delete;
    ~CAnchorDefList() override = default;

    void CopyFrom(const CAnchorDefList* other);
    void DeleteAll();
    // Equal when both hold the same records in the same order.
    bool operator==(const CAnchorDefList& other) const;
    bool operator!=(const CAnchorDefList& other) const { return !(*this == other); }

    sAnchorDef* FindById(int id) const;
    int Write(CFile& file);
    // The block whose header is at the file position; a last record cut by the block's end keeps the bytes it
    // has. 0 when the payload runs past the file.
    int Read(CFile& file);
    // 0, with nothing written, when the block's records are not 284 bytes or too few.
    int WriteToIpcBuffer(CIpcBufferClient& client, int block);
    // 0, with nothing appended, when the block's records are not 284 bytes or its count exceeds its capacity.
    int ReadFromIpcBuffer(CIpcBufferClient& client, int block);
};

bool AnchorHasPositiveEntry(const sAnchorDef* record);
