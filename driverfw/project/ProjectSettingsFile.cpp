// The project settings file: an MFC archive of versions 8 to 11, written as version 11.
#include "driverfw/project/CProjectSettings.h"

#include <climits>

using Vek::project::ProjectSettingsData;

namespace
{
constexpr uint8_t kOldestVersion = 8;
constexpr uint8_t kCurrentVersion = 11;

struct Accepted
{
    int32_t low;
    int32_t high;
};
// Record values A to N; K takes any value.
constexpr Accepted kAccepted[] = {
    {0, 1}, {0, 1},    {0, 1}, {0, 3}, {-1, 14}, {0, 3}, {0, 1}, {0, 1}, {0, 3}, {0, 12}, {INT_MIN, INT_MAX},
    {0, 2}, {-12, 14}, {0, 1},
};

void Bytes(CArchive& archive, void* buffer, UINT count)
{
    if (archive.IsStoring())
        archive.Write(buffer, count);
    else if (archive.Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, archive.m_strFileName);
}

template <class T> void Value(CArchive& archive, T& value)
{
    if (archive.IsStoring())
        archive << value;
    else
        archive >> value;
}

void RangeTable(CArchive& archive, Vek::project::RangeEntry (&ranges)[Vek::project::kRangeEntries])
{
    for (auto& entry : ranges)
    {
        Value(archive, entry.value);
        Value(archive, entry.padding1);
        Value(archive, entry.low);
        Value(archive, entry.high);
        Bytes(archive, entry.text, sizeof entry.text);
        Value(archive, entry.padding2);
    }
}
} // namespace

void CProjectSettings::SerializeSettings(CArchive& archive, ProjectSettingsData& data)
{
    uint8_t version = kCurrentVersion;
    Value(archive, version);
    if (archive.IsLoading())
    {
        data.loadStatus = version == kCurrentVersion ? 1 : 2;
        if (version < kOldestVersion || version > kCurrentVersion)
            throw CArchiveException(CArchiveException::badSchema, "File " + archive.m_strFileName);
    }

    CString reserved;
    Value(archive, data.projectRoot);
    Value(archive, data.secondRoot);
    Value(archive, reserved);
    Value(archive, data.geodeticDatabaseFileName);
    Value(archive, data.folderMask);
    Value(archive, data.user);
    auto& record = data.record;
    for (int value = Vek::project::kValueA; value <= Vek::project::kValueN; ++value)
        Value(archive, record.values[value]);
    for (int text : {0, 2, 1})
        Bytes(archive, record.texts[text], sizeof record.texts[text]);
    RangeTable(archive, record.ranges);
    Bytes(archive, record.surveyType, sizeof record.surveyType);
    Bytes(archive, record.description, sizeof record.description);
    if (version >= 9)
        Value(archive, record.values[Vek::project::kValueO]);
    if (version >= 10)
        Bytes(archive, data.projectId.data(), static_cast<UINT>(data.projectId.size()));
    if (version >= 11)
        Value(archive, data.jobNumber);

    if (archive.IsLoading())
    {
        for (int value = Vek::project::kValueA; value <= Vek::project::kValueN; ++value)
        {
            if (record.values[value] < kAccepted[value].low || record.values[value] > kAccepted[value].high)
                throw CArchiveException(CArchiveException::badIndex, archive.m_strFileName);
        }
    }
}
