#include "database/header/HdrSubList.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "ipc/IpcBufferClient.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

CHdrSubList::CHdrSubList(int recordId, const CHdrList& header, int size) : CPtrList(10)
{
    Fill(recordId, header, size);
}

CHdrSubList::CHdrSubList(int recordId1, int recordId2, const CHdrList& header, int size) : CPtrList(10)
{
    Fill(recordId1, recordId2, header, size);
}

CHdrSubList::CHdrSubList(const CPtrList& other, int size) : CPtrList(10), m_recordSize(std::max(size, 0))
{
    for (POSITION at = other.GetHeadPosition(); at;)
        AddCopy(const_cast<CPtrList&>(other).GetNext(at), size, size);
}

CHdrSubList::~CHdrSubList()
{
    DeleteAll();
}

void CHdrSubList::AddCopy(const void* source, int available, int size)
{
    auto block = std::make_unique<BYTE[]>(static_cast<size_t>(std::max(size, 0)));
    std::memcpy(block.get(), source, static_cast<size_t>(std::clamp(available, 0, std::max(size, 0))));
    AddTail(block.get());
    block.release();
}

void CHdrSubList::Fill(int recordId, const CHdrList& header, int size)
{
    Fill(recordId, recordId, header, size);
}

void CHdrSubList::Fill(int recordId1, int recordId2, const CHdrList& header, int size)
{
    DeleteAll();
    m_recordSize = std::max(size, 0);
    for (POSITION at = header.GetHeadPosition(); at;)
    {
        const auto* entry = static_cast<const sHdrEntry*>(const_cast<CHdrList&>(header).GetNext(at));
        if (entry->recordId == recordId1 || entry->recordId == recordId2)
            AddCopy(entry->data, entry->size, size);
    }
}

void CHdrSubList::DeleteAll()
{
    while (!IsEmpty())
        delete[] static_cast<BYTE*>(RemoveHead());
}

int CHdrSubList::WriteToIpcBuffer(CIpcBufferClient& client, int block)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    const auto count = static_cast<uint32_t>(GetCount());
    if (buffer.record_size(index) != static_cast<uint32_t>(m_recordSize) || buffer.capacity(index) < count)
        return 0;
    int record = 0;
    for (POSITION at = GetHeadPosition(); at;)
        client.WriteRecord(block, ++record, GetItem(at));
    buffer.set_record_count(index, count);
    return 1;
}

int CHdrSubList::ReadFromIpcBuffer(CIpcBufferClient& client, int block)
{
    Vek::MultiIPCBuffer& buffer = client.GetBuffer();
    const auto index = static_cast<uint32_t>(block - 1);
    const uint32_t count = buffer.record_count(index);
    const uint32_t size = buffer.record_size(index);
    if (count > buffer.capacity(index))
        return 0;
    std::vector<std::unique_ptr<BYTE[]>> records;
    for (uint32_t i = 0; i < count; ++i)
    {
        records.push_back(std::make_unique<BYTE[]>(size));
        client.ReadRecord(block, static_cast<int>(i + 1), records.back().get());
    }
    for (auto& record : records)
        AddTail(record.release());
    m_recordSize = static_cast<int>(size);
    return 1;
}

int Vek::database::HeaderKey(int key)
{
    return key > 9999 ? key % 10000 : key;
}

namespace
{

// The first item whose ints at the offsets pass the test; items too short for the offsets never match.
template <class Match> BYTE* FirstItem(const CHdrSubList* records, size_t lastOffset, Match match)
{
    if (!records || records->GetRecordSize() < static_cast<int>(lastOffset + 4))
        return nullptr;
    const auto size = static_cast<size_t>(records->GetRecordSize());
    for (POSITION at = records->GetHeadPosition(); at;)
    {
        BYTE* item = records->GetItem(at);
        if (match(Vek::database::ByteReader(item, size)))
            return item;
    }
    return nullptr;
}

BYTE* Triple(int a, int b, int c, const CHdrSubList* records, size_t offset)
{
    c = Vek::database::HeaderKey(c);
    return FirstItem(records, offset + 8,
                     [&](const Vek::database::ByteReader& r) {
                         return r.i32(offset) == a && r.i32(offset + 4) == b &&
                                (c == -1 || r.i32(offset + 8) == c);
                     });
}
} // namespace

BYTE* FindSubRecordById(int id, const CHdrSubList* records)
{
    return FirstItem(records, 0, [&](const auto& r) { return r.i32(0) == id; });
}

BYTE* FindSubRecordByPair(int a, int b, const CHdrSubList* records)
{
    return FirstItem(records, 4, [&](const auto& r) { return r.i32(0) == a && r.i32(4) == b; });
}

BYTE* FindSubRecordByTriple(int a, int b, int c, const CHdrSubList* records)
{
    return Triple(a, b, c, records, 0);
}

BYTE* FindSubRecordByTripleAt4(int a, int b, int c, const CHdrSubList* records)
{
    return Triple(a, b, c, records, 4);
}

BYTE* FindSubRecordAt4(int value, const CHdrSubList* records)
{
    if (value <= 0)
        return nullptr;
    return FirstItem(records, 4, [&](const auto& r) { return r.i32(4) == value; });
}

BYTE* FindSubRecordAt4And8(int value, int key, const CHdrSubList* records)
{
    if (value <= 0)
        return nullptr;
    return FirstItem(records, 8, [&](const auto& r) { return r.i32(4) == value && r.i32(8) == key; });
}

BYTE* FindSubRecordAt12(int value, int key, const CHdrSubList* records)
{
    if (value <= 0)
        return nullptr;
    return FirstItem(records, 12,
                     [&](const auto& r) { return r.i32(12) == value && (key == -1 || r.i32(8) == key); });
}

BYTE* FindSubRecordInRange(int id, const CHdrSubList* records)
{
    if (id < 1 || id > 9999)
        return nullptr;
    return FindSubRecordById(id, records);
}

BYTE* FindSubRecordAt8(int value, const CHdrSubList* records)
{
    if (value == 0)
        return nullptr;
    return FirstItem(records, 8, [&](const auto& r) { return r.i32(8) == value; });
}

BYTE* FindSubRecordAt8And4(int a, int b, const CHdrSubList* records)
{
    return FirstItem(records, 8, [&](const auto& r) { return r.i32(8) == a && r.i32(4) == b; });
}
