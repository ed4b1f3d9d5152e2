/*
 * Keeps the list of object definitions: lookups, walks over the tows and links between objects,
 * and reading and writing in several stored forms. Block records of older layouts are copied run
 * by run over a record with defaults, using offset tables, and then stamped as current. The
 * settings stream instead updates objects already in the list, matched by id. Walks go from
 * observations or links to nodes and from there to objects by objectId, so the node list passed in
 * must belong to the same definitions. Finders hand out pointers to the list's own records, which
 * live no longer than those records.
 */
#include "database/objects/ObjDefList.h"

#include "database/blockfile/ByteReader.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDef.h"
#include "database/lists/TypePredicates.h"
#include "database/tides/TideModel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <vector>

using namespace Vek::database;

namespace
{
// Written by WriteBlock; ReadBlock does not look at it.
constexpr int kObjectBlock = 5;

// A run of bytes taken from a stored form into the current record.
struct FieldMove
{
    // Offset in sObjDef as it is laid out in memory, so moving a member of that struct breaks the
    // tables below.
    size_t to;
    size_t from;
    size_t length;
};

struct StoredForm
{
    // The full length of the stored record, by which ReadBlock steps on; the moves may cover less,
    // and bytes they leave out keep their defaults.
    size_t size;
    std::vector<FieldMove> moves;
};

// The gap between 28176, where the second run ends, and 29256 holds the tide definition, which is
// read through kStoredTides instead.
const StoredForm kForm2{29296,
                        {{8, 8, 44}, {52, 28056, 120}, {212, 29256, 16}, {232, 29272, 16}, {248, 29288, 8}}};
const StoredForm kForm3{29432,
                        {{6, 6, 46},
                         {52, 28056, 120},
                         {212, 29252, 16},
                         {232, 29272, 16},
                         {248, 29288, 20},
                         {268, 29308, 40},
                         {308, 29348, 16},
                         {324, 29364, 1},
                         {328, 29368, 24}}};
// Up to byte 172 the offsets equal the current ones; the tide definition follows there. Of the
// field at 324 one byte is taken, and the other three keep their defaults.
const StoredForm kForm4{1424,
                        {{6, 6, 166},
                         {212, 1248, 16},
                         {232, 1264, 16},
                         {248, 1280, 20},
                         {268, 1300, 40},
                         {308, 1340, 16},
                         {324, 1356, 1},
                         {328, 1360, 24}}};
// One run over the whole struct: the file holds the memory image, so a change in the size or
// layout of sObjDef changes the file format.
const StoredForm kCurrent{sizeof(sObjDef), {{0, 0, sizeof(sObjDef)}}};
// The oldest forms, which only ConvertOldObjDef reads; form 4 as converted takes the byte at 324 whole.
const StoredForm kForm28060{28060, {{8, 0, 4}, {12, 4, 36}, {48, 40, 4}, {52, 28048, 4}, {92, 28056, 4}}};
const StoredForm kForm29288{29288, {{8, 8, 44}, {52, 28056, 120}, {212, 29256, 16}, {232, 29272, 16}}};
const StoredForm kForm4Converted = []
{
    // kForm4 must stay defined above this point, since objects of one source file are initialized
    // in the order of their definition.
    StoredForm form = kForm4;
    // Four bytes from 1356 end right where the next run starts at 1360, so nothing overlaps.
    for (FieldMove& move : form.moves)
        move.length = move.to == 324 ? 4 : move.length;
    return form;
}();

// Where an old form keeps its tide definition; a negative offset for a field the form does not hold.
struct StoredTide
{
    // Length of the whole stored record, by which ConvertOldObjDef picks the row. The 28060 form
    // has no row.
    size_t size;
    size_t type;
    long settingId;
    size_t value;
    size_t closest;
    size_t sources;
    size_t names;
    long computed;
};
constexpr StoredTide kStoredTides[] = {
    {29288, 28176, -1, 28184, 28192, 28196, 28212, -1},
    {29296, 28176, -1, 28184, 28192, 28196, 28212, -1},
    {29432, 28176, 28180, 28184, 28188, 28192, 28208, -1},
    {1424, 172, 176, 180, 184, 188, 204, 1384},
};

void ReadStoredTide(const StoredTide& form, const ByteReader& stored, sTideDef& tide)
{
    // Fields that the form does not hold keep their reset value, so nothing of an earlier
    // definition remains.
    tide = sTideDef{};
    tide.type = stored.i32(form.type);
    tide.settingId = form.settingId < 0 ? -1 : stored.i32(static_cast<size_t>(form.settingId));
    tide.settingValue = stored.get<float>(form.value);
    tide.closestSetting = stored.i32(form.closest);
    ReadStoredTideSources(stored, form.sources, form.names, tide);
    if (form.computed < 0)
        return;
    // Three fields of four bytes follow each other; in the 1424 form they lie at 1384, 1388 and
    // 1392.
    const auto at = static_cast<size_t>(form.computed);
    tide.computedValue = stored.get<float>(at);
    tide.computedCount = stored.i32(at + 4);
    tide.computedId = stored.i32(at + 8);
}

// Overwrites just the runs of the form, so the caller sets defaults before and the size, version
// and category after. It does not check the length of the whole record; callers do that first.
void ApplyForm(const StoredForm& form, const ByteReader& stored, size_t at, sObjDef& record)
{
    auto* image = reinterpret_cast<uint8_t*>(&record);
    for (const FieldMove& move : form.moves)
        for (size_t i = 0; i < move.length; ++i)
            image[move.to + i] = stored.u8(at + move.from + i);
}

// The form of the record at the offset, or null for a version this reader refuses.
const StoredForm* PeekForm(const ByteReader& payload, size_t at)
{
    // With fewer than 8 bytes left there is no header to look at. Form 2 needs 29296 bytes, so the
    // length check in ReadBlock then refuses the rest.
    if (!payload.fits(at, 8))
        return &kForm2;
    const int32_t size = payload.i32(at);
    const uint8_t major = payload.u8(at + 4);
    const uint8_t minor = payload.u8(at + 5);
    // Just these two versions are refused for their minor number; other headers go on to the size
    // tests.
    if ((major == 4 || major == 5) && minor != 0)
        return nullptr;
    if (major == 5 && size == 384)
        return &kCurrent;
    if (major == 4 && size == 1424)
        return &kForm4;
    if (major == 3 && size == 29432)
        return &kForm3;
    // Also reached when version and size do not belong together, such as major 5 with a size other
    // than 384. The record is then read as form 2 if enough bytes are left.
    return &kForm2;
}

// The byte runs of a record that the settings stream carries, in stream order.
constexpr FieldMove kStreamFields[] = {{8, 0, 4},    {52, 0, 160}, {212, 0, 16}, {232, 0, 16},
                                       {248, 0, 20}, {268, 0, 40}, {308, 0, 44}, {352, 0, 32}};

// Reads with a sticky error: after the first short read nothing more is read, so a caller can
// chain many calls and ask Ok once at the end. The destination of the failed read may be partly
// filled.
class StreamIn
{
public:
    explicit StreamIn(CFile& file) : m_file(file) {}
    void Take(void* destination, UINT length)
    {
        if (m_ok && m_file.Read(destination, length) != length)
            m_ok = false;
    }
    void Take(sObjDef& record, size_t offset, UINT length)
    {
        Take(reinterpret_cast<uint8_t*>(&record) + offset, length);
    }
    void Skip(UINT length)
    {
        // Reading the bytes instead of seeking past them lets a stream that ends too early show up
        // in Ok.
        std::vector<uint8_t> dropped(length);
        Take(dropped.data(), length);
    }
    bool Ok() const { return m_ok; }

private:
    CFile& m_file;
    bool m_ok = true;
};

// Reads one entry after its id, which ReadStream has already taken. The byte counts must match the
// stored format exactly, because an entry carries no length and an error shifts everything that
// follows.
void ReadStreamEntry(StreamIn& in, int format, sObjDef& record, sTideDef& tide)
{
    if (format == 0)
    {
        in.Skip(12);
        return;
    }
    // Format 5 carries 52 to 211 in one run. Formats 1 to 4 stop after 120 bytes and have a whole
    // tide definition next.
    in.Take(record, 52, format == 5 ? 160 : 120);
    if (format != 5)
    {
        in.Take(&tide.type, 4);
        in.Take(&tide.settingId, 4);
        in.Take(&tide.settingValue, 4);
        in.Take(&tide.closestSetting, 4);
        in.Take(tide.sourceIds, sizeof tide.sourceIds);
        in.Take(tide.fileNames, sizeof tide.fileNames);
    }
    in.Take(record, 212, 12);
    // In format 5 these are the 4 bytes from 224 and the 8 from 232, which WriteStream writes as
    // part of its two runs of 16. They are dropped, so the record keeps what it had there.
    in.Skip(12);
    in.Take(record, 240, 8);
    if (format == 1)
        return;
    if (format == 2)
    {
        in.Take(record, 248, 8);
        return;
    }
    // Covers the runs of 20 and 40 bytes that start at 248 and 268, which adjoin.
    in.Take(record, 248, 60);
    // This and the next four steps consume the 44 bytes from 308: 8 dropped, 8 + 4 + 4 kept, 20
    // dropped. Formats 3 and 4 have a single byte at 324, so their sum is 41.
    in.Skip(8);
    in.Take(record, 316, 8);
    in.Take(record, 324, format == 5 ? 4 : 1);
    in.Take(record, 328, 4);
    in.Skip(20);
    if (format == 5)
        in.Take(record, 352, 32);
    else if (format == 4)
    {
        in.Take(&tide.computedValue, 4);
        in.Take(&tide.computedCount, 4);
        in.Take(&tide.computedId, 4);
        // 12 bytes read above and 27 here make the 39 that format 3 skips, so both formats have
        // entries of equal length.
        in.Skip(27);
    }
    else
        in.Skip(39);
}
} // namespace

