/*
 * Moves old system records of a header list into the current record kinds. A step gives
 * ConvertKind an old kind, a new kind and a function that fills the new record from the old bytes;
 * in Copy and Text the first offset is the new record's. Where several old kinds end in one new
 * kind, their results are added up and MarkDataKind gets the sum. ConvertDataRecords adds its
 * records itself and removes the old kinds afterwards. Some steps look up other records, which
 * must still be in the list at that time.
 */
#include "database/DefinitionTypeCatalogue.h"
#include "database/upgrade/RecordConversion.h"
#include "database/upgrade/SystemRecordBuilders.h"
#include "database/upgrade/UpgradeSteps.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace Vek::database::upgrade
{
namespace
{
// The node id of the variable node at the old record's object (o) and offsets (o + 8, + 12, + 16), else 0.
int32_t NodeIdAt(const CHdrList& list, const NewRecord& r, size_t o)
{
    // Offset o + 4 takes no part in the lookup: with o = 0 the object is read at 0 and the three
    // floats at 8, 12 and 16.
    const BYTE* node =
        list.FindVariableNodeAt(r.OldInt(o), r.OldFloat(o + 8), r.OldFloat(o + 12), r.OldFloat(o + 16));
    // The id is the second 32-bit value of a variable node, four bytes in.
    return node ? ByteReader(node + 4, sizeof(int32_t)).i32(0) : 0;
}

// Folds one kind's result into the running total: counts add up, and one linked step makes the
// total linked.
void Add(Converted& total, const Converted& step)
{
    total.count += step.count;
    total.anyLinked = total.anyLinked || step.anyLinked;
}

bool AnyLinked(const CHdrList& list, int recordId)
{
    // A linkId of -1 stands for no link, so one record with another value settles the answer.
    for (const sHdrEntry* entry : EntriesOf(list, recordId))
        if (entry->linkId != -1)
            return true;
    return false;
}

// Old values kept in a current record at 4, once each; old ones already present are dropped.
void ConvertValueRecords(CHdrList& list, int oldId, int newId)
{
    std::set<int32_t> present;
    for (sHdrEntry* entry : EntriesOf(list, newId))
    {
        present.insert(Fields(*entry).i32(4));
        // An unlinked current record with flag 0 is raised to 1, the same rule the added records
        // follow below; linked ones keep their flag.
        if (Fields(*entry).i32(0) == 0 && entry->linkId == -1)
            PutBytes(entry->data, int32_t{1});
    }
    for (sHdrEntry* old : EntriesOf(list, oldId))
    {
        const int32_t value = Fields(*old).i32(0);
        if (present.count(value))
            continue;
        // The flag goes in front of the value: an unlinked old value 9 becomes {1, 9}, a linked
        // one {0, 9} with its link kept.
        BYTE* record = list.AddRecord(newId, FixedRecordSize(newId), nullptr, old->linkId);
        PutBytes(record, int32_t{old->linkId == -1 ? 1 : 0});
        PutBytes(record + 4, value);
    }
    // Removed only now, because the loop above reads the old records; those skipped as present go
    // too.
    RemoveKind(list, oldId);
}
} // namespace

void ConvertGnssData(CHdrList& list)
{
    ConvertKind(list, 76, 200, Link::Kept,
                [](NewRecord& r, const sHdrEntry&)
                {
                    r.Copy(0, 0, 8);
                    // Eight characters get a nine-byte field ending at 17, so the 44 bytes from 20
                    // on can keep their place.
                    r.Text(8, 9, 8, 8);
                    r.Copy(20, 20, 44);
                    r.Text(64, 18, 64, 17);
                    r.Set<float>(84, GetDefaultObsStdDevInUnit(33, 0, 0));
                    r.Text(88, 11, 82, 10);
                    r.Text(99, 11, 93, 10);
                });
}

void ConvertUsbl(CHdrList& list)
{
    const Converted done =
        ConvertKind(list, 128, 260, Link::Kept, [](NewRecord& r, const sHdrEntry&) { FillUsblFromOld(r); });
    MarkDataKind(list, 260, done, true);
}

void ConvertGnssPositions(CHdrList& list)
{
    // One linked record 73 holds back the whole kind, unlinked ones included.
    // ConvertGnssPositionsToExtended can take records 73 straight to 258.
    if (AnyLinked(list, 73))
        return;
    ConvertKind(list, 73, 205, Link::Kept,
                [](NewRecord& r, const sHdrEntry&) { FillGnssPosition205FromOld(r); });
}

void ConvertOlderGnssPositions(CHdrList& list)
{
    ConvertKind(list, 164, 205, Link::Kept,
                [](NewRecord& r, const sHdrEntry&) { FillGnssPosition205FromOld(r); });
    const auto common = [](NewRecord& r)
    {
        // Records 181 and 199 agree in their first 32 bytes; they part only after that.
        r.Copy(0, 0, 16);
        r.Selection(16, r.OldInt(16), r.OldInt(20), r.OldDouble(24), 0.0);
    };
    ConvertKind(list, 181, 205, Link::Kept,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    common(r);
                    r.Copy(592, 32, 12);
                    // The 12 bytes copied above end at 604, so the three floats up to 616 come
                    // from defaults. Record 199 brings them itself in its 24 bytes, which is why
                    // its text starts at 56 and not at 44.
                    r.Set<float>(604, GetDefaultObsStdDevInUnit(30, 25, 0));
                    r.Set<float>(608, GetDefaultObsStdDevInUnit(31, 25, 0));
                    r.Set<float>(612, GetDefaultObsStdDevInUnit(32, 25, 0));
                    r.Text(616, 37, 44, 36);
                });
    ConvertKind(list, 199, 205, Link::Kept,
                [&](NewRecord& r, const sHdrEntry&)
                {
                    common(r);
                    r.Copy(592, 32, 24);
                    r.Text(616, 37, 56, 36);
                });
}

