// A buffered file for reading and writing lines; in text mode "\r\n" ends a line as "\n" does.
#pragma once

#include "platform/mfc/CFile.h"

#include <cstdio>

class CStdioFile : public CFile
{
public:
    CStdioFile() = default;
    // Opens at once; a failure throws CFileException.
    CStdioFile(const char* fileName, UINT openFlags);
    ~CStdioFile() override;

    // Text mode unless typeBinary is given. Writing opens without modeCreate, or with modeNoTruncate,
    // append: every write goes to the end of the file.
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;

    // The next line without its line end; FALSE at the end of the file when nothing was left to read.
    BOOL ReadString(CString& line);
    // At most maxChars - 1 characters up to and including the line end ("\n" in text mode), zero-terminated;
    // null at the end of the file when nothing was left to read.
    char* ReadString(char* buffer, UINT maxChars);
    // In text mode every "\n" not already preceded by "\r" is written as "\r\n".
    void WriteString(const char* text);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG length) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The open stream, null when closed.
    FILE* m_pStream = nullptr;

private:
    bool IsText() const { return !(m_openFlags & typeBinary); }
    FILE* Stream() const;
    [[noreturn]] void ThrowStreamError() const;
    // The next character with "\r\n" read as "\n" in text mode; EOF at the end.
    int GetChar();
};
