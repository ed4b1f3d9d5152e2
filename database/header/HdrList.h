// The header definitions of a project: an ordered list of typed records (ids 1 to 272) read from and
// written to the project database and packed into a block of the settings buffer.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CHdrSubList;
class CIpcBufferClient;

struct sHdrEntry
{
    BYTE* data;
    int32_t recordId;
    int32_t size;
    // Ties the record to recorded data; -1 when none.
    int32_t linkId;
    // Second link of the old file form; -1 when none.
    int32_t linkId2;
    // Low 32 bits of the file offset of the entry's link id field as last read or written; -1 in memory.
    int32_t filePosition;
    uint8_t flag;
};

// The size of a record id's data, 0 for an id without a fixed size.
int32_t FixedRecordSize(int recordId);

// Owns its entries and their data: an owner calls DeleteAll before it lets the list go. Indices n count
// the entries of one record id from 1, in list order.
class CHdrList : public CPtrList
{
public:
    CHdrList();
    CHdrList(const CHdrList& other);
    CHdrList& operator=(const CHdrList& other);
    ~CHdrList() override = default;

    void DeleteAll();

    int GetRecordCount(int recordId) const;
    BYTE* GetRecord(int recordId, int n) const;
    BYTE* GetRecordWithLink(int recordId, int n, int& linkId) const;
    sHdrEntry* GetEntry(int recordId, int n) const;
    int CountRecordKinds(int id1, int id2, int& count1, int& count2) const;
    int CountRecordKinds(int id1, int id2, int id3, int& count1, int& count2, int& count3) const;

    // Copies size bytes from source when one is given; the caller fills the block otherwise.
    BYTE* AddRecord(int recordId, int size, const void* source, int linkId);
    // Takes the entry and its data.
    void AddEntry(sHdrEntry* entry);
    void SetRecordData(int recordId, BYTE* data, const void* source, int length);
    bool RemoveRecord(int recordId, int n);
    int RemoveRecordsWithKey(int recordId, int key);
    bool ReplaceRecords(const CHdrSubList& records, int recordId, int size);
    bool ReplaceRecordsPreferring(const CHdrSubList& records, int oldId, int newId, int size);
    void ClearLinks();

    // Appends the entries of block 33 (or of the old block 1). A block that does not parse, or runs past
    // the file, appends nothing and gives false.
    bool ReadBlock(CFile& file, bool reportErrors, int upgradeMode);
    bool WriteBlock(CFile& file, bool clearLinks);
    bool WriteToIpcBuffer(CIpcBufferClient& client, int block);
    // Appends the packed entries; false, with nothing appended, when they do not fit the block's bytes.
    bool ReadFromIpcBuffer(CIpcBufferClient& client, int block);
    bool CheckIntegrity(const char* path) const;

    // Cached from the last record 139 (UTC to GPS) and 153 (Survey Unit) appended or written.
    double GetUtcToGpsOffset() const { return m_utcToGpsOffset; }
    double GetSurveyUnitFactor() const { return m_surveyUnitFactor; }

private:
    POSITION FindPosition(int recordId, int n) const;
    void Append(sHdrEntry* entry);
    void Refresh(int recordId, const BYTE* data, int size);

    double m_utcToGpsOffset = 18.0;
    double m_surveyUnitFactor = 1.0;
};

namespace Vek::database
{
// The load-time upgrade that ReadBlock runs when asked to (full: the file has no observation events or
// the caller asked for mode 2). None runs until one is installed. Returns the previous one.
using HeaderUpgrade = void (*)(CHdrList& list, bool full);
HeaderUpgrade SetHeaderUpgrade(HeaderUpgrade upgrade);
} // namespace Vek::database
