// The header definitions of a project: an ordered list of typed records (ids 1 to 272) read from and
// written to the project database and packed into a block of the settings buffer.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CHdrSubList;
class CIpcBufferClient;
class CObjDefList;
struct sGeoidModelSelection;
struct sObjDef;
struct sShapePoint;
struct sSysDef;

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

    // Copies size bytes from source when one is given; zero-filled otherwise.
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

    // Project-level records. Look-ups give null, -1, 0 or an empty text for a missing record and never
    // throw.
    bool SetupSurveyUnit() const;
    bool GetSurveyUnit(BYTE* buffer) const;
    CString GetSurveyUnitName() const;

    int GetVersionNumber() const;
    int GetBuildNumber() const;
    CString GetVersionText() const;
    bool SetCurrentVersion(bool force);
    bool SetVersion(uint32_t a, uint32_t b);

    // 0.0 for a version text that does not start with a number or overflows.
    double GetMetaDataVersion() const;
    BYTE GetMetaDataFlag() const;
    BYTE* SetMetaDataFlag();
    CString GetLineName() const;
    int GetLineNameNumber() const;

    int GetProjectionType() const;
    int GetLocalGridType() const;
    // Buffers of 80, 176 and 64 bytes: the projection, the local grid and the projection's parameter set.
    bool GetProjectionDefinition(BYTE* projection, BYTE* localGrid, BYTE* parameters) const;

    // Datum records 13 (sDatumEllipsoid images); shifts and epochs between two datums in either order.
    BYTE* FindDatumEllipsoid(int number) const;
    bool HasSurveyDatum() const;
    int GetSurveyDatumState() const;
    bool FindWgs84Datum(int& number, bool alsoItrf) const;
    int GetWgs84DatumIndex(bool alsoItrf) const;
    bool FindGrs80Datum(int& number, bool alsoItrf) const;
    bool FindItrfDatum(int& number, const char* realization) const;
    bool HasDatumShift(int a, int b) const;
    bool HasDatumShiftExt(int a, int b) const;
    BYTE* FindDatumShift(int a, int b) const;
    BYTE* FindDatumShiftExt(int a, int b) const;
    BYTE* FindDatumEpoch(int a, int b) const;
    BYTE* FindDatumEpochExt(int a, int b) const;
    CString GetDatumName(int number) const;
    CString GetDatumNameByIndex(int index) const;
    bool GetChartDatumSelection(sGeoidModelSelection& selection, bool second) const;

    // The datum of a position navigation system (type 12), through its GNSS Position and GNSS System records.
    int GetSystemPositionId(const sSysDef* system) const;
    int GetSystemDatumNumber(const sSysDef* system) const;
    int GetSystemDatumIndex(const sSysDef* system) const;
    BYTE* FindSystemDatumEllipsoid(const sSysDef* system) const;

    // Records of a system definition. Each gives null (or 0) for a null definition or another system type;
    // the outputs that are given receive the entry's link id and the id of the record the system's
    // recorded data carries.
    int FindGnssPositionForSystem(const sSysDef* system, BYTE** record258, BYTE** record205, int* linkId,
                                  int* dataId) const;
    BYTE* FindGnssPositionExtForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    int FindUsblForSystem(const sSysDef* system, BYTE** record260, BYTE** record128, int* linkId,
                          int* dataId) const;
    int FindUsblSystemForSystem(const sSysDef* system, BYTE** record202, BYTE** record195, int* linkId,
                                int* dataId) const;
    BYTE* FindUsblSystemExtForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindUsblSystemOldForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindPrhSensorForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindSinglebeamForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindMultibeamForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindMultitransducerForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    BYTE* FindSideScanForSystem(const sSysDef* system, int* linkId, int* dataId) const;
    bool GetSystemHeightSelection(sGeoidModelSelection& selection, const sSysDef* system) const;
    // Replace the record with the same keys by the given one; false when there is none.
    bool StoreUsblRecord(const BYTE* record128);
    bool StoreUsblRecordExt(const BYTE* record260);

    // Look-ups by key. Node and position keys above 9999 count modulo 10000; a sub-key of -1 matches any.
    bool GetPositionHeightSelection(sGeoidModelSelection& selection, int key, int subKey) const;
    double GetSonarSystemValue(int systemId, double defaultValue) const;
    // A negative id gives the first record of the kind.
    BYTE* FindObject(int objectId) const;
    BYTE* FindStreamer(int objectId) const;
    BYTE* FindGunArray(int objectId) const;
    BYTE* FindTowedBuoy(int objectId) const;
    BYTE* FindObjectExt(int objectId) const;
    BYTE* FindShape(int objectId, int kind) const;
    BYTE* FindPipeBundle(int id) const;
    BYTE* FindVariableNode(int nodeId) const;
    BYTE* FindVariableNodeAt(int objectId, float x, float y, float z) const;
    BYTE* FindReferencePoint(int id) const;
    BYTE* FindReferencePointForObject(const sObjDef* object) const;
    BYTE* FindSquatModelForObject(const sObjDef* object) const;
    BYTE* FindPpsRecord(int systemId) const;
    // Buffers of 72, 80 and 80 bytes (any may be null) for the system's records 241, 249 and 251.
    void GetPpsRecords(int systemId, BYTE* pps, BYTE* timetag, BYTE* pulse, bool* hasPps, bool* hasTimetag,
                       bool* hasPulse) const;
    BYTE* FindObservation(int key) const;
    BYTE* FindObservationExt(int key) const;
    BYTE* FindSimplifiedAtt(int key, int subKey) const;
    BYTE* FindHarmonicsAtt(int key, int subKey) const;
    BYTE* FindGnssPositionOld(int key, int subKey) const;
    BYTE* FindGnssPosition(int key, int subKey) const;
    BYTE* FindGnssPositionExt(int key, int subKey) const;
    BYTE* FindGnssSystemForDatum(int datumNumber) const;
    BYTE* FindDredging(int id) const;
    BYTE* GetFirstDredging() const;
    BYTE* GetLatestDredging() const;
    BYTE* FindWaterColumn(int key, int* linkId = nullptr) const;
    BYTE* FindSnippetsRecord(int key, int* linkId = nullptr) const;
    BYTE* FindMultibeamRecord(int key, int* linkId = nullptr) const;
    BYTE* FindAdcp(int key, int* linkId = nullptr) const;
    BYTE* FindDredging208(int key) const;
    BYTE* FindDredging209(int key) const;
    BYTE* FindDredging225(int key) const;
    BYTE* FindDumping(int key) const;
    BYTE* FindControl(int key) const;
    void GetDredging210List(int key, CHdrSubList& records) const;
    BYTE* FindDredging217(int keyAt8, int keyAt4) const;
    BYTE* FindRawDataForSystem(const sSysDef* system) const;
    BYTE* FindRawDataLike(const BYTE* record234) const;
    BYTE* FindSinglebeamLike(const BYTE* record219) const;

    // Node links: ends bit 0 is the first end, bit 1 the second; n counts from 1, -1 takes the first.
    bool IsNodeLinked(int node, int ends, const CHdrSubList* links = nullptr) const;
    int GetLinkedNode(int node, int n) const;
    BYTE* FindNodeLink(int node, int n) const;

    // A later record of the same name replaces an earlier value.
    std::map<CString, CString>& GetDriverSettings(std::map<CString, CString>& settings, int systemId) const;
    CString GetDriverSetting(int systemId, const char* name) const;

    // Byte strings: a header record 269 and chunk records 270 per id, the content a media type name and a
    // payload. A missing or damaged chunk reads as no data.
    int NewBlobId() const;
    // Does not remove an earlier byte string of the id.
    void WriteBlob(int id, const std::string& mediaType, const std::vector<uint8_t>& payload);
    void ReadBlob(int id, std::string& mediaType, std::vector<uint8_t>& payload) const;
    void RemoveBlob(int id);
    bool GetObjectShape(int objectId, std::vector<sShapePoint>& points) const;
    void SetObjectShape(int objectId, const std::vector<sShapePoint>& points);
    void GetWkt1(std::string& text, int& id) const;
    void SetWkt1(const std::string& text, int id);

    // Renumbering: every reference to the old datum number or system id follows; selections hold 0-based
    // datum indices.
    void ReplaceDatumNumber(int oldNumber, int newNumber);
    void ReplaceSystemId(int oldId, int newId);
    // Datum indices of GNSS positions (258, 205) and fixed nodes (204) beyond the datum records become 0;
    // false when nothing changed or there is no datum record.
    bool RepairGnssPositionDatums();
    bool RepairGnssPosition205Datums();
    bool RepairFixedNodeDatums();

    // Epochs of datum pairs of kind 2 that are unset (below 1900), or all of them with force.
    bool SetDatumEpochToday(bool force);
    bool SetDatumEpoch(double epoch, bool force);
    // Recounts the summary, the users of every object and gun array, and the corrections.
    void UpdateSummary();
    void UpdateObjectUsage();
    void UpdateGunArrayUsage();
    void UpdateCorrections();

    // One definition per object, streamer, gun array, towed buoy and pipe bundle record.
    void GetObjectDefinitions(CObjDefList& definitions) const;
    void FillObjectDefinition(sObjDef* definition) const;

    // Standalone steps of the load-time upgrade.
    void ConvertLineNames();
    // The old fix record becomes the current one only while it holds no link.
    void ConvertFixRecord();
    void FixDatumAxisUnits();
    void NormalizeSelections();
    // The first quality pair of kind 33 moves to the end as kind 1.
    void ConvertQualityRecord();

