// The byte buffer of raw sensor streams, sync patterns and reassembled packets, with searches and hex text.
#pragma once

#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CString.h"

// Only the copy helpers below take these; their headers (the map's above all) stay out of every decoder.
class CDWordArray;
class CMapPtrToPtr;
class CPtrArray;
class CPtrList;

// Every constructor and whole-content assignment trims the capacity, so a new buffer holds exactly its bytes.
class CByteArrayEx : public CByteArray
{
public:
    CByteArrayEx() = default;
    CByteArrayEx(const void* data, int count);
    CByteArrayEx(const CByteArray& other);
    CByteArrayEx(const CByteArrayEx& other);
    explicit CByteArrayEx(const CString& text);

    CByteArrayEx& operator=(const CByteArray& other);
    CByteArrayEx& operator=(const CByteArrayEx& other);
    BOOL operator==(const CByteArrayEx& other) const;
    BOOL operator!=(const CByteArrayEx& other) const { return !(*this == other); }

    void SetData(const void* data, int count);
    // The new size; a negative count or a null pointer appends nothing.
    int AppendData(const void* data, int count);

    // Searches give -1 for "not found" and for a start outside the buffer. Backward searches always begin
    // at the last byte; start is only validated.
    int FindByte(BYTE value, int start, bool backwards) const;
    int FindOneOf(const CByteArray& set, int start) const;
    // Forwards: the index of the LAST byte of the first match whose end lies at least minDistance past start
    // (-1: any). Backwards: the index of the FIRST byte of the last match.
    int FindBytes(const CByteArray& pattern, int start, int minDistance, bool backwards) const;

    static void Reverse(CByteArray& bytes);
    // perLine 0 (or negative): one run of "%02X"; otherwise lines of perLine bytes, each optionally preceded
    // by its offset in decimal and hex.
    void ToHexString(CString& out, int perLine, bool offsets) const;
    void FromHexString(const CString& hex);
};

void ReverseBytes(void* data, int count);
int AppendToByteArray(CByteArray& bytes, const void* data, int count);
int SetByteArray(CByteArray& bytes, const void* data, int count);
int CopyByteArray(CByteArray& destination, const CByteArray& source);
BOOL CopyDWordArray(CDWordArray& destination, const CDWordArray& source);

// Deep copies of pointer containers whose elements point to records of recordSize bytes: each copied
// element is a new[] block the caller frees with delete[]. FALSE for a record size of 0 or less.
BOOL CopyPtrList(CPtrList& destination, const CPtrList& source, int recordSize);
BOOL CopyPtrMap(CMapPtrToPtr& destination, const CMapPtrToPtr& source, int recordSize);
BOOL CopyPtrArray(CPtrArray& destination, const CPtrArray& source, int recordSize);
