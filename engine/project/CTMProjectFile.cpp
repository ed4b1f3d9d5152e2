/*
 * Ties one TM engine context to one project file. The constructor reads an existing file, copies a
 * template or creates a new project, and FinishOpen then sets up the state that the other methods
 * rely on. Results of engine calls are left in m_nStatus, where the next call overwrites them, so
 * read it at once. The path, the lock status and m_strHeldPath together decide whether SaveProject
 * may write, and failures to open, save or compress are reported through Show.
 */
#include "engine/project/CTMProjectFile.h"

#include "engine/api/tm.h"
#include "engine/file/project_file.h"
#include "engine/lock/project_lock.h"
#include "engine/project/CTMNotifier.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

IMPLEMENT_DYNAMIC(CTMProjectFile, CObject)

namespace
{
const char* const kTemplateName = "Template.pro";
const char* const kLockedForRead = "Locked for Read";
const char* const kNoContext = "Could not create a context handle to open a TM project file";
const char* const kOpenFailed = "Could not open project file %s\n\nLock Status: %s\n\n(Check also maximum "
                                "objects setting, if status (%d) is "
                                "not zero)";
const char* const kWriteFailed = "Could not write project file %s\nLock Status: %s";
const char* const kCompressFailed = "Could not compress current project";
const char* const kPathTooLong = "Project path longer than 255 characters: %s";

constexpr int kUnitCodeMetres = 77;
constexpr int kUnitCodeOther = 69;

bool Exists(const char* path)
{
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Only the extension is compared without case: the path itself names a file on a case-sensitive system.
bool HasExtension(const CString& path, const char* extension)
{
    const int length = static_cast<int>(std::strlen(extension));
    return path.GetLength() >= length && path.Right(length).CompareNoCase(extension) == 0;
}

float VersionOf(int v)
{
    // The last two digits are the decimals: 570 becomes 0.70 + 5 = 5.70.
    return static_cast<float>(v % 100) / 100.0f + static_cast<float>(v / 100);
}

// The twelve unit settings as the engine keeps them.
struct UnitSettings
{
    // Read and Write pass all twelve values at once. To change one, read first, as WriteUnitFactor
    // does, or these defaults overwrite the rest.
    double factor = 1.0;
    double value2 = 0.0;
    double value3 = 0.0;
    int code = 0;
    int value5 = 0;
    int value6 = 0;
    char texts[6][TM_UNIT_TEXT_SIZE] = {};

    int Read(int context)
    {
        return TM_GetUnitSettings(context, &factor, &value2, &value3, &code, &value5, &value6, texts[0],
                                  texts[1], texts[2], texts[3], texts[4], texts[5]);
    }
    int Write(int context) const
    {
        return TM_SetUnitSettings(context, factor, value2, value3, code, value5, value6, texts[0], texts[1],
                                  texts[2], texts[3], texts[4], texts[5]);
    }
};
} // namespace

CTMProjectFile::CTMProjectFile(const char* pszProjectFile, BOOL bLoadAttribDefs, BOOL bShowMessages,
                               BOOL bCreateSurveyLinesLayer)
{
    m_nStatus = TM_ContextCreate(&m_hContext);
    int objects = 0, points = 0, block = 0;
    TM_GetMaxObjects(m_hContext, &objects, &points, &block);
    TM_SetMaxObjects(m_hContext, 0, 9999999, 9999999, 500);
    if (m_nStatus != TM_OK)
    {
        m_strMessage = kNoContext;
        Show(CTMNotifier::Error, bShowMessages);
        return;
    }

    // Null and names under four characters, such as "a.p", fall back to the template's name. The
    // null test must come first, as strlen may not be given null.
    const CString path = pszProjectFile && std::strlen(pszProjectFile) >= 4 ? pszProjectFile : kTemplateName;
    if (!SetProjectPath(path))
    {
        m_nStatus = TM_ERR_ARGUMENT;
        m_strMessage.Format(kPathTooLong, path.GetString());
        Show(CTMNotifier::Error, bShowMessages);
        return;
    }

    // Set only for a project made from nothing. A copied template keeps its own unit factor and
    // gets no survey lines layer from FinishOpen.
    BOOL bCreated = FALSE;
    if (Exists(m_szProjectFile))
        OpenExisting(bShowMessages);
    else
    {
        const CString strTemplate = GetProjectPath(TRUE) + kTemplateName;
        std::error_code error;
        if (!Exists(strTemplate))
        {
            m_nStatus = TM_NewProject(m_hContext, m_szProjectFile, &m_nLockStatus);
            bCreated = TRUE;
        }
        else if (std::filesystem::copy_file(strTemplate.GetString(), m_szProjectFile, error))
            ReadProject();
        else
            m_nStatus = TM_ERR_FILE;
    }
    // After a failed open none of the set-up runs; the object exists, and m_nStatus holds the
    // reason. A project that was read but is locked elsewhere does get here.
    if (m_nStatus == TM_OK)
        FinishOpen(bCreated, bLoadAttribDefs, bCreateSurveyLinesLayer);
}

CTMProjectFile::~CTMProjectFile()
{
    // The project is closed first, because the call needs the context that the next line destroys.
    TM_CloseProject(m_hContext);
    TM_ContextDestroy(m_hContext);
}

void CTMProjectFile::OpenExisting(BOOL bShowMessages)
{
    // Emptied so that any text found after the import attempts is known to come from them.
    m_strMessage.Empty();
    // ReadProject runs only when neither drawing import takes the file.
    if (!OpenDwgOrDxf() && !OpenDgn())
        ReadProject();
    // A project can be read with status TM_OK and still be reported here, when its lock is neither
    // absent nor local.
    if (m_nStatus != TM_OK || (m_nLockStatus != TM_LOCK_NONE && m_nLockStatus != TM_LOCK_LOCAL))
    {
        // The cause a drawing's import gave (a missing module, a damaged file) follows the open's text.
        const CString cause = m_strMessage;
        m_strMessage.Format(kOpenFailed, m_szProjectFile, GetLockStatusText().GetString(), m_nStatus);
        if (!cause.IsEmpty())
            m_strMessage += "\n" + cause;
        Show(CTMNotifier::Error, bShowMessages);
    }
}

void CTMProjectFile::ReadProject()
{
    // The result is not needed: the read is tried either way, and its lock status shows who holds
    // the project.
    ReleaseReadLock();
    m_nStatus = TM_ReadProject(m_hContext, m_szProjectFile, &m_nLockStatus);
    const bool heldElsewhere = m_nLockStatus == TM_LOCK_OTHER || m_nLockStatus == TM_LOCK_READING ||
                               m_nLockStatus == TM_LOCK_WRITING;
    // Remembers which file is held elsewhere, so that SaveProject can refuse this path yet allow
    // saving under another.
    if (m_nStatus == TM_OK && heldElsewhere)
        m_strHeldPath = Vek::engine::project_lock::key_of(m_szProjectFile).c_str();
}

void CTMProjectFile::FinishOpen(BOOL bCreated, BOOL bLoadAttribDefs, BOOL bCreateSurveyLinesLayer)
{
    RegisterGraphicCallbacks();
    m_view = {};
    LoadAttributeDefinitions(bLoadAttribDefs);
    m_nView = 0;
    m_nNewLayerColour = m_nNewLayerColour2 = 14;
    if (bCreated)
    {
        if (bCreateSurveyLinesLayer)
            SetSurveyLinesLayerCurrent();
        WriteUnitFactor(1.0);
    }
    int nLayers = 0;
    m_nStatus = TM_NumLayers(m_hContext, &nLayers);
    // Layer 1 when there are at least two, otherwise 0: five layers give min(4, 1) = 1, one gives
    // 0, and none gives -1, which max raises to 0.
    m_nCurrentLayer = std::max(0, std::min(nLayers - 1, 1));
    m_setDtmLayers.clear();
    m_setNoDtmLayers.clear();
    // Kept across the two checks below, so that the open ends with the status of TM_NumLayers and
    // not with one they leave behind.
    const int status = m_nStatus;
    AllRadiiFromRadiusPoints();
    CheckSetsAndPoints(FALSE, nullptr);
    m_nStatus = status;
    // Follows the steps that may alter the project, so that opening alone does not make it count
    // as changed.
    TM_SetDirtyFlag(m_hContext, 0);
    m_bUndoAvailable = FALSE;
}

bool CTMProjectFile::Show(int nKind, BOOL bShowMessages)
{
    // With messages off nothing is asked and the answer is true, so a question then counts as
    // agreed, unlike with the logging notifier, which answers Cancel.
    return !bShowMessages ||
           CTMNotifier::Default().Notify(static_cast<CTMNotifier::eKind>(nKind), m_strMessage);
}

// TRUE means that no read note stands in the way, FALSE that one remains or could not be examined;
// SaveProject gives up on FALSE.
BOOL CTMProjectFile::ReleaseReadLock()
{
    const std::string path = m_szProjectFile;
    if (path.find('.') == std::string::npos)
        return TRUE;
    // Beside the project itself when the path is a link to it.
    const std::string lockFile = Vek::engine::project_lock::lock_file(Vek::engine::link_target(path));
    if (!Exists(lockFile.c_str()))
        return TRUE;
    std::ifstream file(lockFile);
    if (!file)
        return FALSE;
    // The note's state is on its second line; the first is read and dropped. In a file with a
    // single line the state becomes empty, matches nothing, and the file stays.
    std::string line;
    std::getline(file, line);
    if (!std::getline(file, line))
        line.clear();
    // Reaching the end of the file does not set bad(); only a real read error does.
    if (file.bad())
        return FALSE;
    // Closed before the removal below, since Windows does not normally delete a file that is still
    // open.
    file.close();
    // Another live process's note stays: deleting it would let this context write over that one's work.
    if (line != kLockedForRead || Vek::engine::project_lock::held_by_another_process(path))
        return FALSE;
    // This process's own note stays: removed, it would leave the project for a moment without the lock
    // that processes in other network namespaces and on other machines see.
    if (Vek::engine::project_lock::held_by_this_process(path))
        return TRUE;
    std::error_code error;
    // Only a leftover read note gets this far. remove also gives false when the file has vanished
    // in the meantime, so that case returns FALSE as well.
    return std::filesystem::remove(lockFile, error) ? TRUE : FALSE;
}

BOOL CTMProjectFile::SaveProject(const char* pszPath, int nWriteMode, BOOL bShowMessages)
{
    // A null path saves to the present one. A new path stays set even if the save then fails.
    if (pszPath && !SetProjectPath(pszPath))
        return FALSE;
    const CString path = m_szProjectFile;
    // The extension is appended, not exchanged: "Plan.dwg" becomes "Plan.dwg.pro", while
    // "Plan.PRO" stays. A path that would grow too long ends the save before anything is written.
    if (!HasExtension(path, ".pro") && !HasExtension(path, ".~pr") && !SetProjectPath(path + ".pro"))
        return FALSE;
    m_nStatus = TM_SetAppVersion(m_hContext, 5, 700);
    // Refuses only the file that was found held when it was read; a copy under another name goes
    // on. The engine is not called, so status and lock status are set by hand for the message.
    if (IsReadOnly() && m_strHeldPath == Vek::engine::project_lock::key_of(m_szProjectFile).c_str())
    {
        m_nStatus = TM_ERR_LOCKED;
        m_nLockStatus = TM_LOCK_OTHER;
        m_strMessage.Format(kWriteFailed, m_szProjectFile, GetLockStatusText().GetString());
        Show(CTMNotifier::Error, bShowMessages);
        return FALSE;
    }
    if (!ReleaseReadLock())
        return FALSE;
    CheckSetsAndPoints(FALSE, nullptr);
    m_nStatus = TM_WriteProject(m_hContext, nWriteMode, m_szProjectFile, &m_nLockStatus);
    // Taken straight after the write, before formatting or logging can change errno.
    const int reason = m_nStatus == TM_ERR_FILE ? errno : 0;
    if (m_nStatus == TM_OK && m_nLockStatus == TM_LOCK_NONE)
        m_strHeldPath.Empty(); // written under a name of its own, the project is this object's now
    else
    {
        m_strMessage.Format(kWriteFailed, m_szProjectFile, GetLockStatusText().GetString());
        if (reason != 0)
            m_strMessage += ("\n" + Vek::engine::write_refusal(reason)).c_str();
        Show(CTMNotifier::Error, bShowMessages);
    }
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::CompressProject(BOOL bShowMessages)
{
    // Setting 1 is off only during the compression and is set to 1 again even when that fails. An
    // error from compressing takes precedence over one from restoring.
    TM_SetUserSettings(m_hContext, 1, 0);
    m_nStatus = TM_CompressProject(m_hContext);
    const int restored = TM_SetUserSettings(m_hContext, 1, 1);
    if (m_nStatus == TM_OK)
        m_nStatus = restored;
    if (m_nStatus != TM_OK)
    {
        m_strMessage = kCompressFailed;
        Show(CTMNotifier::Error, bShowMessages);
    }
    return m_nStatus == TM_OK;
}

CString CTMProjectFile::GetLockStatusText() const
{
    switch (m_nLockStatus)
    {
    case 1:
        return "Not locked";
    case 2:
        return "Lock file cannot be opened";
    case 3:
        return "Locked by local user";
    case 4:
        return "Locked by another user";
    case 5:
        return "Temporarily locked for reading by another process";
    case 6:
        return "Temporarily locked for writing by another process";
    default:
        return "No lock status information available";
    }
}

BOOL CTMProjectFile::IsProjectDirty()
{
    // Leaves m_nStatus alone, so asking does not disturb the result of an earlier call.
    int dirty = 0;
    TM_IsProjectDirty(m_hContext, &dirty);
    return dirty != 0;
}

void CTMProjectFile::SetDirtyFlag(int nDirty)
{
    m_nStatus = TM_SetDirtyFlag(m_hContext, nDirty);
}

CString CTMProjectFile::GetProjectPath(BOOL bFolderOnly) const
{
    const CString path = m_szProjectFile;
    if (!bFolderOnly)
        return path;
    // Takes whichever separator comes last, so mixed paths work; a colon counts only when there is
    // no slash. The separator is kept: "C:\work/plan.pro" gives "C:\work/", ready for a file name.
    int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (cut < 0)
        cut = path.ReverseFind(':');
    return cut < 0 ? path : path.Left(cut + 1);
}

BOOL CTMProjectFile::SetProjectPath(const CString& strPath)
{
    // The >= keeps one place for the terminator, which the + 1 below copies. On refusal the old
    // path stays.
    if (strPath.GetLength() >= static_cast<int>(sizeof m_szProjectFile))
        return FALSE;
    std::memcpy(m_szProjectFile, strPath.GetString(), static_cast<size_t>(strPath.GetLength()) + 1);
    return TRUE;
}

int CTMProjectFile::GetObjectCount()
{
    int count = 0;
    m_nStatus = TM_GetObjectCount(m_hContext, &count);
    return count;
}

int CTMProjectFile::GetMaxObjects()
{
    int a = 0, b = 0, c = 0;
    m_nStatus = TM_GetMaxObjects(m_hContext, &a, &b, &c);
    return a;
}

BOOL CTMProjectFile::SetMaxObjects(int nObjects)
{
    int a = 0, b = 0, c = 0;
    // The engine sets the three limits together, so the other two are read first and handed back
    // unchanged.
    TM_GetMaxObjects(m_hContext, &a, &b, &c);
    m_nStatus = TM_SetMaxObjects(m_hContext, 1, nObjects, b, c);
    return m_nStatus == TM_OK;
}

float CTMProjectFile::GetVersion(BOOL bEngine)
{
    int v = 0;
    m_nStatus = bEngine ? TM_GetEngineVersion(m_hContext, &v) : TM_GetDbaseVersion(m_hContext, &v);
    return VersionOf(v);
}

sTMProjectHeader CTMProjectFile::ReadProjectHeader()
{
    int engine = 0, version = 0, values[6] = {}, value9 = 0, value10 = 0;
    char writer[32] = {}, written[44] = {};
    m_nStatus = TM_ReadProjectHeader(m_hContext, m_szProjectFile, &engine, &version, &values[0], &values[1],
                                     &values[2], &values[3], &values[4], &values[5], &value9, &value10,
                                     writer, written);
    return {VersionOf(version), value9, value10};
}

BOOL CTMProjectFile::SetCurrentView(int nView)
{
    if (nView < 0 || nView > 4)
        return FALSE;
    // AddImage places new images in this view.
    m_nView = nView;
    return TRUE;
}

double CTMProjectFile::GetUnitFactor()
{
    UnitSettings units;
    m_nStatus = units.Read(m_hContext);
    // A failed read also gives 1.0, which GetUnitName then reports as "Meters"; check m_nStatus to
    // tell the two apart.
    return m_nStatus == TM_OK ? units.factor : 1.0;
}

BOOL CTMProjectFile::WriteUnitFactor(double dFactor)
{
    UnitSettings units;
    m_nStatus = units.Read(m_hContext);
    units.factor = dFactor;
    units.code = dFactor == 1.0 ? kUnitCodeMetres : kUnitCodeOther;
    // Skipped after a failed read, when the other eleven settings would be mere defaults.
    if (m_nStatus == TM_OK)
        m_nStatus = units.Write(m_hContext);
    return m_nStatus == TM_OK;
}

int CTMProjectFile::SetUnitFactor(double dFactor)
{
    WriteUnitFactor(dFactor);
    return m_nStatus;
}

CString CTMProjectFile::GetUnitName()
{
    const double factor = GetUnitFactor();
    if (factor == 1.0)
        return "Meters";
    // The comparison is exact: 0.3048 is the international foot, the other two are the US survey
    // foot at different precision. A factor such as 0.30480061 is "User-Defined".
    if (factor == 0.3048 || factor == 0.304800609601 || factor == 0.304800609601219)
        return "Feet";
    return "User-Defined";
}

int CTMProjectFile::GetImageNames(CStringArray& names)
{
    int count = 0;
    m_nStatus = TM_NumImages(m_hContext, &count);
    for (int i = 0; i < count; ++i)
    {
        double a = 0, b = 0, c = 0, d = 0;
        int value = 0, view = 0;
        char name[256] = {};
        m_nStatus = TM_GetImageInfo(m_hContext, i, &a, &b, &c, &d, &value, &view, name);
        // Added even when the call above fails, so that entry i stays image i in a list that was
        // empty; m_nStatus keeps only the last image's result.
        names.Add(CString(name));
    }
    return count;
}

BOOL CTMProjectFile::AddImage(const CString& strFile, double a, double b, double c, double d)
{
    char name[256] = {};
    // Copies at most 255 characters into the zeroed buffer, so the terminator is kept and a longer
    // file name is cut.
    std::strncpy(name, strFile.GetString(), sizeof name - 1);
    int index = 0;
    m_nStatus = TM_NewImage(m_hContext, a, c, d, b, 1, m_nView, name, &index);
    return m_nStatus == TM_OK;
}
