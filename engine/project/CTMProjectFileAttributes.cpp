/*
 * Loads an attribute definition file into the engine context and looks up the index of six named
 * definitions, then reads and writes the values those definitions attach to records.
 * LoadAttributeDefinitions has to succeed first: it fills the index members and sets
 * m_bAttribDefs, and without that flag the accessors return FALSE at once. Point and line values
 * exist in two forms, one read field by field by name and one read as a raw byte image of the
 * struct; reading prefers the named form and writing uses only that one. Past their first checks
 * the accessors leave the engine's result in m_nStatus.
 */
#include "core/system/ProgramFilePath.h"
#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace
{
const char* const kDefinitionFile = "LineDatabaseManager.adf";
const char* const kNoDefinitionFile =
    "Could not find attribute definition file %s\nThis file should be located in the Valdo program folder";
// Handed to the engine as the text size on reads and writes alike, so both text fields of
// sTMHyperlinkAttr have to be at least this long.
constexpr int kStringSize = 256;

// Copies byte by byte because a plain byte array gives no alignment for a double; T has to be
// trivially copyable.
template <typename T> void Take(const unsigned char* bytes, size_t offset, T& value)
{
    std::memcpy(&value, bytes + offset, sizeof value);
}
} // namespace

BOOL CTMProjectFile::LoadAttributeDefinitions(BOOL bLoad)
{
    if (!bLoad)
    {
        // Switching off clears only the flag. The indexes keep their values, but the accessors
        // look at the flag first.
        m_bAttribDefs = FALSE;
        return FALSE;
    }
    return LoadAttributeDefinitions(GetProgramFilePath(kDefinitionFile, "share/vek"));
}

BOOL CTMProjectFile::LoadAttributeDefinitions(const CString& strFile)
{
    // Cleared before anything can fail, so an unsuccessful load also ends the use of definitions
    // loaded earlier.
    m_bAttribDefs = FALSE;
    // With an error code the check does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code error;
    if (!std::filesystem::exists(strFile.GetString(), error))
    {
        m_strMessage.Format(kNoDefinitionFile, strFile.GetString());
        Show(CTMNotifier::Error, TRUE);
        return FALSE;
    }
    TM_LoadAttribDefFile(m_hContext, strFile);
    int count = 0;
    TM_GetNumAttribDefs(m_hContext, &count);
    const std::pair<const char*, int*> definitions[] = {
        {"Point", &m_nPointDef},     {"Line", &m_nLineDef},         {"PointTML", &m_nPointTMLDef},
        {"LineTML", &m_nLineTMLDef}, {"Comments", &m_nCommentsDef}, {"HyperLink", &m_nHyperLinkDef},
    };
    // Indexes of an earlier load must not survive, since a name absent from this file would
    // otherwise still point at some definition.
    for (const auto& [name, index] : definitions)
        *index = -1;
    for (int i = 0; i < count; ++i)
    {
        char name[TM_ATTRIB_NAME_SIZE] = {};
        if (TM_AttribIndexName(m_hContext, i, name) != TM_OK)
            continue;
        // Engine indexes run from 0, which leaves -1 free for "absent". If a name occurs twice,
        // the later index wins.
        for (const auto& [wanted, index] : definitions)
            if (std::strcmp(name, wanted) == 0)
                *index = i;
    }
    const auto both = [](int a, int b) { return a >= 0 && b >= 0; };
    // One complete pair is enough. A file with only Point and LineTML completes none and gives
    // FALSE; one with only Point and Line gives TRUE, and then points and lines can be read but
    // not written.
    m_bAttribDefs = both(m_nPointDef, m_nLineDef) || both(m_nPointTMLDef, m_nLineTMLDef) ||
                    both(m_nCommentsDef, m_nHyperLinkDef);
    return m_bAttribDefs;
}

// Accepts the -1 of an absent definition without asking the engine, so callers need no check of
// their own. A failed query counts as "no".
BOOL CTMProjectFile::HasAttribute(int nDefinition, int nRecord)
{
    int has = 0;
    return nDefinition >= 0 && TM_RecHasAttribute(m_hContext, nDefinition, nRecord, &has) == TM_OK &&
           has == 1;
}

