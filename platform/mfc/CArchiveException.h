// The error of an MFC-style archive: bad data, a wrong schema or an early end of the stream.
#pragma once

#include "platform/mfc/CException.h"
#include "platform/mfc/CString.h"

class CArchiveException : public CException
{
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, const char* fileName = nullptr)
        : CException(Message(cause, fileName)), m_cause(cause), m_strFileName(fileName)
    {
    }

    int m_cause;
    CString m_strFileName;

private:
    static std::string Message(int cause, const char* fileName)
    {
        return "Archive error " + std::to_string(cause) +
               (fileName && *fileName ? std::string(": ") + fileName : "");
    }
};