void CObjDefList::Copy(const CObjDefList* source)
{
    // The list is emptied before the source is read, so the source must be another list. A null
    // source leaves this one empty.
    DeleteAll();
    if (source)
        AppendCopies<sObjDef>(*this, *source);
}

void CObjDefList::DeleteAll()
{
    DeleteRecords<sObjDef>(*this);
}

int CObjDefList::Compare(const CObjDefList& other) const
{
    return CompareRecords<sObjDef>(*this, other, [](const sObjDef& r) { return r.objectId; });
}

sObjDef* CObjDefList::FindObject(int id) const
{
    // Ids of 0 and below mean "no object" and are not searched, even if a record holds such an id.
    // The record found is the list's own, so changes through the pointer change the list.
    return id <= 0 ? nullptr : FindRecord<sObjDef>(*this, [&](const sObjDef& r) { return r.objectId == id; });
}

int CObjDefList::GetObjectType(int id) const
{
    const sObjDef* object = FindObject(id);
    return object ? object->objectType : -1;
}

int CObjDefList::GetReferenceNodeId(int id) const
{
    const sObjDef* object = FindObject(id);
    return object ? object->referenceNode : -1;
}

// Tries three choices in turn: the vessel with id 1, then the first vessel in list order, then the
// first object of whatever type. It returns null just for an empty list.
sObjDef* CObjDefList::FindMainVessel() const
{
    auto vessel = [](const sObjDef& r) { return IsVesselObject(&r) != FALSE; };
    if (sObjDef* first =
            FindRecord<sObjDef>(*this, [&](const sObjDef& r) { return vessel(r) && r.objectId == 1; }))
        return first;
    if (sObjDef* any = FindRecord<sObjDef>(*this, vessel))
        return any;
    return IsEmpty() ? nullptr : static_cast<sObjDef*>(GetHead());
}

