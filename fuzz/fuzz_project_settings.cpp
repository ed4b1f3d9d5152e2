// Fuzz target of the project settings file reader.
#include "driverfw/project/CProjectSettings.h"
#include "fuzz/FuzzEntry.h"
#include "platform/mfc/CMemFile.h"

#include <cstddef>
#include <cstdint>

// Copies the input into a memory file and rewinds it, so the archive loads from the first byte; a
// CArchiveException counts as an ordinary rejection, other exceptions escape.
VEK_FUZZ_ENTRY(project_settings)(const uint8_t* data, size_t size)
{
    CMemFile file;
    file.Write(data, static_cast<UINT>(size));
    file.SeekToBegin();
    CArchive archive(&file, CArchive::load);
    Vek::project::ProjectSettingsData settings;
    try
    {
        CProjectSettings::SerializeSettings(archive, settings);
    }
    catch (const CArchiveException&)
    {
    }
    return 0;
}