// A record with neither form still gives TRUE, with all values zero; FALSE means no definitions or
// a failed engine call.
BOOL CTMProjectFile::GetPointAttributes(int nRecord, sTMPointAttr& attr)
{
    if (!m_bAttribDefs)
        return FALSE;
    attr = {};
    m_nStatus = TM_OK;
    if (HasAttribute(m_nPointTMLDef, nRecord))
    {
        const int d = m_nPointTMLDef;
        // Adding the statuses lets one comparison with TM_OK cover all six calls. After a failure
        // the sum need not be the code of any one call.
        m_nStatus = TM_GetDblAttrib(m_hContext, d, "kp", nRecord, 1, &attr.kp) +
                    TM_GetDblAttrib(m_hContext, d, "radius1", nRecord, 1, &attr.radius1) +
                    TM_GetDblAttrib(m_hContext, d, "radius2", nRecord, 1, &attr.radius2) +
                    TM_GetIntAttrib(m_hContext, d, "setrec", nRecord, 1, &attr.setrec) +
                    TM_GetDblAttrib(m_hContext, d, "attr1", nRecord, 1, &attr.attr1) +
                    TM_GetDblAttrib(m_hContext, d, "attr2", nRecord, 1, &attr.attr2);
    }
    else if (HasAttribute(m_nPointDef, nRecord))
    {
        // The attribute is laid out like sTMPointAttr, so each field is taken at its own offset.
        // Changing the struct's layout would change how stored records are read. The zero fill
        // gives 0 for bytes the engine does not supply.
        unsigned char bytes[sizeof(sTMPointAttr)] = {};
        m_nStatus = TM_GetAttribBuffer(m_hContext, m_nPointDef, nRecord, 1, sizeof bytes, bytes);
        Take(bytes, offsetof(sTMPointAttr, kp), attr.kp);
        Take(bytes, offsetof(sTMPointAttr, radius1), attr.radius1);
        Take(bytes, offsetof(sTMPointAttr, radius2), attr.radius2);
        Take(bytes, offsetof(sTMPointAttr, setrec), attr.setrec);
        Take(bytes, offsetof(sTMPointAttr, attr1), attr.attr1);
        Take(bytes, offsetof(sTMPointAttr, attr2), attr.attr2);
    }
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::SetPointAttributes(int nRecord, const sTMPointAttr& attr)
{
    // The raw form is never written. GetPointAttributes looks at the named form first, so values
    // put here take precedence over a raw form the record may also have.
    if (!m_bAttribDefs || m_nPointTMLDef < 0)
        return FALSE;
    const int d = m_nPointTMLDef;
    m_nStatus = TM_PutDblAttrib(m_hContext, d, "kp", nRecord, 1, attr.kp) +
                TM_PutDblAttrib(m_hContext, d, "radius1", nRecord, 1, attr.radius1) +
                TM_PutDblAttrib(m_hContext, d, "radius2", nRecord, 1, attr.radius2) +
                TM_PutIntAttrib(m_hContext, d, "setrec", nRecord, 1, attr.setrec) +
                TM_PutDblAttrib(m_hContext, d, "attr1", nRecord, 1, attr.attr1) +
                TM_PutDblAttrib(m_hContext, d, "attr2", nRecord, 1, attr.attr2);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::GetLineAttributes(int nRecord, sTMLineAttr& attr)
{
    if (!m_bAttribDefs)
        return FALSE;
    attr = {};
    m_nStatus = TM_OK;
    if (HasAttribute(m_nLineTMLDef, nRecord))
        m_nStatus =
            TM_GetDblAttrib(m_hContext, m_nLineTMLDef, "kpscalefactor", nRecord, 1, &attr.kpscalefactor) +
            TM_GetIntAttrib(m_hContext, m_nLineTMLDef, "radiuspoints", nRecord, 1, &attr.radiuspoints);
    else if (HasAttribute(m_nLineDef, nRecord))
    {
        unsigned char bytes[sizeof(sTMLineAttr)] = {};
        m_nStatus = TM_GetAttribBuffer(m_hContext, m_nLineDef, nRecord, 1, sizeof bytes, bytes);
        Take(bytes, offsetof(sTMLineAttr, kpscalefactor), attr.kpscalefactor);
        Take(bytes, offsetof(sTMLineAttr, radiuspoints), attr.radiuspoints);
    }
    // Derived on each read and not stored. A factor of 1 or -1 needs no scaling and 0 means none
    // is set: -1 gives false, 1.0002 differs from 1 by 0.0002 and gives true.
    attr.scaleFlag = attr.kpscalefactor != 0 && std::fabs(std::fabs(attr.kpscalefactor) - 1) > 1e-6;
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::SetLineAttributes(int nRecord, const sTMLineAttr& attr)
{
    if (!m_bAttribDefs || m_nLineTMLDef < 0)
        return FALSE;
    m_nStatus = TM_PutDblAttrib(m_hContext, m_nLineTMLDef, "kpscalefactor", nRecord, 1, attr.kpscalefactor) +
                TM_PutIntAttrib(m_hContext, m_nLineTMLDef, "radiuspoints", nRecord, 1, attr.radiuspoints);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::GetHyperlink(int nRecord, sTMHyperlinkAttr& attr)
{
    if (!m_bAttribDefs)
        return FALSE;
    attr = {};
    m_nStatus = TM_OK;
    if (HasAttribute(m_nHyperLinkDef, nRecord))
        m_nStatus = TM_GetStringAttrib(m_hContext, m_nHyperLinkDef, "hyperlink", nRecord, 1, kStringSize,
                                       attr.hyperlink);
    // Link and comment belong to separate definitions, so a record may have either, both or none;
    // a missing one leaves its text empty. The status is added so that a failed link read is not
    // hidden by a good comment read.
    if (HasAttribute(m_nCommentsDef, nRecord))
        m_nStatus +=
            TM_GetStringAttrib(m_hContext, m_nCommentsDef, "comment1", nRecord, 1, kStringSize, attr.comment);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::SetHyperlink(int nRecord, const sTMHyperlinkAttr& attr)
{
    // One of the two definitions is enough to go on; put skips the text whose definition is
    // absent.
    if (!m_bAttribDefs || (m_nHyperLinkDef < 0 && m_nCommentsDef < 0))
        return FALSE;
    m_nStatus = TM_OK;
    // An empty text is written only to clear a value the record has.
    const auto put = [&](int definition, const char* name, const char* text)
    {
        if (definition >= 0 && (text[0] || HasAttribute(definition, nRecord)))
            m_nStatus += TM_PutStringAttrib(m_hContext, definition, name, nRecord, 1, kStringSize, text);
    };
    put(m_nHyperLinkDef, "hyperlink", attr.hyperlink);
    put(m_nCommentsDef, "comment1", attr.comment);
    return m_nStatus == TM_OK;
}