int ConvertGnssPositionsToExtended(CHdrList& list)
{
    Converted done;
    Add(done, ConvertKind(list, 73, 258, Link::Kept,
                          [](NewRecord& r, const sHdrEntry&) { FillGnssPositionFromOld(r); }));
    Add(done, ConvertKind(list, 205, 258, Link::Kept,
                          [](NewRecord& r, const sHdrEntry&) { FillGnssPositionFrom205(r); }));
    MarkDataKind(list, 258, done, true);
    return done.count;
}

void ConvertSinglebeams(CHdrList& list)
{
    Converted done;
    Add(done, ConvertKind(list, 34, 219, Link::Kept,
                          [&](NewRecord& r, const sHdrEntry&)
                          {
                              r.Copy(4, 0, 8);
                              // The new record holds a node id in place of the old offsets at 8 to
                              // 20, so old 20 lands at 16. The variable nodes must be in the list
                              // by now, or the id becomes 0.
                              r.Set<int32_t>(12, NodeIdAt(list, r, 0));
                              r.Copy(16, 20, 16);
                              r.Text(32, 32, 40, 31);
                              r.Copy(92, 36);
                          }));
    Add(done, ConvertKind(list, 183, 219, Link::Kept,
                          [&](NewRecord& r, const sHdrEntry&)
                          {
                              r.Copy(4, 0, 8);
                              r.Set<int32_t>(12, NodeIdAt(list, r, 0));
                              r.Copy(16, 20, 16);
                              r.Text(32, 32, 40, 31);
                              r.Text(64, 11, 72, 10);
                              r.Copy(76, 88, 16);
                              r.Copy(92, 36);
                              r.Copy(96, 84);
                              r.Copy(100, 104);
                          }));
    Add(done, ConvertKind(list, 190, 219, Link::Kept,
                          [](NewRecord& r, const sHdrEntry&)
                          {
                              // Record 190 needs no lookup, as its bytes are taken over with a
                              // shift of four: old 8 goes to 12, 28 to 32, 60 to 64 and 72 to 76.
                              r.Copy(4, 0, 28);
                              r.Text(32, 32, 28, 31);
                              r.Text(64, 11, 60, 10);
                              r.Copy(76, 72, 112);
                          }));
    MarkDataKind(list, 219, done);
}