sObjDef* CObjDefList::FindPipeBundle() const
{
    return FindRecord<sObjDef>(*this, [](const sObjDef& r) { return r.objectType == 13; });
}

sObjDef* CObjDefList::FindByIndex(int index) const
{
    // Negative numbers are no index, so objects whose setupIndex is -1 cannot be found this way.
    return index < 0 ? nullptr
                     : FindRecord<sObjDef>(*this, [&](const sObjDef& r) { return r.setupIndex == index; });
}

int CObjDefList::CountObjectsOfType(int type) const
{
    return CountRecords<sObjDef>(*this, [&](const sObjDef& r) { return r.objectType == type; });
}

sNodeDef* CObjDefList::GetObjectReferenceNode(int id, const CNodeDefList& nodes) const
{
    const sObjDef* object = nodes.IsEmpty() ? nullptr : FindObject(id);
    return object ? nodes.FindNode(object->referenceNode) : nullptr;
}

bool CObjDefList::IsReferenceNode(int nodeId) const
{
    // Node 0 is accepted here, while GetNodeObjectDef takes ids from 1 up. Negative ids are kept
    // out because an object without a reference node may hold one.
    return nodeId >= 0 &&
           FindRecord<sObjDef>(*this, [&](const sObjDef& r) { return r.referenceNode == nodeId; });
}

