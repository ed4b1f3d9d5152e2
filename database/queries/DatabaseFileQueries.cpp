#include "core/log/VLog.h"
#include "core/time/VEKTime.h"
#include "database/blockfile/ByteReader.h"
#include "database/blockfile/DatabaseBlockFile.h"
#include "database/header/HdrList.h"
#include "database/header/HisList.h"
#include "database/lists/SysDefList.h"
#include "database/queries/DatabaseQueries.h"
#include "platform/unit/Unit.h"

#include <string>

namespace
{
using Vek::database::ByteReader;

constexpr int kOldHistoryBlock = 8;
constexpr int kVersionBlock = 26;
constexpr int kHistoryBlock = 35;
constexpr int kMetaDataRecord = 233;
constexpr int kCopyHistoryAction = 2;
constexpr UINT kOpenShared = CFile::shareDenyWrite;
constexpr UINT kHistoryWriteFailed = 42820;
constexpr uint64_t kHistoryBlockSize = sizeof(sHisEntry) * CHisList::kEntries;

// Clears a set read-only attribute for the writes and sets it again on every way out.
class WritableWhileOpen
{
public:
    WritableWhileOpen(const char* path, const CFileStatus& status)
        : m_path(path), m_readOnly((status.m_attribute & CFile::readOnly) != 0)
    {
        if (m_readOnly)
            CFile::SetStatus(path, CFileStatus{});
    }
    WritableWhileOpen(const WritableWhileOpen&) = delete;
    WritableWhileOpen& operator=(const WritableWhileOpen&) = delete;
    ~WritableWhileOpen()
    {
        if (!m_readOnly)
            return;
        CFileStatus status;
        status.m_attribute = CFile::readOnly;
        try
        {
            CFile::SetStatus(m_path, status);
        }
        catch (const CFileException&)
        {
            VLog::Log(VLog::Error, "E: AppendHistoryEntry: %s could not be made read-only again", m_path);
        }
    }

private:
    const char* m_path;
    bool m_readOnly;
};

void LogOpenFailure(const char* function, const CFileException& error)
{
    char message[512] = {};
    error.GetErrorMessage(message, sizeof message);
    VLog::Log(VLog::Error, "E: %s: %s", function, message);
}

void FreeBlockAt(CFile& file, uint64_t headerPosition, const sBlockHeader& header)
{
    const sBlockHeader freed{0, header.size};
    file.Seek(static_cast<LONGLONG>(headerPosition), CFile::begin);
    file.Write(&freed, sizeof freed);
}

// Writes the history where it came from when it fits there, else frees its old block and appends it.
void StoreHistory(CFile& file, CHisList& history, int from, int32_t count)
{
    bool inPlace = false;
    uint64_t at = 0;
    if ((from == kHistoryBlock || from == kOldHistoryBlock) && SeekDatabaseBlock(file, from))
    {
        at = file.GetPosition();
        sBlockHeader header{};
        file.Read(&header, sizeof header);
        const uint64_t end = file.GetPosition() + static_cast<uint32_t>(header.size);
        SeekPastLastBlock(file);
        const bool last = end == file.GetPosition();
        inPlace = from == kHistoryBlock && (last || static_cast<uint32_t>(header.size) == kHistoryBlockSize);
        if (!inPlace)
            FreeBlockAt(file, at, header);
    }
    if (inPlace)
        file.Seek(static_cast<LONGLONG>(at), CFile::begin);
    else
    {
        SeekPastLastBlock(file);
        file.SetLength(file.GetPosition());
    }
    history.Write(file);
    history.Clear();
    if (!inPlace)
    {
        const int32_t grown = count + 1;
        file.SeekToBegin();
        file.Write(&grown, sizeof grown);
    }
}
// The upgrade of a header read sets the process's survey unit up for that file. A question about a file
// must not change the unit of the project in use, so the unit is put back as it was.
class SurveyUnitKept
{
public:
    SurveyUnitKept() : m_number(GetUnitConstant()), m_metres(GetConvToMeters()), m_name(GetUnitName()) {}
    SurveyUnitKept(const SurveyUnitKept&) = delete;
    SurveyUnitKept& operator=(const SurveyUnitKept&) = delete;
    ~SurveyUnitKept()
    {
        if (m_number != kUnitNamed && m_name == GetUnitName(m_number) &&
            m_metres == GetConvToMeters(m_number))
            SetUnit(m_number);
        else
            SetUnit(m_name.c_str(), m_metres, 1);
    }

private:
    int m_number;
    double m_metres;
    std::string m_name;
};

// Reads the file's header list (upgraded, errors not reported), asks it and empties it.
template <class Ask> auto AskHeader(CFile& file, Ask ask)
{
    const SurveyUnitKept unit;
    CHdrList header;
    header.ReadBlock(file, false, 1);
    auto answer = ask(header);
    header.DeleteAll();
    return answer;
}
} // namespace

