// A CFile whose contents live in memory, for building or reading file images without touching the disk.
#pragma once

#include "platform/mfc/CFile.h"

#include <vector>

class CMemFile : public CFile
{
public:
    // growBytes is accepted for the callers that pass it; the store grows as a vector does.
    explicit CMemFile(UINT growBytes = 1024);

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG length) override;
    ULONGLONG GetPosition() const override { return m_position; }
    void Flush() override {}
    // The contents stay readable after Close; only the position returns to the start.
    void Close() override { m_position = 0; }
    void Abort() override { m_position = 0; }

    const BYTE* GetData() const { return m_data.data(); }

private:
    std::vector<BYTE> m_data;
    ULONGLONG m_position = 0;
};
