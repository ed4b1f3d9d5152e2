// The system definitions of a project: owned sSysDef records with look-ups by id, type and header keys,
// database blocks (43; old 27 and 2) and settings-buffer blocks.
#pragma once

#include "database/lists/SysDef.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

class CIpcBufferClient;
struct sHdrEntry;

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CSysDefList : public CPtrList
{
public:
    CSysDefList() = default;
    CSysDefList(const CSysDefList& source);
    CSysDefList& operator=(const CSysDefList&) = delete;
    ~CSysDefList() override = default;

    void Copy(const CSysDefList* source);
    void DeleteAll();
    int Compare(const CSysDefList& other) const;
    // Makes this list as long as the source and copies its records over this list's records.
    bool Assign(const CSysDefList& source);

    bool WriteBlock(CFile& file);
    // Finds block 43, else 27, else 2 itself; no block gives an empty list and true, a broken one false.
    bool ReadBlock(CFile& file);
    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);

    sSysDef* FindSystem(int id) const;
    sSysDef* GetSystem(int id) const { return FindSystem(id); }
    int GetSystemType(int id) const;
    sSysDef* FindSystemOfType(int type) const;
    bool HasSystemType(int type) const;
    bool HasSatelliteNavigationSystem() const;
    int GetFirstSystemIdOfType(int type) const;
    int FindSystemIdByName(const char* text) const;
    sSysDef* FindOffsetSystem(int value) const;
    sSysDef* FindComputedAttitudeSystem(int value) const;
    sSysDef* FindComputedHeightSystem(int value) const;
    void RelinkPositionSystems(int oldValue, int newValue);
    int GetHeaderSystemId(const sHdrEntry* entry) const;

    // Ids of the first system of the type whose keys equal values of a header record's data; -1 for none.
    int FindPositionSystemId(const BYTE* data) const;
    int FindPositionSystemIdOfRecord(const BYTE* data) const { return FindPositionSystemId(data); }
    int FindGnssPositionSystemId(const BYTE* data) const;
    int FindUsblSystemId(const BYTE* data) const;
    int FindUsblSystemIdOfRecord(const BYTE* data) const { return FindUsblSystemId(data); }
    int FindUsblSystemIdOfTarget(const BYTE* data) const { return FindUsblSystemId(data); }
    int FindUsblSystemIdAt4(const BYTE* data) const;
    int FindPrhSystemId(const BYTE* data) const;
    int FindSensorSystemId(const BYTE* data) const;
    int FindSinglebeamSystemId(const BYTE* data) const;

    // The id when the first system of the type with that id exists, else -1.
    int FindOutputSystemId(int id) const;
    int FindMultibeamSystemId(const BYTE* data) const;
    int FindMultibeamSystemIdOf(int id) const;
    int FindGunControllerSystemId(int id) const;
    int FindOldSidescanSystemId(int id) const;
    int FindSystemId(const BYTE* data) const;
    int FindMultiTransducerSystemId(const BYTE* data) const;
    int FindSidescanSystemId(int id) const;
    int FindTargetSystemId(int id) const;
    int FindSvpSystemId(int id) const;
    int FindDredgingSystemId(int id) const;
    int FindAdcpSystemId(const BYTE* data) const;
};

// The field groups in which two records differ, and the copy of chosen groups.
int DiffSysDefs(const sSysDef& a, const sSysDef& b);
void CopySysDefFields(sSysDef& destination, const sSysDef& source, int bits);
