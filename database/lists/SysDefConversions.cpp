#include "database/lists/SysDef.h"

#include "database/lists/DefinitionListOps.h"

#include <cstring>

using Vek::database::SysDefLongRecord;
using Vek::database::SysDefShortRecord;

namespace
{
constexpr size_t kFieldsOffset = offsetof(sSysDef, parameter8);
static_assert(sizeof(SysDefShortRecord::fields) == offsetof(sSysDef, name) - kFieldsOffset);

void CopyFields(const int32_t (&fields)[18], sSysDef& record)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kFieldsOffset, fields, sizeof fields);
}

void CopyFields(const sSysDef& record, int32_t (&fields)[18])
{
    std::memcpy(fields, reinterpret_cast<const uint8_t*>(&record) + kFieldsOffset, sizeof fields);
}

template <size_t N, size_t M> void CopyTerminated(char (&to)[N], const char (&from)[M])
{
    static_assert(N == M);
    std::memcpy(to, from, N);
    to[N - 1] = '\0';
}

// All bytes zero apart from the record size 776 and format 2.
sSysDef ZeroRecord()
{
    sSysDef record;
    record.factor = 0;
    record.format = 2;
    return record;
}
} // namespace

void SysDefFromShortRecord(const SysDefShortRecord& old, sSysDef& record)
{
    record = ZeroRecord();
    CopyFields(old.fields, record);
    CopyTerminated(record.name, old.name);
}

void SysDefFromLongRecord(const SysDefLongRecord& old, sSysDef& record)
{
    record = ZeroRecord();
    CopyFields(old.fields, record);
    CopyTerminated(record.name, old.name);
    CopyTerminated(record.text1, old.text);
    record.parameter680 = old.fields416[0];
    record.timeStampingMode = old.fields416[1];
    record.timeMessageKind = old.fields416[2];
    record.flag = old.fields416[3];
    record.sourceFilter = old.byte432;
}

void SysDefToShortRecord(const sSysDef& record, SysDefShortRecord& old)
{
    CopyFields(record, old.fields);
    CopyTerminated(old.name, record.name);
}

void SysDefToLongRecord(const sSysDef& record, SysDefLongRecord& old)
{
    CopyFields(record, old.fields);
    CopyTerminated(old.name, record.name);
    CopyTerminated(old.text, record.text1);
    old.field412 = 1;
    old.fields416[0] = record.parameter680;
    old.fields416[1] = record.timeStampingMode;
    old.fields416[2] = record.timeMessageKind;
    old.fields416[3] = record.flag;
    old.byte432 = record.sourceFilter;
}

CString GetSysDefName(const sSysDef* record)
{
    return record ? Vek::database::FieldText(record->name, sizeof record->name) : CString();
}

CString GetSysDefNameOr(const sSysDef* record, const char* fallback)
{
    return record ? GetSysDefName(record) : CString(fallback);
}