void ConvertPrhSensors(CHdrList& list)
{
    const auto common = [](NewRecord& r)
    {
        r.Copy(4, 0, 8);
        // The copies of the three kinds end at 56 or begin at 64, so they leave this value alone.
        r.Set<float>(56, 20.0f);
    };
    // The texts of records 41 and the value of the first record 154 that carry the old record's pair.
    const auto companions = [&](NewRecord& r)
    {
        const int32_t a = r.OldInt(0), b = r.OldInt(4);
        for (const sHdrEntry* text : EntriesOf(list, 41))
            if (Fields(*text).i32(0) == a && Fields(*text).i32(4) == b)
            {
                // Cleared for each match, so a shorter later name leaves no tail of an earlier
                // one. With several matches the last record 41 stands, whereas for 154 the first
                // does.
                std::memset(r.Data() + 105, 0, 73);
                const std::string name = TextField(text->data, 8, 72);
                std::memcpy(r.Data() + 105, name.data(), name.size());
            }
        for (const sHdrEntry* value : EntriesOf(list, 154))
            if (Fields(*value).i32(0) == a && Fields(*value).i32(4) == b)
            {
                r.Set<int32_t>(12, Fields(*value).i32(8));
                break;
            }
    };
    Converted done;
    Add(done, ConvertKind(list, 40, 226, Link::Kept,
                          [&](NewRecord& r, const sHdrEntry&)
                          {
                              common(r);
                              r.Copy(16, 8, 8);
                              r.Copy(32, 20, 8);
                              r.Copy(40, 32, 16);
                              r.Copy(64, 48, 8);
                              r.Copy(196, 56, 12);
                              r.Text(72, 22, 68, 21);
                              companions(r);
                          }));
    Add(done, ConvertKind(list, 196, 226, Link::Kept,
                          [&](NewRecord& r, const sHdrEntry&)
                          {
                              common(r);
                              r.Copy(12, 8, 12);
                              r.Copy(32, 24, 24);
                              r.Copy(64, 48, 8);
                              r.Copy(180, 56, 40);
                              r.Text(72, 22, 96, 21);
                              // Must follow the copies: a matching record 154 replaces the int
                              // that the copy from old 8 has just put at 12.
                              companions(r);
                          }));
    // These may go only after 40 and 196, which look them up; 218 brings its own value at 8 and
    // name at 174.
    for (int recordId : {154, 41})
        RemoveKind(list, recordId);
    Add(done, ConvertKind(list, 218, 226, Link::Kept,
                          [&](NewRecord& r, const sHdrEntry&)
                          {
                              common(r);
                              r.Copy(12, 8, 12);
                              r.Copy(32, 24, 24);
                              r.Copy(64, 56, 8);
                              r.Copy(180, 64, 40);
                              r.Text(72, 22, 152, 21);
                              r.Text(105, 73, 174, 72);
                          }));
    MarkDataKind(list, 226, done);
}

void ConvertMultibeams(CHdrList& list)
{
    Converted done;
    Add(done, ConvertKind(list, 144, 220, Link::Kept,
                          [](NewRecord& r, const sHdrEntry&)
                          {
                              r.Copy(4, 0);
                              r.Copy(8, 4, 2);
                              r.Copy(28, 8, 56);
                              // From 28 on, new offsets are the old plus 20. Record 144 supplies
                              // old 8 to 64 and 80 to 96 and gets a fixed 180 at 92; record 191
                              // brings that float along from its old 72.
                              r.Set<float>(92, 180.0f);
                              r.Copy(100, 80, 16);
                          }));
    Add(done, ConvertKind(list, 191, 220, Link::Kept,
                          [](NewRecord& r, const sHdrEntry&)
                          {
                              r.Copy(4, 0);
                              r.Copy(8, 4, 2);
                              r.Copy(28, 8, 172);
                          }));
    MarkDataKind(list, 220, done);
}

void ConvertMultitransducers(CHdrList& list)
{
    Converted done;
    // The kinds differ only in length: 170 fills the new record up to 32 + 52 = 84, 192 up to 32 +
    // 144 = 176.
    for (const auto& [oldId, length] : {std::pair<int, size_t>{170, 52}, {192, 144}})
        Add(done, ConvertKind(list, oldId, 221, Link::Kept,
                              [length = length](NewRecord& r, const sHdrEntry&)
                              {
                                  r.Copy(4, 0, 12);
                                  r.Copy(32, 16, length);
                              }));
    MarkDataKind(list, 221, done);
}

void ConvertDataRecords(CHdrList& list)
{
    ConvertValueRecords(list, 157, 238);
    ConvertValueRecords(list, 177, 254);

    std::set<int32_t> present;
    for (const sHdrEntry* entry : EntriesOf(list, 265))
        present.insert(Fields(*entry).i32(4));
    for (const sHdrEntry* old : EntriesOf(list, 257))
    {
        const ByteReader fields = Fields(*old);
        // A value already held by a record 265 drops the old record whole, so no record 266 is
        // added for it either.
        if (present.count(fields.i32(4)))
            continue;
        // One old record becomes two that share the value at 4. With 7, 3 and 2 at old 4, 8 and
        // 12, record 265 starts {1, 7, 3, 1} and keeps the link, and record 266 starts {2, 7}
        // without one.
        BYTE* profiler = list.AddRecord(265, FixedRecordSize(265), nullptr, old->linkId);
        PutBytes(profiler, int32_t{1});
        PutBytes(profiler + 4, fields.i32(4));
        PutBytes(profiler + 8, fields.i32(8));
        PutBytes(profiler + 12, int32_t{1});
        BYTE* channel = list.AddRecord(266, FixedRecordSize(266), nullptr, -1);
        PutBytes(channel, fields.i32(12));
        PutBytes(channel + 4, fields.i32(4));
    }
    RemoveKind(list, 257);
}
} // namespace Vek::database::upgrade
