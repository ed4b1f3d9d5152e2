#include "driverfw/heave/CHeaveLogger.h"

#include "core/files/PathTexts.h"
#include "core/text/FormatString.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "platform/win32/Registry.h"

namespace
{
constexpr int kDriversProduct = 2;
constexpr int kDriversComponent = 3;
constexpr char kHeader[] = "DD-MM-YY, UTC, (REAL-TRUE), TRUE HEAVE, RMS, REAL HEAVE, RMS\r\n";

// Reads a switch, creating it with its default when it is missing.
int ReadSwitch(CVEKRegistry& provider, const char* name, int32_t defaultValue)
{
    int32_t value = defaultValue;
    if (!provider.ReadInt(name, value))
    {
        value = defaultValue;
        provider.WriteInt(name, defaultValue);
    }
    return value;
}
} // namespace

CHeaveLogger::CHeaveLogger(CString& registryName, bool defaultLogging)
{
    CloseFiles();
    m_registryName = registryName;
    m_defaultLogging = defaultLogging;
    ReadSettings();
}

CHeaveLogger::~CHeaveLogger()
{
    CloseFiles();
}

void CHeaveLogger::Place(const CString& folder, const char* nameFormat, const CString& systemName)
{
    m_strFolder = folder;
    CString name;
    name.Format(nameFormat, static_cast<const char*>(systemName));
    m_strFileName = ToValidFileName(name, true, ' ');
}

void CHeaveLogger::ReadSettings()
{
    CVEKRegistry provider(m_registryName, kDriversProduct, kDriversComponent, HKEY_CURRENT_USER, false);
    const int logAlways = ReadSwitch(provider, "LogAlways", m_defaultLogging ? 1 : 0);
    const int append = ReadSwitch(provider, "Append", 1);
    const int ascii = ReadSwitch(provider, "Ascii", 1);
    const int binary = ReadSwitch(provider, "Binary", 1);
    m_options = (append ? kAppend : 0) | (ascii ? kText : 0) | (binary ? kBinary : 0);
    m_nActive = logAlways ? 1 : 0;
}

bool CHeaveLogger::IsAppendMode() const
{
    return (m_options & kAppend) != 0;
}

void CHeaveLogger::CloseFiles()
{
    m_textFile.Abort();
    m_binaryFile.Abort();
    m_textOpen = false;
    m_binaryOpen = false;
    m_defaultLogging = false;
    m_nActive = 1;
    m_options = kAppend | kText | kBinary;
    m_registryName.Empty();
    m_strFileName.Empty();
    m_strFolder.Empty();
}

bool CHeaveLogger::OpenFile(CFile& file, const CString& path)
{
    // Appending writers share the file, so that a second driver on the same day loses none of its lines;
    // a writer that starts the file afresh keeps others out while it holds it.
    const UINT flags =
        IsAppendMode() ? CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone
                       : CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite;
    return file.Open(path, flags);
}

void CHeaveLogger::Append(CFile& file, const void* data, UINT size, bool onlyWhenEmpty)
{
    file.LockAppends();
    try
    {
        if (!onlyWhenEmpty || file.SeekToEnd() == 0)
        {
            file.SeekToEnd();
            file.Write(data, size);
        }
    }
    catch (const CFileException&)
    {
        file.UnlockAppends();
        throw;
    }
    file.UnlockAppends();
}

bool CHeaveLogger::EnsureFilesOpen()
{
    if (m_textOpen || m_binaryOpen)
        return true;
    // An empty folder or stem would put the files at the root of the file system.
    if (m_nActive != 1 || m_strFolder.IsEmpty() || m_strFileName.IsEmpty())
        return false;
    const CString path(FormatString("%s/%s (%s)", m_strFolder.GetString(),
                                    ToValidFileName(m_strFileName, true, ' ').GetString(),
                                    FormatTime(CurrentUtcTime(), "%d-%b-%Y").GetString()));
    try
    {
        if (m_options & kText)
        {
            m_textOpen = OpenFile(m_textFile, path + ".txt");
            if (m_textOpen)
                Append(m_textFile, kHeader, sizeof kHeader - 1, true);
        }
        if (m_options & kBinary)
            m_binaryOpen = OpenFile(m_binaryFile, path + ".bin");
    }
    catch (const CFileException&)
    {
    }
    return m_textOpen || m_binaryOpen;
}

void CHeaveLogger::WriteRecord(const HeaveRecord* record, CByteArray& raw, int size)
{
    if (!EnsureFilesOpen())
        return;
    try
    {
        if ((m_options & kBinary) && m_binaryOpen && size > 0 && size <= raw.GetSize())
            Append(m_binaryFile, raw.GetData(), static_cast<UINT>(size));
        if ((m_options & kText) && m_textOpen && record)
        {
            const std::string line = FormatString(
                "%s,%s,%.4lf,%.4lf,%.4lf,%.4lf,%.4lf\r\n", FormatTime(record->time, "%d-%m-%y").GetString(),
                TimeOfDayText(record->time, 3, ':').GetString(), record->realHeave - record->trueHeave,
                record->trueHeave, record->trueHeaveRms, record->realHeave, record->realHeaveRms);
            Append(m_textFile, line.data(), static_cast<UINT>(line.size()));
        }
    }
    catch (const CFileException&)
    {
    }
}
