/*
 * Turns a file error, given as a cause or as a system errno value, into an exception with readable
 * text. ThrowOsError maps the errno value to a cause, and the constructor hands the text for that
 * cause and file name to the base class. GetErrorMessage and ReportError build the text again from
 * the stored cause and name, so all of them depend on MessageOf.
 */
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// One text per cause, in cause order; %s is the file name.
constexpr const char* kMessages[] = {
    "No error occurred while accessing %s.",
    "An unexpected error occurred while accessing %s.",
    "The file %s could not be found.",
    "The path %s is not valid.",
    "The file %s could not be opened: too many files are open.",
    "Access to %s was denied.",
    "The file handle of %s is not valid.",
    "The folder %s could not be removed: it is the current folder.",
    "%s could not be created: the folder is full.",
    "A seek on %s failed.",
    "A hardware input/output error occurred while accessing %s.",
    "A sharing violation occurred while accessing %s.",
    "A locking violation occurred while accessing %s.",
    "The disk is full while accessing %s.",
    "An attempt was made to access %s past its end.",
};
} // namespace

CFileException::CFileException(int cause, LONG osError, const char* fileName)
    : CException(MessageOf(cause, fileName).str()), m_cause(cause), m_lOsError(osError),
      m_strFileName(fileName)
{
}

CString CFileException::MessageOf(int cause, const char* fileName)
{
    // The cause is the index into kMessages, so none (0) to endOfFile (14) must match its 15 texts
    // one for one; a cause outside that range gets the text of genericException.
    const char* format = cause >= none && cause <= endOfFile ? kMessages[cause] : kMessages[genericException];
    CString text;
    text.Format(format, fileName && *fileName ? fileName : "an unnamed file");
    return text;
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const
{
    // Set before the buffer is checked, so the caller gets its 0 even when the result is FALSE.
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    const CString text = MessageOf(m_cause, m_strFileName);
    // One place is kept for the terminator: with maxChars 10 at most 9 characters are copied, and
    // with 1 the buffer gets an empty text and the result is still TRUE.
    const size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxChars - 1);
    std::memcpy(buffer, text.GetString(), length);
    buffer[length] = '\0';
    return TRUE;
}

int CFileException::ReportError(UINT, UINT) const
{
    std::fprintf(stderr, "%s\n", MessageOf(m_cause, m_strFileName).GetString());
    return 1;
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so a refused non-blocking lock is also
    // reported as a sharing violation.
    case EAGAIN:
    case EBUSY:
        return sharingViolation;
    case ENOLCK:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    // An osError of -1, meaning that none is known, also ends here.
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, const char* fileName)
{
    throw CFileException(OsErrorToException(osError), osError, fileName);
}