sObjDef* CObjDefList::GetNodeObjectDef(int nodeId, const CNodeDefList& nodes) const
{
    const sNodeDef* node = nodeId > 0 ? nodes.FindNode(nodeId) : nullptr;
    return node ? FindObject(node->objectId) : nullptr;
}

// Goes from the system to its observations, from there to the from-node and on to that node's
// object. The first observation with a suitable node decides; null comes back when there is none.
sObjDef* CObjDefList::GetSystemObjectDef(int systemId, const CObsDefList* observations,
                                         const CNodeDefList& nodes) const
{
    if (systemId <= 0 || !observations)
        return nullptr;
    const sNodeDef* node = nullptr;
    // Used as a loop that can stop early: the lambda leaves its result in node, and the record
    // that the search returns is not needed.
    FindRecord<sObsDef>(*observations,
                        [&](const sObsDef& o)
                        {
                            if (o.systemId != systemId || o.fromNode == -1)
                                return false;
                            const sNodeDef* from = nodes.FindNode(o.fromNode);
                            // Nodes of types 1, 2 and 5 are passed over and the search moves on to
                            // the system's next observation.
                            if (from && from->type != 1 && from->type != 2 && from->type != 5)
                                node = from;
                            return node != nullptr;
                        });
    return node ? FindObject(node->objectId) : nullptr;
}

sObjDef* CObjDefList::GetSystemRecordObjectDef(const sSysDef* system, const CObsDefList* observations,
                                               const CNodeDefList& nodes) const
{
    return system ? GetSystemObjectDef(system->systemId, observations, nodes) : nullptr;
}

int CObjDefList::GetMaxIndex() const
{
    // An empty list returns INT_MIN, so a caller that adds 1 for the next index must handle that
    // case. Indexes of -1 take part: -1, 0 and 3 give 3, and a list with nothing but -1 gives -1.
    int largest = INT_MIN;
    ForEachRecord<sObjDef>(*this, [&](const sObjDef& r) { largest = std::max(largest, r.setupIndex); });
    return largest;
}

int CObjDefList::GetMinIndex() const
{
    int smallest = -1;
    ForEachRecord<sObjDef>(*this,
                           [&](const sObjDef& r)
                           {
                               // -1 is both "no index" in a record and "nothing yet" in the
                               // result, so such records must not take part: -1, 3 and 0 give 0.
                               if (r.setupIndex != -1 && (smallest == -1 || r.setupIndex < smallest))
                                   smallest = r.setupIndex;
                           });
    return smallest;
}

void CObjDefList::GetObjectNames(CStringArray& names, CDWordArray& ids) const
{
    names.RemoveAll();
    ids.RemoveAll();
    ForEachRecord<sObjDef>(*this,
                           [&](const sObjDef& r)
                           {
                               // Leaves out both entries together, so that names and ids stay
                               // parallel and position i means the same object in each array.
                               if (r.objectId <= 0)
                                   return;
                               names.Add(GetObjDefName(&r));
                               ids.Add(static_cast<DWORD>(r.objectId));
                           });
}

