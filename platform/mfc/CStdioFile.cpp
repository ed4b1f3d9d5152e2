/*
 * Puts a C stdio stream on top of the descriptor that CFile opens, and converts line ends in both
 * directions in text mode. The stream and m_hFile share one descriptor: fclose closes it, so
 * m_hFile is set to -1 before CFile cleans up. Work that goes straight to the descriptor, such as
 * getting or setting the length, flushes the stream first. Reads and writes check the access mode,
 * then clear errno so that a failure reports its own cause.
 */
#include "platform/mfc/CStdioFile.h"

#include <cerrno>
#include <string>
#include <unistd.h>

CStdioFile::CStdioFile(const char* fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

// Abort is used because Close can throw, which a destructor must not do; fclose still writes out
// buffered data, but a failure there is not reported.
CStdioFile::~CStdioFile()
{
    Abort();
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    Abort();
    if (!CFile::Open(fileName, openFlags, error))
        return FALSE;
    std::string mode;
    // For example, modeCreate with modeWrite gives "w", modeWrite alone "a" and modeReadWrite
    // alone "r+". fdopen itself does not truncate for "w".
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate))
        mode = "w";
    else if ((openFlags & modeCreate) || (openFlags & 3) == modeWrite)
        mode = "a";
    else
        mode = "r";
    if ((openFlags & 3) == modeReadWrite)
        mode += '+';
    m_pStream = fdopen(m_hFile, mode.c_str());
    if (!m_pStream)
    {
        const int osError = errno;
        CFile::Abort();
        if (error)
            *error = CFileException(CFileException::OsErrorToException(osError), osError, fileName);
        return FALSE;
    }
    return TRUE;
}

FILE* CStdioFile::Stream() const
{
    if (!m_pStream)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    return m_pStream;
}

void CStdioFile::ThrowStreamError() const
{
    const int osError = errno ? errno : EIO;
    // The error flag is sticky; left set, it would make the next read fail its ferror check even
    // if that read succeeded.
    clearerr(m_pStream);
    CFileException::ThrowOsError(osError, m_strFileName);
}

// The caller holds the stream lock, as the unlocked calls need. A "\r" not followed by "\n" is
// returned as it is, and the character after it is pushed back for the next call.
int CStdioFile::GetChar()
{
    const int c = getc_unlocked(m_pStream);
    if (c != '\r' || !IsText())
        return c;
    const int next = getc_unlocked(m_pStream);
    if (next == '\n')
        return next;
    if (next != EOF)
        ungetc(next, m_pStream);
    return c;
}

BOOL CStdioFile::ReadString(CString& line)
{
    FILE* stream = Stream();
    if ((m_openFlags & 3) == modeWrite)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    std::string text;
    errno = 0;
    flockfile(stream);
    int c;
    while ((c = GetChar()) != EOF && c != '\n')
        text += static_cast<char>(c);
    // The flag is read while locked, and the lock is released before ThrowStreamError, which would
    // otherwise leave it held.
    const bool failed = ferror(stream);
    funlockfile(stream);
    if (failed)
        ThrowStreamError();
    // A blank line ends with c == '\n' and so returns TRUE with empty text; a last line without a
    // line end is still returned.
    if (c == EOF && text.empty())
    {
        line.Empty();
        return FALSE;
    }
    line = CString(std::move(text));
    return TRUE;
}

char* CStdioFile::ReadString(char* buffer, UINT maxChars)
{
    FILE* stream = Stream();
    if ((m_openFlags & 3) == modeWrite)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    if (!buffer || maxChars == 0)
        throw CInvalidArgException();
    UINT length = 0;
    // Starting at 0 rather than EOF makes maxChars == 1 return an empty string instead of null, as
    // the loop then reads nothing.
    int c = 0;
    errno = 0;
    flockfile(stream);
    while (length + 1 < maxChars && (c = GetChar()) != EOF)
    {
        buffer[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    const bool failed = ferror(stream);
    funlockfile(stream);
    buffer[length] = '\0';
    if (failed)
        ThrowStreamError();
    return length == 0 && c == EOF ? nullptr : buffer;
}

void CStdioFile::WriteString(const char* text)
{
    if (!text)
        throw CInvalidArgException();
    Write(text, static_cast<UINT>(std::char_traits<char>::length(text)));
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    FILE* stream = Stream();
    if ((m_openFlags & 3) == modeWrite)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    errno = 0;
    UINT done = 0;
    if (IsText())
    {
        char* out = static_cast<char*>(buffer);
        flockfile(stream);
        // count limits the characters after conversion, so "a\r\n" takes three bytes from the file
        // but fills two.
        for (int c; done < count && (c = GetChar()) != EOF;)
            out[done++] = static_cast<char>(c);
        funlockfile(stream);
    }
    else
    {
        done = static_cast<UINT>(fread(buffer, 1, count, stream));
    }
    if (ferror(stream))
        ThrowStreamError();
    return done;
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    FILE* stream = Stream();
    if ((m_openFlags & 3) == modeRead)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    errno = 0;
    const char* in = static_cast<const char*>(buffer);
    bool failed = false;
    if (IsText())
    {
        flockfile(stream);
        for (UINT i = 0; i < count && !failed; ++i)
        {
            // "a\n" goes out as three bytes, while "a\r\n" is not given a second "\r".
            if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
                failed = putc_unlocked('\r', stream) == EOF;
            failed = failed || putc_unlocked(in[i], stream) == EOF;
        }
        funlockfile(stream);
    }
    else
    {
        failed = fwrite(buffer, 1, count, stream) != count;
    }
    if (failed)
        ThrowStreamError();
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    FILE* stream = Stream();
    if (from > end || fseeko(stream, offset, kWhence[from]) != 0)
        throw CFileException(CFileException::badSeek, errno ? errno : EINVAL, m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetLength() const
{
    if (fflush(Stream()) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return CFile::GetLength();
}

ULONGLONG CStdioFile::GetPosition() const
{
    const off_t position = ftello(Stream());
    if (position < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

void CStdioFile::SetLength(ULONGLONG length)
{
    // Buffered bytes must reach the file before the cut; written later, they could extend it
    // again.
    if (fflush(Stream()) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    CFile::SetLength(length);
}

void CStdioFile::Flush()
{
    if (m_pStream && fflush(m_pStream) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CStdioFile::Close()
{
    if (!m_pStream)
        return;
    // fclose gives up the descriptor even when it fails, so m_hFile is reset below to keep
    // CFile::Abort from closing a number that may already be in use again.
    const int result = fclose(m_pStream);
    const int osError = errno;
    m_pStream = nullptr;
    m_hFile = -1;
    const CString name = m_strFileName;
    CFile::Abort();
    if (result != 0)
        CFileException::ThrowOsError(osError, name);
}

void CStdioFile::Abort()
{
    if (m_pStream)
        fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = -1;
    CFile::Abort();
}
