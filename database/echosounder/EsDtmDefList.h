// The echo-sounder DTM definitions of a project: owned sEsDtmDef records in database block 23, in the
// current form or, for files of format version 14 and below, in the old 568-byte form.
#pragma once

#include "database/echosounder/EsDtmDef.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

class CHdrList;
class CIpcBufferClient;

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CEsDtmDefList : public CPtrList
{
public:
    CEsDtmDefList() : CPtrList(10) {}
    CEsDtmDefList(const CEsDtmDefList&) = delete;
    CEsDtmDefList& operator=(const CEsDtmDefList&) = delete;
    ~CEsDtmDefList() override = default;

    void Copy(const CEsDtmDefList* source);
    void DeleteAll();
    int Compare(const CEsDtmDefList& other) const;
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sEsDtmDef* FindEsDtm(int id) const;
    sEsDtmDef* GetEsDtm(int id) const { return FindEsDtm(id); }

    bool WriteBlock(CFile& file, int fileVersion);
    // The block whose header is at the file position; a last record cut by the block's end keeps the bytes
    // it has. False when the payload runs past the file.
    bool ReadBlock(CFile& file, int fileVersion);
    // Brings the levels and the two values into their ranges; the sound-velocity bit needs record 193.
    void Validate(const CHdrList* header);

    static sEsDtmDef* SetEsDtmOptions(sEsDtmDef* record, int optionA, int optionB, int optionC);
    static sEsDtmDef* ResetEsDtmReferences(sEsDtmDef* record, bool clear);
};