private:
    POSITION FindPosition(int recordId, int n) const;
    void Append(sHdrEntry* entry);
    void Refresh(int recordId, const BYTE* data, int size);

    double m_utcToGpsOffset = 18.0;
    double m_surveyUnitFactor = 1.0;
};

// As CHdrList::SetupSurveyUnit for a record 153 or null, with the unit library's option.
bool SetupSurveyUnitFrom(const BYTE* surveyUnit, int option);
CString GetUnitTypeText(int unitType, bool longForm);
CString GetCoordinateTypeText(int coordinateType, bool withSuffix);
// Each observation record 65 passes its type to the first observation link record 68 of its key.
void LinkObservations(CHdrList& list);
// One current record from one old record, into a buffer of the current record's size: 258 from 73 or from
// 205, 260 from 128.
void MakeGnssPositionFromOld(const BYTE* record73, BYTE* record258);
void MakeGnssPositionFrom205(const BYTE* record205, BYTE* record258);
void MakeUsblFromOld(const BYTE* record128, BYTE* record260);

namespace Vek::database
{
// The load-time upgrade that ReadBlock runs when asked to (full: the file has no observation events or
// the caller asked for mode 2); UpgradeHeaderRecords unless another is installed. Returns the previous one.
using HeaderUpgrade = void (*)(CHdrList& list, bool full);
HeaderUpgrade SetHeaderUpgrade(HeaderUpgrade upgrade);
} // namespace Vek::database
