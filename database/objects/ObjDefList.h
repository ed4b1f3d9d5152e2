// The object definitions of a project: owned sObjDef records with look-ups, database block 5 (current and
// three older forms) and the settings stream that carries them between set-ups.
#pragma once

#include "database/lists/ObjDef.h"
#include "platform/mfc/CDWordArray.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"
#include "platform/mfc/CStringArray.h"

class CNodeDefList;
struct sNodeDef;
class CObsDefList;
class CAdjDefList;
class CHdrList;
struct sSysDef;
class CIpcBufferClient;
struct sTideDef;
namespace Vek::Tides
{
class CTideModel;
}

// Owns its records: an owner calls DeleteAll before it lets the list go.
class CObjDefList : public CPtrList
{
public:
    CObjDefList() = default;
    CObjDefList(const CObjDefList&) = delete;
    CObjDefList& operator=(const CObjDefList&) = delete;
    ~CObjDefList() override = default;

    void Copy(const CObjDefList* source);
    void DeleteAll();
    int Compare(const CObjDefList& other) const;

    sObjDef* FindObject(int id) const;
    sObjDef* GetObject(int id) const { return FindObject(id); }
    int GetObjectType(int id) const;
    int GetReferenceNodeId(int id) const;
    sObjDef* FindMainVessel() const;
    sObjDef* GetMainVessel() const { return FindMainVessel(); }
    sObjDef* FindPipeBundle() const;
    sObjDef* FindByIndex(int index) const;
    int CountObjectsOfType(int type) const;
    sNodeDef* GetObjectReferenceNode(int id, const CNodeDefList& nodes) const;
    bool IsReferenceNode(int nodeId) const;
    sObjDef* GetNodeObjectDef(int nodeId, const CNodeDefList& nodes) const;
    // The object of the first from-node of the system's observations that is not a station, fixed node or
    // satellite.
    sObjDef* GetSystemObjectDef(int systemId, const CObsDefList* observations,
                                const CNodeDefList& nodes) const;
    sObjDef* GetSystemRecordObjectDef(const sSysDef* system, const CObsDefList* observations,
                                      const CNodeDefList& nodes) const;
    // The largest index, INT_MIN for an empty list; the smallest index other than -1, or -1.
    int GetMaxIndex() const;
    int GetMinIndex() const;
    // The variable or constrained node of another object (of parentId when above 0) that an observation
    // ties to a node of the object: 0 when the question cannot be asked, -1 for none.
    int GetTowPointNodeId(int objectId, int parentId, const CNodeDefList& nodes,
                          const CObsDefList& observations) const;
    void GetObjectNames(CStringArray& names, CDWordArray& ids) const;
    // Adds copies of the source's objects of the type whose ids the target does not hold yet.
    static bool CollectTowedObjects(CObjDefList& target, int objectId, const CObjDefList& objects,
                                    const CNodeDefList& nodes, const CObsDefList& observations, bool append);
    // The number of distinct other objects joined to the object by node links; 0 for fewer than 2 objects.
    int CountLinkedObjects(int objectId, const CNodeDefList& nodes, const CHdrList& header) const;
    // Adds copies of the objects joined to the object by node links.
    static bool CollectLinkedObjects(CObjDefList& target, int objectId, const CObjDefList& objects,
                                     const CNodeDefList& nodes, const CHdrList& header, bool append);
    // Adds copies of every pipe bundle and of the objects linked to it.
    static bool CollectPipeBundleGroups(CObjDefList& target, const CObjDefList& objects,
                                        const CNodeDefList& nodes, const CHdrList& header, bool append);
    static bool CopyObjectsOfType(CObjDefList& target, int type, const CObjDefList& objects, bool append);

    // Takes the type and reference value from the reference points and squat models of the header.
    void FixUp(const CHdrList& header);
    // Keeps the valid, distinct indexes; when none is left, numbers the main vessel 0 and the others on.
    void RenumberIndexes();
    // Without a source, the first object whose settings differ from the defaults; false when none.
    bool ShareTideSettings(const sObjDef* source);
    bool ShareCommonSettings(const sObjDef* source);

    bool WriteToIpcBuffer(CIpcBufferClient& buffer, int block);
    bool ReadFromIpcBuffer(CIpcBufferClient& buffer, int block);
    bool WriteBlock(CFile& file);
    // The block whose header is at the file position. Without peekVersion every record is read in the
    // oldest form. False on a minor version in the two newest forms or a record cut by the block's end;
    // the records read before it stay.
    bool ReadBlock(CFile& file, bool peekVersion);
    bool WriteStream(CFile& stream);
    // False for a stream cut short and for a format newer than this reader knows, whose entries it could
    // not step over; the objects read before stay changed.
    bool ReadStream(CFile& stream, const CNodeDefList* nodes, const CObsDefList* observations,
                    const CAdjDefList* computations, Vek::Tides::CTideModel* tideModel, bool hasVersion);
};

// Converts a record of an old stored form, told by its size (28,060, 29,288, 29,296, 29,432 or 1,424 bytes),
// into a current record and, for every form but the 28,060-byte one, into the tide definition when one is
// given. False, with nothing changed, for another size.
bool ConvertOldObjDef(const BYTE* stored, size_t size, sObjDef& record, sTideDef* tide);

namespace Vek::database
{
class ByteReader;
// The four source ids and the four file names of a tide definition kept in an old stored record.
void ReadStoredTideSources(const ByteReader& stored, size_t sources, size_t names, sTideDef& tide);
} // namespace Vek::database
