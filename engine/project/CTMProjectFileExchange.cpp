// Drawing exchange of the project object: projects opened from drawings, imports and exports.
#include "engine/api/tm.h"
#include "engine/dgn/dgn.h"
#include "engine/file/project_file.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"

#include <cstring>
#include <string>

namespace
{
const char* const kNotSupported = "%s files are not supported: this system does not read or write %s";
const char* const kExported = "Successfully exported to DXF File %s";
const char* const kExportFailed = "Could not write DXF file %s\n(Status %d)";

// Only the extension is compared without case: the rest of the path names a file on a case-sensitive system.
bool EndsWith(const CString& path, const char* extension)
{
    const int length = static_cast<int>(std::strlen(extension));
    return path.GetLength() >= length && path.Right(length).CompareNoCase(extension) == 0;
}
} // namespace

// A drawing this system cannot read gets no project: nothing would fill it, and a later write would leave
// an empty project beside the drawing.
BOOL CTMProjectFile::NewProjectForDrawing(const CString& drawing, bool bReadable)
{
    if (!SetProjectPath(drawing.Left(drawing.GetLength() - 3) + "pro"))
    {
        m_nStatus = TM_ERR_ARGUMENT;
        return FALSE;
    }
    m_nView = 0;
    SetNewLayerColours(14, 14);
    if (!bReadable)
        return TRUE;
    m_nStatus = TM_NewProject(m_hContext, m_szProjectFile, &m_nLockStatus);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::OpenDwgOrDxf()
{
    const CString drawing = m_szProjectFile;
    const bool dxf = EndsWith(drawing, ".dxf");
    if (!dxf && !EndsWith(drawing, ".dwg"))
        return FALSE;
    if (NewProjectForDrawing(drawing, dxf))
        ImportDwg(dxf, drawing);
    return TRUE;
}

BOOL CTMProjectFile::ImportDwg(BOOL bDxf, const char* pszFile)
{
    if (!bDxf)
    {
        m_nStatus = TM_ERR_UNSUPPORTED;
        m_strMessage.Format(kNotSupported, "DWG", pszFile ? pszFile : "");
        return FALSE;
    }
    m_nStatus = ImportDxf(pszFile ? pszFile : "");
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::ExportDwg(BOOL bDxf, const char* pszFile, BOOL bSelected, BOOL bQuiet)
{
    CString path = pszFile ? pszFile : m_szProjectFile;
    const char* extension = bDxf ? ".dxf" : ".dwg";
    if (!EndsWith(path, extension))
        path += extension;
    int reason = 0;
    m_nStatus = bDxf ? ExportDxf(path, bSelected, reason) : TM_ERR_UNSUPPORTED;
    if (m_nStatus == TM_OK)
        m_strMessage.Format(kExported, path.GetString());
    else if (!bDxf)
        m_strMessage.Format(kNotSupported, "DWG", path.GetString());
    else
    {
        m_strMessage.Format(kExportFailed, path.GetString(), m_nStatus);
        if (reason != 0)
            m_strMessage += ("\n" + Vek::engine::write_refusal(reason)).c_str();
    }
    if (!bQuiet)
        Show(m_nStatus == TM_OK ? CTMNotifier::Information : CTMNotifier::Error, TRUE);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::OpenDgn()
{
    const CString drawing = m_szProjectFile;
    if (!EndsWith(drawing, ".dgn"))
        return FALSE;
    // Without the DGN module the import is refused, and no project is made that it would leave empty.
    std::string unavailable;
    if (NewProjectForDrawing(drawing, Vek::engine::dgn::available(unavailable)))
        ImportDgn(drawing, "", 1, 0, 1, 0);
    return TRUE;
}
