// The position filter definitions of the computations (database block 32) and the observation filter
// definitions (block 19): owned records with their look-ups and blocks.
#pragma once

#include "database/filters/FiltDef.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

class CIpcBufferClient;
class CNodeDefList;

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CFiltDefList : public CPtrList
{
public:
    CFiltDefList() : CPtrList(10) {}
    CFiltDefList(const CFiltDefList&) = delete;
    CFiltDefList& operator=(const CFiltDefList&) = delete;
    ~CFiltDefList() override = default;

    void Copy(const CFiltDefList* source);
    void DeleteAll();
    int Compare(const CFiltDefList& other) const;

    bool WriteBlock(CFile& file);
    // False for a record of major version 4 or more, a record cut by the payload's end or a payload that
    // runs past the file; the records read before stay.
    bool ReadBlock(CFile& file, bool versioned = true);
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sFiltDef* Find(int computationId, int objectId) const;
    sFiltDef* FindForNode(int computationId, int nodeId, const CNodeDefList& nodes) const;
    // Frees the very record given; a copy of it, or null, changes nothing.
    void Remove(sFiltDef* record);
};

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CObsFiltDefList : public CPtrList
{
public:
    CObsFiltDefList() : CPtrList(10) {}
    CObsFiltDefList(const CObsFiltDefList&) = delete;
    CObsFiltDefList& operator=(const CObsFiltDefList&) = delete;
    ~CObsFiltDefList() override = default;

    void Copy(const CObsFiltDefList* source);
    void DeleteAll();
    int Compare(const CObsFiltDefList& other) const;

    bool WriteBlock(CFile& file);
    // Whatever its type; false for a payload that runs past the file or ends inside a record, with the
    // whole records before kept.
    bool ReadBlock(CFile& file);
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sObsFiltDef* Find(int firstKey, int secondKey) const;
    sObsFiltDef* FindBySecondKey(int key) const;
    void SetSwitch(int key, bool on);
};
