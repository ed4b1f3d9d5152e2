// What the definition lists share: owned records behind a pointer list, their comparison, their blocks in
// the project database and their blocks in the settings buffer.
#pragma once

#include "database/blockfile/DatabaseBlockFile.h"
#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CPtrList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vek::database
{
// Calls visit(T&) for every record of a list, in list order.
template <class T, class Visit> void ForEachRecord(const CPtrList& list, Visit visit)
{
    for (POSITION at = list.GetHeadPosition(); at;)
        visit(*static_cast<T*>(const_cast<CPtrList&>(list).GetNext(at)));
}

// The first record for which match(const T&) holds, or null.
template <class T, class Match> T* FindRecord(const CPtrList& list, Match match)
{
    for (POSITION at = list.GetHeadPosition(); at;)
    {
        auto* record = static_cast<T*>(const_cast<CPtrList&>(list).GetNext(at));
        if (match(*record))
            return record;
    }
    return nullptr;
}

// The n-th (1-based) record for which match holds, or null.
template <class T, class Match> T* FindNthRecord(const CPtrList& list, int n, Match match)
{
    return FindRecord<T>(list, [&](const T& record) { return match(record) && --n == 0; });
}

template <class T, class Match> int CountRecords(const CPtrList& list, Match match)
{
    int count = 0;
    ForEachRecord<T>(list, [&](const T& record) { count += match(record) ? 1 : 0; });
    return count;
}

template <class T> void DeleteRecords(CPtrList& list)
{
    while (!list.IsEmpty())
        delete static_cast<T*>(list.RemoveHead());
}

template <class T> void AppendCopy(CPtrList& list, const T& record)
{
    auto copy = std::make_unique<T>(record);
    list.AddTail(copy.get());
    copy.release();
}

template <class T> void AppendCopies(CPtrList& target, const CPtrList& source)
{
    ForEachRecord<T>(source, [&](const T& record) { AppendCopy(target, record); });
}

// 0 for equal lists, the difference of the counts, 999 for a key (a number or a pair) that has a part that is
// not positive or has no partner,
// else -1 or 1 at the first differing byte (as unsigned) of a record and its partner.
inline bool KeyIsSet(int32_t key)
{
    return key > 0;
}
inline bool KeyIsSet(std::pair<int32_t, int32_t> key)
{
    return key.first > 0 && key.second > 0;
}

template <class T, class Key> int CompareRecords(const CPtrList& mine, const CPtrList& other, Key key)
{
    if (mine.GetCount() != other.GetCount())
        return static_cast<int>(mine.GetCount() - other.GetCount());
    int result = 0;
    FindRecord<T>(mine,
                  [&](const T& record)
                  {
                      const auto k = key(record);
                      const T* partner = KeyIsSet(k)
                                             ? FindRecord<T>(other, [&](const T& r) { return key(r) == k; })
                                             : nullptr;
                      if (!partner)
                          result = 999;
                      else if (const int c = std::memcmp(&record, partner, sizeof(T)); c != 0)
                          result = c < 0 ? -1 : 1;
                      return result != 0;
                  });
    return result;
}

// Writes every record as it is after prepare(T&) into one block of the type.
template <class T, class Prepare>
bool WriteRecordsBlock(CFile& file, CPtrList& list, int type, Prepare prepare)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const uint64_t start = BeginDatabaseBlock(file);
    ForEachRecord<T>(list,
                     [&](T& record)
                     {
                         prepare(record);
                         file.Write(&record, sizeof(T));
                     });
    EndDatabaseBlock(file, start, file.GetPosition() - start, type);
    return true;
}

// One stored form of a record: its block type, its size and its conversion into T (null for T itself).
template <class T> struct RecordForm
{
    int type;
    UINT size;
    void (*convert)(const uint8_t* stored, T& record);
};

// Reads the block whose header is at the file position into new records and appends them all, each after
// finish(T&). A block of a type without a form, a payload that runs past the file or does not hold whole
// records gives false and leaves the list as it was; an empty block gives true whatever its type.
template <class T, class Finish>
bool ReadRecordsBlock(CFile& file, CPtrList& list, std::initializer_list<RecordForm<T>> forms, Finish finish)
{
    static_assert(std::is_trivially_copyable_v<T>);
    sBlockHeader header{};
    if (file.Read(&header, sizeof header) != sizeof header || PayloadEndWithinFile(file, header) == 0)
        return false;
    const auto size = static_cast<uint32_t>(header.size);
    if (size == 0)
        return true;
    const RecordForm<T>* form = nullptr;
    for (const RecordForm<T>& f : forms)
        form = f.type == header.type ? &f : form;
    if (!form || size % form->size != 0)
        return false;

    std::vector<uint8_t> payload(size);
    file.Read(payload.data(), size);
    std::vector<T> records(size / form->size);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const uint8_t* stored = payload.data() + i * form->size;
        if (form->convert)
            form->convert(stored, records[i]);
        else
            std::memcpy(&records[i], stored, sizeof(T));
        finish(records[i]);
    }
    for (const T& record : records)
        AppendCopy(list, record);
    return true;
}

// Reads the header of the block at the file position and its whole payload, whatever its type, which goes
// to type when given. False when the header is cut or the payload runs past the file's end.
bool ReadBlockPayload(CFile& file, std::vector<uint8_t>& payload, int* type = nullptr);

// Calls visit(stored) for each record of the size in a payload, in order: a zeroed buffer of the record size
// that holds the record's bytes, of which the last record may have fewer.
template <class Visit> void ForEachStoredRecord(const std::vector<uint8_t>& payload, size_t size, Visit visit)
{
    std::vector<uint8_t> stored(size);
    for (size_t at = 0; size > 0 && at < payload.size(); at += size)
    {
        std::fill(stored.begin(), stored.end(), 0);
        const size_t present = std::min(size, payload.size() - at);
        std::memcpy(stored.data(), payload.data() + at, present);
        visit(stored.data());
    }
}

// Writes the records as records 1..n of the 1-based block and sets its count. False, with nothing written,
// when the block's records are not of the size of T or it has no room for them all.
template <class T, class Prepare>
bool WriteRecordsToIpc(CIpcBufferClient& client, int block, CPtrList& list, Prepare prepare)
{
    MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    const auto count = static_cast<uint32_t>(list.GetCount());
    if (buffer.record_size(index) != sizeof(T) || buffer.capacity(index) < count)
        return false;
    int record = 0;
    ForEachRecord<T>(list,
                     [&](T& r)
                     {
                         prepare(r);
                         client.WriteRecord(block, ++record, &r);
                     });
    buffer.set_record_count(index, count);
    return true;
}

// Appends the block's valid records. False, with the list as it was, when the block's records are not of
// the size of T or its count exceeds its capacity.
template <class T> bool ReadRecordsFromIpc(CIpcBufferClient& client, int block, CPtrList& list)
{
    MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    const uint32_t count = buffer.record_count(index);
    if (buffer.record_size(index) != sizeof(T) || count > buffer.capacity(index))
        return false;
    std::vector<T> records(count);
    for (uint32_t i = 0; i < count; ++i)
        client.ReadRecord(block, static_cast<int>(i + 1), &records[i]);
    for (const T& record : records)
        AppendCopy(list, record);
    return true;
}

// "%s" of a fixed-width text field that may lack its terminating zero.
CString FieldText(const char* field, size_t width);
// Copies at most maxChars characters of a text of the given width and terminates it.
void CopyFieldText(char* destination, const char* source, size_t sourceWidth, size_t maxChars);
} // namespace Vek::database