namespace
{
// Calls tow(from, to) for every observation whose two nodes exist, lie on different objects and whose
// from-node is a constrained or variable node.
template <class Tow> void ForEachTow(const CNodeDefList& nodes, const CObsDefList& observations, Tow tow)
{
    ForEachRecord<sObsDef>(observations,
                           [&](const sObsDef& o)
                           {
                               if (o.toNode <= 0)
                                   return;
                               const sNodeDef* from = nodes.FindNode(o.fromNode);
                               const sNodeDef* to = nodes.FindNode(o.toNode);
                               // The null tests come first because the rest reads both nodes. Two
                               // nodes on one object make no tow.
                               if (from && to && (from->type == 3 || from->type == 4) &&
                                   from->objectId != to->objectId)
                                   tow(*from, *to);
                           });
}

void AddUnlessHeld(CObjDefList& target, const sObjDef& record, bool& added)
{
    // Records with an id of 0 or below cannot be looked up and are appended each time. The flag is
    // set but not cleared, so one flag can gather the result of many calls.
    if (record.objectId > 0 && target.FindObject(record.objectId))
        return;
    AppendCopy(target, record);
    added = true;
}
} // namespace

int CObjDefList::GetTowPointNodeId(int objectId, int parentId, const CNodeDefList& nodes,
                                   const CObsDefList& observations) const
{
    if (IsEmpty() || FindObject(objectId) || (parentId > 0 && !FindObject(parentId)))
        return 0;
    int found = -1;
    ForEachTow(nodes, observations,
               [&](const sNodeDef& from, const sNodeDef& to)
               {
                   // The walk cannot be stopped, so the test for -1 keeps the first match in
                   // observation order. A parentId of 0 or below accepts a tow from whichever
                   // object.
                   if (found == -1 && to.objectId == objectId && (parentId <= 0 || parentId == from.objectId))
                       found = from.id;
               });
    return found;
}

// The given object is the to side of a tow, and what lands in target are the objects on the from
// side. It returns true when at least one record was appended, not when target holds one.
bool CObjDefList::CollectTowedObjects(CObjDefList& target, int objectId, const CObjDefList& objects,
                                      const CNodeDefList& nodes, const CObsDefList& observations, bool append)
{
    // Cleared before the checks, so a refused call leaves target empty unless append is set. For
    // the same reason target must not be the objects list itself.
    if (!append)
        target.DeleteAll();
    if (objects.GetCount() < 2 || !objects.FindObject(objectId))
        return false;
    bool added = false;
    ForEachTow(nodes, observations,
               [&](const sNodeDef& from, const sNodeDef& to)
               {
                   if (to.objectId != objectId)
                       return;
                   if (const sObjDef* towing = objects.FindObject(from.objectId))
                       AddUnlessHeld(target, *towing, added);
               });
    return added;
}

void Vek::database::ReadStoredTideSources(const ByteReader& stored, size_t sources, size_t names,
                                          sTideDef& tide)
{
    for (size_t i = 0; i < 4; ++i)
        tide.sourceIds[i] = stored.i32(sources + 4 * i);
    for (size_t i = 0; i < sizeof tide.fileNames; ++i)
        tide.fileNames[i / 261][i % 261] = static_cast<char>(stored.u8(names + i));
    for (auto& name : tide.fileNames)
        name[260] = 0;
}

// Recognizes an old record by its total size alone, with no look at its version bytes. A record in
// the current layout of 384 bytes matches no form and is refused. On refusal neither record nor
// tide is changed.
bool ConvertOldObjDef(const BYTE* stored, size_t size, sObjDef& record, sTideDef* tide)
{
    const StoredForm* form = nullptr;
    for (const StoredForm* f : {&kForm28060, &kForm29288, &kForm2, &kForm3, &kForm4Converted})
        form = f->size == size ? f : form;
    if (!stored || !form)
        return false;
    const ByteReader bytes(stored, size);
    record = sObjDef{};
    record.SetDefaults();
    ApplyForm(*form, bytes, 0, record);
    // The smallest form needs this id derived: 7 in idList2[0] gives 9 in idList3[0].
    if (form == &kForm28060)
        record.idList3[0] = record.idList2[0] + 2;
    // The header must describe the converted layout and not the stored one, so it is set after the
    // copy.
    record.recordSize = sizeof(sObjDef);
    record.versionMajor = 5;
    record.versionMinor = 0;
    // Comes after the copy so that it works on the stored fields and not on the defaults.
    record.UpdateCategory();
    // The 28060 form matches no row and leaves tide as the caller passed it.
    if (tide)
        for (const StoredTide& t : kStoredTides)
            if (t.size == size)
                ReadStoredTide(t, bytes, *tide);
    return true;
}

