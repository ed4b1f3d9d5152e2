// The error of a file operation: its cause, the system error number behind it and the file's name.
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CString.h"

class CFileException : public CException
{
public:
    enum
    {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    // osError is the system's errno value, -1 when none is known.
    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr);

    // The message in at most maxChars characters with its terminator; FALSE when buffer is null or maxChars
    // 0.
    BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    // Writes the message to standard error (there is no message box) and returns 1, the OK answer.
    int ReportError(UINT type = 0, UINT messageId = 0) const;

    // The cause that a system errno value stands for.
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, const char* fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

private:
    static CString MessageOf(int cause, const char* fileName);
};
