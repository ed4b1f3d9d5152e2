// Keeps the project information file in step with the settings: its texts are UTF-8, the settings' ANSI.
#include "driverfw/project/CProjectSettings.h"
#include "driverfw/project/ProjectInfoFile.h"
#include "driverfw/settings/MultiByteConversion.h"

#include <stdexcept>

using Vek::project::ProjectSettingsData;

namespace
{
// A text that is not valid UTF-8 is not taken.
template <class Apply> void Take(const std::optional<std::string>& value, Apply apply)
{
    if (!value)
        return;
    try
    {
        apply(Utf8ToMultiByte(*value));
    }
    catch (const std::range_error&)
    {
    }
}
} // namespace

bool CProjectSettings::ReadProjectInfo(const CString& path)
{
    std::unique_lock lock(m_dataLock);
    return ReadProjectInfoInto(path, m_data);
}

bool CProjectSettings::WriteProjectInfo(const CString& path)
{
    return WriteProjectInfoFrom(path, GetSettings());
}

bool CProjectSettings::ReadProjectInfoInto(const CString& path, ProjectSettingsData& data) const
{
    const auto file = ProjectInfoFile::open(std::string(path));
    if (!file->exists() || file->failed())
        return false;
    Take(file->get_user(), [&](const CString& text) { data.user = text; });
    Take(file->get_survey_type(), [&](const CString& text)
         { Vek::project::SetFixedText(data.record.surveyType, sizeof data.record.surveyType, text); });
    Take(file->get_description(), [&](const CString& text)
         { Vek::project::SetFixedText(data.record.description, sizeof data.record.description, text); });
    Take(file->get_crs_wkt(), [&](const CString& text) { data.crsText = text; });
    Take(file->get_job_number(), [&](const CString& text) { data.jobNumber = text; });
    return true;
}

bool CProjectSettings::WriteProjectInfoFrom(const CString& path, const ProjectSettingsData& data) const
{
    const auto file = ProjectInfoFile::open(std::string(path));
    const auto& record = data.record;
    file->set_description(
        MultiByteToUtf8(Vek::project::FixedText(record.description, sizeof record.description)));
    file->set_user(MultiByteToUtf8(data.user));
    file->set_survey_type(
        MultiByteToUtf8(Vek::project::FixedText(record.surveyType, sizeof record.surveyType)));
    file->set_crs_wkt(MultiByteToUtf8(data.crsText));
    file->set_job_number(MultiByteToUtf8(data.jobNumber));
    return file->save();
}
