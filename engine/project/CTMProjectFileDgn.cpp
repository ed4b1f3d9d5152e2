// DGN exchange of the project object, through the drawing model it shares with the DXF exchange.
#include "engine/api/tm.h"
#include "engine/dgn/dgn.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"

#include <exception>
#include <string>

namespace dgn = Vek::engine::dgn;
namespace dxf = Vek::engine::dxf;

namespace
{
const char* const kDgnExported = "Successfully exported to DGN File %s";
const char* const kDgnExportFailed = "Could not write DGN file %s\n(Status %d)";
const int kExportThrew = -1;
} // namespace

// Only the file name is used; null counts as an empty path. An unavailable reader or an unreadable
// file leaves its cause in m_strMessage, and nothing is shown from here.
BOOL CTMProjectFile::ImportDgn(const char* pszDgnFile, const char*, int, int, int, int)
{
    const std::string path = pszDgnFile ? pszDgnFile : "";
    // What fails inside the exchange leaves the status as it was.
    try
    {
        std::string error;
        if (!dgn::available(error))
        {
            m_nStatus = TM_ERR_UNSUPPORTED;
            m_strMessage = error.c_str();
            return FALSE;
        }
        dxf::drawing drawing;
        if (!dgn::read(path, drawing, error))
        {
            m_nStatus = TM_ERR_FORMAT;
            m_strMessage = error.c_str();
            return FALSE;
        }
        m_nStatus = ImportDrawing(drawing);
    }
    catch (const std::exception& e)
    {
        m_strMessage.Format("Could not read DGN file %s: %s", path.c_str(), e.what());
    }
    return m_nStatus == TM_OK;
}

// Exports the records of the current view, as CollectDrawing is told not to use the selection.
// Success and failure both end in a message to the user.
BOOL CTMProjectFile::ExportDgn(const char* pszDgnFile, const char*, const char*)
{
    const std::string path = pszDgnFile ? pszDgnFile : "";
    std::string error;
    std::string notes;
    try
    {
        dxf::drawing drawing;
        m_nStatus = CollectDrawing(FALSE, drawing);
        std::string unavailable;
        // Availability is asked only after a failed write, to tell a missing exchange from a file
        // problem; the text shown is the one from the write.
        if (m_nStatus == TM_OK && !dgn::write(path, drawing, error, notes))
            m_nStatus = dgn::available(unavailable) ? TM_ERR_FILE : TM_ERR_UNSUPPORTED;
    }
    catch (const std::exception& e)
    {
        // CollectDrawing may already have left TM_OK here, and an exception in the write would
        // then be announced as a success.
        m_nStatus = kExportThrew;
        error = e.what();
    }
    if (m_nStatus == TM_OK)
        m_strMessage.Format(kDgnExported, path.c_str());
    else
        m_strMessage.Format(kDgnExportFailed, path.c_str(), m_nStatus);
    // The cause of a failure and what was left out follow the result.
    for (const std::string& more : {error, notes})
        if (!more.empty())
            m_strMessage += ("\n" + more).c_str();
    Show(m_nStatus == TM_OK ? CTMNotifier::Information : CTMNotifier::Error, TRUE);
    return m_nStatus == TM_OK;
}