int CObjDefList::CountLinkedObjects(int objectId, const CNodeDefList& nodes, const CHdrList& header) const
{
    if (GetCount() < 2)
        return 0;
    // A set, because two objects may be linked through several node pairs and still count once.
    // Ids are counted even when no record for them exists, unlike in CollectLinkedObjects.
    std::set<int> linked;
    ForEachObjectLink(nodes, header,
                      [&](const sNodeDef& a, const sNodeDef& b)
                      {
                          if (a.objectId == objectId)
                              linked.insert(b.objectId);
                          else if (b.objectId == objectId)
                              linked.insert(a.objectId);
                          return false;
                      });
    return static_cast<int>(linked.size());
}

bool CObjDefList::CollectLinkedObjects(CObjDefList& target, int objectId, const CObjDefList& objects,
                                       const CNodeDefList& nodes, const CHdrList& header, bool append)
{
    if (!append)
        target.DeleteAll();
    if (!objects.FindObject(objectId))
        return false;
    bool added = false;
    ForEachObjectLink(
        nodes, header,
        [&](const sNodeDef& a, const sNodeDef& b)
        {
            // The far end of the link as seen from objectId, or 0 for a link that does not touch
            // it.
            const int other = a.objectId == objectId ? b.objectId : b.objectId == objectId ? a.objectId : 0;
            if (const sObjDef* linked = other != 0 ? objects.FindObject(other) : nullptr)
                AddUnlessHeld(target, *linked, added);
            return false;
        });
    return added;
}

bool CObjDefList::CollectPipeBundleGroups(CObjDefList& target, const CObjDefList& objects,
                                          const CNodeDefList& nodes, const CHdrList& header, bool append)
{
    if (!append)
        target.DeleteAll();
    bool added = false;
    std::vector<const sObjDef*> bundles;
    ForEachRecord<sObjDef>(objects,
                           [&](const sObjDef& r)
                           {
                               if (r.objectType == 13)
                                   bundles.push_back(&r);
                           });
    for (const sObjDef* bundle : bundles)
    {
        // A bundle that came in through an earlier one is skipped, and its own links are not
        // followed. If bundles 4 and 7 are linked and 4 comes first, 7 is added with it, but an
        // object linked to 7 alone is not.
        if (bundle->objectId > 0 && target.FindObject(bundle->objectId))
            continue;
        AddUnlessHeld(target, *bundle, added);
        // The call stands left of the "or" so that it runs even when added is already true. It
        // passes true for append because target already holds earlier groups.
        added = CollectLinkedObjects(target, bundle->objectId, objects, nodes, header, true) || added;
    }
    return added;
}

bool CObjDefList::CopyObjectsOfType(CObjDefList& target, int type, const CObjDefList& objects, bool append)
{
    if (!append)
        target.DeleteAll();
    bool added = false;
    ForEachRecord<sObjDef>(objects,
                           [&](const sObjDef& r)
                           {
                               if (r.objectType == type)
                                   AddUnlessHeld(target, r, added);
                           });
    return added;
}

bool CObjDefList::WriteToIpcBuffer(CIpcBufferClient& buffer, int block)
{
    // The empty callback sends the records without stamping size and version, which WriteBlock
    // does.
    return WriteRecordsToIpc<sObjDef>(buffer, block, *this, [](sObjDef&) {});
}

bool CObjDefList::ReadFromIpcBuffer(CIpcBufferClient& buffer, int block)
{
    return ReadRecordsFromIpc<sObjDef>(buffer, block, *this);
}

