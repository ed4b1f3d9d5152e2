/*
 * Keeps file contents in a byte vector, with one position that Read and Write start from and
 * advance.
 */
#include "platform/mfc/CMemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

CMemFile::CMemFile(UINT) {}

BOOL CMemFile::Open(const char* fileName, UINT, CFileException* error)
{
    if (error)
        *error = CFileException(CFileException::genericException, EINVAL, fileName);
    return FALSE;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek can leave the position beyond the end; without this test the unsigned subtraction below
    // would wrap to a huge count.
    if (m_position >= m_data.size())
        return 0;
    const UINT got = static_cast<UINT>(std::min<ULONGLONG>(count, m_data.size() - m_position));
    std::memcpy(buffer, m_data.data() + m_position, got);
    m_position += got;
    return got;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    // A write beyond the end fills the gap with zeros: 2 bytes at position 10 of a 4-byte file
    // give 12 bytes, with 4 to 9 zero.
    if (m_position + count > m_data.size())
        m_data.resize(static_cast<size_t>(m_position + count));
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == begin     ? 0
                          : from == current ? static_cast<LONGLONG>(m_position)
                                            : static_cast<LONGLONG>(m_data.size());
    if (from > end || base + offset < 0)
        throw CFileException(CFileException::badSeek, EINVAL);
    m_position = static_cast<ULONGLONG>(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_data.resize(static_cast<size_t>(length));
    m_position = std::min(m_position, length);
}
