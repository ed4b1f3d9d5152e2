// A buffered binary stream over a CFile in the MFC archive format: little-endian scalars and counted texts.
#pragma once

#include "platform/mfc/CArchiveException.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

#include <bit>
#include <cstdint>
#include <vector>

class CArchive
{
public:
    enum Mode : UINT
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
    };

    // The file stays the caller's; the archive only reads or writes through it.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    // A storing archive that was not closed writes its buffer out (unless bNoFlushOnDelete), ignoring errors.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_file; }

    // The bytes read, fewer than count only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Writes the buffer to the file (storing) or returns unread buffered bytes to the file (loading).
    void Flush();
    void Close();
    // Detaches from the file without writing anything.
    void Abort();

    CArchive& operator<<(uint8_t value) { return Put(value); }
    CArchive& operator<<(char value) { return Put(value); }
    CArchive& operator<<(int8_t value) { return Put(value); }
    CArchive& operator<<(uint16_t value) { return Put(value); }
    CArchive& operator<<(int16_t value) { return Put(value); }
    CArchive& operator<<(uint32_t value) { return Put(value); }
    CArchive& operator<<(int32_t value) { return Put(value); }
    CArchive& operator<<(uint64_t value) { return Put(value); }
    CArchive& operator<<(int64_t value) { return Put(value); }
    CArchive& operator<<(float value) { return Put(value); }
    CArchive& operator<<(double value) { return Put(value); }
    // A length below 255 in one byte; else 255 and a 16-bit length below 65534; else 255, 65535 and a
    // 32-bit length; then the characters without terminator.
    CArchive& operator<<(const CString& text);

    // A read past the end of the file throws CArchiveException with endOfFile.
    CArchive& operator>>(uint8_t& value) { return Get(value); }
    CArchive& operator>>(char& value) { return Get(value); }
    CArchive& operator>>(int8_t& value) { return Get(value); }
    CArchive& operator>>(uint16_t& value) { return Get(value); }
    CArchive& operator>>(int16_t& value) { return Get(value); }
    CArchive& operator>>(uint32_t& value) { return Get(value); }
    CArchive& operator>>(int32_t& value) { return Get(value); }
    CArchive& operator>>(uint64_t& value) { return Get(value); }
    CArchive& operator>>(int64_t& value) { return Get(value); }
    CArchive& operator>>(float& value) { return Get(value); }
    CArchive& operator>>(double& value) { return Get(value); }
    // The form written by operator<<; a 16-bit length of 65534 (the wide-text form) throws badIndex.
    CArchive& operator>>(CString& text);

    // Element counts in MFC's form: 16 bits below 0xFFFF, else 0xFFFF and 32 bits below 0xFFFFFFFF, else
    // 0xFFFFFFFF and 64 bits.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();
    // Reads exactly count bytes; an early end throws CArchiveException with endOfFile.
    void ReadExactly(void* buffer, UINT count);

    // The path of the file, for the texts of exceptions.
    CString m_strFileName;

private:
    template <class T> CArchive& Put(T value)
    {
        static_assert(std::endian::native == std::endian::little);
        Write(&value, sizeof value);
        return *this;
    }
    template <class T> CArchive& Get(T& value)
    {
        ReadExactly(&value, sizeof value);
        return *this;
    }
    void Check(bool loading) const;

    CFile* m_file;
    UINT m_mode;
    std::vector<char> m_buffer;
    size_t m_cur = 0;
    size_t m_lim = 0;
};