bool CObjDefList::WriteBlock(CFile& file)
{
    return WriteRecordsBlock<sObjDef>(file, *this, kObjectBlock,
                                      [](sObjDef& r)
                                      {
                                          // Size and version 5.0 are what PeekForm needs to
                                          // recognize the current form when the block is read
                                          // back.
                                          r.recordSize = sizeof(sObjDef);
                                          r.versionMajor = 5;
                                          r.versionMinor = 0;
                                      });
}

// Appends to what the list already holds. When a later record is refused it returns false, but the
// records read before it stay in the list.
bool CObjDefList::ReadBlock(CFile& file, bool peekVersion)
{
    std::vector<uint8_t> payload;
    if (!ReadBlockPayload(file, payload))
        return false;
    const ByteReader stored(payload);
    for (size_t at = 0; at < payload.size();)
    {
        // Without peekVersion the whole block is taken as form 2, whatever its headers say.
        const StoredForm* form = peekVersion ? PeekForm(stored, at) : &kForm2;
        if (!form || !stored.fits(at, form->size))
            return false;
        sObjDef record{};
        // Must come before ApplyForm, since the older forms leave gaps that would otherwise stay
        // zero.
        record.SetDefaults();
        ApplyForm(*form, stored, at, record);
        record.recordSize = sizeof(sObjDef);
        record.versionMajor = 5;
        record.versionMinor = 0;
        record.UpdateCategory();
        AppendCopy(*this, record);
        // Steps by the stored length, which differs from sizeof(sObjDef) for old forms: a second
        // form 2 record starts at 29296.
        at += form->size;
    }
    return true;
}

bool CObjDefList::WriteStream(CFile& stream)
{
    // Must agree with the format 5 branches of ReadStreamEntry; a change to kStreamFields needs a
    // new number here and a matching branch there.
    const uint8_t format = 5;
    const auto count = static_cast<int32_t>(GetCount());
    stream.Write(&format, 1);
    stream.Write(&count, 4);
    ForEachRecord<sObjDef>(*this,
                           [&](const sObjDef& r)
                           {
                               const auto* image = reinterpret_cast<const uint8_t*>(&r);
                               // The first run is the object id, which ReadStream takes on its own
                               // before the rest of the entry.
                               for (const FieldMove& field : kStreamFields)
                                   stream.Write(image + field.to, static_cast<UINT>(field.length));
                           });
    return true;
}

bool CObjDefList::ReadStream(CFile& stream, const CNodeDefList* nodes, const CObsDefList* observations,
                             const CAdjDefList* computations, Vek::Tides::CTideModel* tideModel,
                             bool hasVersion)
{
    CTideDefLoader loader;
    loader.init(nodes, observations, computations, tideModel);
    StreamIn in(stream);
    uint8_t format = 0;
    // A stream without a version byte is read as format 0, whose entries are an id and 12 bytes
    // that are skipped.
    if (hasVersion)
        in.Take(&format, 1);
    int32_t count = 0;
    in.Take(&count, 4);
    // Formats above 5 are refused because the length of their entries is not known.
    if (!in.Ok() || format > 5)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        in.Take(&id, 4);
        if (!in.Ok())
            return false;
        sObjDef scratch{};
        sObjDef* target = FindObject(id);
        // An id that is not in the list is read into scratch, so its bytes are consumed and the
        // next entry starts in the right place. No object is added here.
        sObjDef& record = target ? *target : scratch;
        sTideDef tide{};
        // -1 stands until the stream supplies a value; formats 0 and 5 bring no tide definition.
        tide.type = -1;
        tide.settingId = -1;
        ReadStreamEntry(in, format, record, tide);
        // The record is written while reading, so an entry cut short can leave its object partly
        // updated, and earlier entries stay applied.
        if (!in.Ok())
            return false;
        // Formats 1 to 4 carry the tide definition inside the entry; the loader takes it over and
        // the record keeps just the returned number. This also happens for an entry whose id is
        // not in the list.
        if (format >= 1 && format <= 4)
            record.tideSettings[0] = static_cast<int32_t>(loader.LoadTideDef(tide));
    }
    return true;
}
