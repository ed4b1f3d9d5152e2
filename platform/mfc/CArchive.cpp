/*
 * Moves bytes between callers and a CFile through one buffer, in either the loading or the storing
 * direction, fixed at construction. When loading, the bytes from m_cur to m_lim are read but not
 * yet handed out; when storing, m_cur counts the bytes waiting to be written and m_lim stays
 * unused. Scalars, counts and texts all pass through Read and Write, which call Check first. Close
 * or Abort detaches the file, after which Check refuses further reads and writes.
 */
#include "platform/mfc/CArchive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_file(file), m_mode(mode), m_buffer(static_cast<size_t>(std::max(bufferSize, 128)))
{
    if (!file)
        throw CInvalidArgException();
    m_strFileName = file->GetFilePath();
}

CArchive::~CArchive()
{
    // After Close or Abort m_file is null, so nothing is written twice.
    if (m_file && IsStoring() && !(m_mode & bNoFlushOnDelete))
    {
        try
        {
            Flush();
        }
        catch (const CException&)
        {
        }
    }
}

void CArchive::Check(bool loading) const
{
    if (!m_file)
        throw CArchiveException(CArchiveException::genericException, m_strFileName);
    // The cause names what the archive can do: reading from a storing archive reports writeOnly,
    // writing to a loading one readOnly.
    if (loading != static_cast<bool>(IsLoading()))
        throw CArchiveException(loading ? CArchiveException::writeOnly : CArchiveException::readOnly,
                                m_strFileName);
}

UINT CArchive::Read(void* buffer, UINT count)
{
    Check(true);
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        // With 96 bytes left in a 4096-byte buffer, a read of 10000 first takes those 96; the
        // remaining 9904 then bypass the buffer.
        if (m_cur == m_lim)
        {
            // Large reads go straight to the file once the buffer is used up.
            if (count - done >= m_buffer.size())
                return done + m_file->Read(out + done, count - done);
            m_cur = 0;
            m_lim = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_lim == 0)
                break;
        }
        const size_t take = std::min<size_t>(count - done, m_lim - m_cur);
        std::memcpy(out + done, m_buffer.data() + m_cur, take);
        m_cur += take;
        done += static_cast<UINT>(take);
    }
    return done;
}

void CArchive::ReadExactly(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 0xFFFF marks the longer form, so a count of exactly 65535 already needs it: FF FF, then FF
    // FF 00 00.
    if (count < 0xFFFF)
    {
        *this << static_cast<uint16_t>(count);
        return;
    }
    *this << static_cast<uint16_t>(0xFFFF);
    if (count < 0xFFFFFFFFu)
    {
        *this << static_cast<uint32_t>(count);
        return;
    }
    *this << static_cast<uint32_t>(0xFFFFFFFFu) << static_cast<uint64_t>(count);
}

DWORD_PTR CArchive::ReadCount()
{
    uint16_t shortCount = 0;
    *this >> shortCount;
    if (shortCount != 0xFFFF)
        return shortCount;
    uint32_t count = 0;
    *this >> count;
    if (count != 0xFFFFFFFFu)
        return count;
    uint64_t longCount = 0;
    *this >> longCount;
    return static_cast<DWORD_PTR>(longCount);
}

void CArchive::Write(const void* buffer, UINT count)
{
    Check(false);
    if (count > m_buffer.size() - m_cur)
    {
        // The buffered bytes must go out first, or a large block written directly would land ahead
        // of them in the file.
        Flush();
        if (count >= m_buffer.size())
        {
            m_file->Write(buffer, count);
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_cur, buffer, count);
    m_cur += count;
}

void CArchive::Flush()
{
    if (!m_file)
        return;
    if (IsStoring())
    {
        // Cleared before the write, so that if it throws, the destructor does not write the same
        // bytes again.
        const size_t pending = std::exchange(m_cur, 0);
        if (pending)
            m_file->Write(m_buffer.data(), static_cast<UINT>(pending));
    }
    else if (m_cur != m_lim)
    {
        // The file is ahead of the reader by the unread bytes. After 100 bytes used of 4096
        // buffered, it seeks back 3996, to where the reader stopped.
        const LONGLONG unread = static_cast<LONGLONG>(m_lim - m_cur);
        m_cur = m_lim = 0;
        m_file->Seek(-unread, CFile::current);
    }
}

void CArchive::Close()
{
    Flush();
    m_file = nullptr;
}

void CArchive::Abort()
{
    m_file = nullptr;
    m_cur = m_lim = 0;
}

CArchive& CArchive::operator<<(const CString& text)
{
    // A text of 300 characters starts with FF 2C 01. One of 65534 takes the 32-bit form, because
    // the reader refuses 0xFFFE as a 16-bit length.
    const auto length = static_cast<uint32_t>(text.GetLength());
    if (length < 255)
    {
        *this << static_cast<uint8_t>(length);
    }
    else if (length < 0xFFFE)
    {
        *this << static_cast<uint8_t>(255) << static_cast<uint16_t>(length);
    }
    else
    {
        *this << static_cast<uint8_t>(255) << static_cast<uint16_t>(0xFFFF) << length;
    }
    Write(text.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& text)
{
    uint8_t shortLength = 0;
    *this >> shortLength;
    uint32_t length = shortLength;
    if (shortLength == 255)
    {
        uint16_t middleLength = 0;
        *this >> middleLength;
        length = middleLength;
        if (middleLength == 0xFFFE)
            throw CArchiveException(CArchiveException::badIndex, m_strFileName);
        if (middleLength == 0xFFFF)
            *this >> length;
    }
    // Read in pieces, so that a damaged length cannot ask for more memory than the file holds.
    std::string value;
    constexpr uint32_t kPiece = 65536;
    while (value.size() < length)
    {
        const size_t old = value.size();
        // A length of 100000 is read as 65536 and then 34464 bytes; a file that ends early throws
        // after at most one piece too many was allocated.
        const uint32_t piece = std::min<uint32_t>(kPiece, length - static_cast<uint32_t>(old));
        value.resize(old + piece);
        ReadExactly(value.data() + old, piece);
    }
    // Assigned only when everything was read, so a failed read leaves the caller's text as it was.
    text = CString(std::move(value));
    return *this;
}