double GetSurveyDuration(const CHdrList& header)
{
    const BYTE* record = header.GetRecord(kMetaDataRecord, 1);
    if (!record)
        return 0.0;
    const ByteReader fields(record, static_cast<size_t>(header.GetEntry(kMetaDataRecord, 1)->size));
    if (!fields.fits(56, sizeof(MjdTime)))
        return 0.0;
    const auto start = fields.get<MjdTime>(16);
    const auto end = fields.get<MjdTime>(56);
    if (start.day == 0 || end.day == 0)
        return 0.0;
    return CVEKTime(end) - CVEKTime(start);
}

CString GetDatabaseVersionText(CFile& file)
{
    return AskHeader(file, [](const CHdrList& header) { return header.GetVersionText(); });
}

int GetDatabaseBuildNumber(CFile& file)
{
    return AskHeader(file, [](const CHdrList& header) { return header.GetBuildNumber(); });
}

int32_t GetVersionBlockValue(CFile& file)
{
    sBlockHeader header{};
    int32_t value = 0;
    if (!SeekDatabaseBlock(file, kVersionBlock) || file.Read(&header, sizeof header) != sizeof header ||
        file.Read(&value, sizeof value) != sizeof value)
        return 0;
    return value;
}

CString GetDatabaseUnitName(CFile& file, const char* path)
{
    CFileException error;
    if (!file.Open(path, CFile::modeRead | kOpenShared, &error))
    {
        LogOpenFailure("GetDatabaseUnitName", error);
        return CString();
    }
    const SurveyUnitKept unit;
    CHdrList header;
    CString name;
    try
    {
        header.ReadBlock(file, false, 1);
        file.Close();
        name = header.GetSurveyUnitName();
    }
    catch (const CFileException&)
    {
        file.Abort();
    }
    header.DeleteAll();
    return name;
}

bool AppendHistoryEntry(CFile& file, const char* path, int action, int value)
{
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return false;
    const WritableWhileOpen writable(path, status);
    CFileException error;
    if (!file.Open(path, CFile::modeReadWrite | kOpenShared, &error))
    {
        LogOpenFailure("AppendHistoryEntry", error);
        return false;
    }
    VLog::Log(VLog::Debug, "S: AppendHistoryEntry: action %d of %s", action, path);
    try
    {
        const int32_t count = GetDatabaseBlockCount(file);
        CHisList history;
        const int from = history.Read(file);
        history.SetEntry(action, value, nullptr, 0);
        StoreHistory(file, history, from, count);
        file.Close();
        return true;
    }
    catch (const CFileException&)
    {
        file.Abort();
        CString format;
        format.LoadString(kHistoryWriteFailed);
        CString text;
        text.Format(format.GetString(), path);
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "%s", text.GetString());
        return false;
    }
}

int CopyDefinitions(CFile& source, CFile* destination, bool reportErrors, int postProcess, bool clearLinks)
{
    if (!destination)
        return 0;
    CHdrList header;
    CSysDefList systems;
    CHisList history;
    header.ReadBlock(source, reportErrors, postProcess);
    systems.ReadBlock(source);
    history.Read(source);
    history.Clear();
    history.SetEntry(kCopyHistoryAction, 0, nullptr, 0);

    header.WriteBlock(*destination, clearLinks);
    systems.WriteBlock(*destination);
    history.Write(*destination);

    header.DeleteAll();
    systems.DeleteAll();
    history.Clear();
    return 3;
}
