// The catalogue of header record ids: names, codes, entry labels, the keys by which records refer to
// definitions, the entry that defines an observation, and entries grouped by id.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <map>
#include <vector>

class CHdrList;
class CNodeDefList;
class CSysDefList;
struct sHdrEntry;
struct sObsDef;

constexpr int kLastHeaderRecordId = 272;

// The name, or with code set the record code ("iH0020"); ids without a row give "Unsupported (id)" and
// no code.
CString GetHeaderRecordName(int recordId, bool code);
// data holds the record's fixed size; texts are read no further than its end.
CString GetHeaderEntryLabel(int recordId, const BYTE* data);
// Keys the id does not have are -1; null outputs are skipped. data holds the record's fixed size.
void GetHeaderRecordKeys(int recordId, const BYTE* data, int* key1, int* key2, int* key3);
bool IsGeodeticHeaderRecord(int recordId);

// Record id to the data of its entries, in list order.
using HeaderRecordGroups = std::map<int, std::vector<BYTE*>>;
HeaderRecordGroups GroupHeaderRecordsById(const CHdrList& header);
HeaderRecordGroups GroupGeodeticHeaderRecords(const CHdrList& header);

// The first header entry that defines the observation, or null.
sHdrEntry* FindDefiningHeaderRecord(const sObsDef* observation, const CHdrList& header,
                                    const CNodeDefList& nodes, const CSysDefList& systems);
