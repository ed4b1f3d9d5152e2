/*
 * Loads the vertical models into two vectors, geoid and level, from the source that
 * GeoidCatalogueSource selects, thins them out and hands out their ids one at a time. The
 * constructor runs Load and then Filter, which leaves both cursors at the end, so GetFirstId has
 * to be called before GetNextId yields anything. The two cursors are the whole state of an
 * enumeration, so one object serves one enumeration at a time.
 */
#include "classicgeo/geoid/GeoidList.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/CatalogueDocument.h"
#include "classicgeo/geoid/GeoidCatalogueFile.h"
#include "classicgeo/geoid/GeoidKeywords.h"
#include "classicgeo/geoid/GeoidModelCatalogue.h"
#include "database/geodesy/Geo2Guards.h"
#include "platform/mfc/CFile.h"

#include <algorithm>

namespace
{
bool IsGeoidListId(int id)
{
    return id < 999;
}

// The two ranges meet without a gap: 998 is sought among the geoid models, 999 and 1998 among the
// level models, and 1999 in neither list.
bool IsLevelListId(int id)
{
    return id >= 999 && id <= 1998;
}

bool FileStatusReadable(const CString& path)
{
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

// Fixed entries stay even when their file is missing; others may be marked invalid on the way.
bool KeepUsable(CGeoidInfo& entry)
{
    return entry.status == 0 || entry.IsUsable();
}

// Steps the cursor past the entry under it, when there is one.
void Skip(std::size_t& cursor, const std::vector<CGeoidInfo>& list)
{
    if (cursor < list.size())
        ++cursor;
}

int IdAt(std::size_t cursor, const std::vector<CGeoidInfo>& list)
{
    return cursor < list.size() ? list[cursor].id : -1;
}
} // namespace

CGeoidList::CGeoidList(int kind, int minId, int keepId, int usableOnly)
    : Kind(kind), MinId(minId), KeepId(keepId), UsableOnly(usableOnly)
{
    Load();
    Filter();
}

CGeoidList::~CGeoidList()
{
    RemoveAll();
}

bool CGeoidList::Load()
{
    switch (GeoidCatalogueSource)
    {
    case 0:
        return LoadFromXml();
    case 1:
        Geo2Refresh();
        return LoadFromGeo2Catalogue();
    default:
        return false;
    }
}

bool CGeoidList::LoadFromGeo2Catalogue()
{
    // The order of the vectors is the order of enumeration. The built-in entries 0 and 1 come
    // first because GetFirstId skips them by position; they are listed even when there is no
    // catalogue to read.
    GeoidModels.push_back(CGeoidInfo::GetBuiltIn(0));
    GeoidModels.push_back(CGeoidInfo::GetBuiltIn(1));
    LevelModels.push_back(CGeoidInfo::GetBuiltIn(1000));
    if (const auto* catalogue = Vek::classicgeo::GetGeoidModelCatalogue())
    {
        for (const auto& model : catalogue->All())
        {
            const int id = Vek::classicgeo::ClassicGeoidId(model.identifier);
            // Both are appended after the loop, so taking them here as well would list them twice.
            if (id == 900 || id == 1900)
                continue;
            // 0, 1 and 1000 are in the lists already, and 999 or an id above 1998 has no place in
            // them, so such models are passed over.
            if (id >= 2 && id <= 998)
                GeoidModels.emplace_back(model.description);
            else if (id >= 1001 && id <= 1998)
                LevelModels.emplace_back(model.description);
            else
                continue;
            // The description's own code may differ; the list knows the model by its identifier.
            (id < 999 ? GeoidModels : LevelModels).back().id = id;
        }
    }
    GeoidModels.push_back(CGeoidInfo::GetBuiltIn(900));
    LevelModels.push_back(CGeoidInfo::GetBuiltIn(1900));
    return true;
}

bool CGeoidList::LoadFromXml()
{
    Vek::classicgeo::CatalogueDocument document;
    if (!Vek::classicgeo::ReadGeoidCatalogueDocument(document))
        return false;
    const auto appendAll = [&](const char* tag, std::vector<CGeoidInfo>& list)
    {
        while (document.FindElem(tag))
        {
            const int id = Vek::classicgeo::LeadingInteger(document.GetAttrib("id"));
            const int status = ParseGeoidStatus(document.GetAttrib("status"));
            // With UsableOnly set, entries of another status are not even built; Filter tests the
            // remaining ones further.
            if (UsableOnly == 0 || status == 0 || status == 1)
                list.emplace_back(id);
        }
    };
    appendAll("GeoidModel", GeoidModels);
    appendAll("LevelModel", LevelModels);
    return true;
}

void CGeoidList::Filter()
{
    if (UsableOnly != 0)
    {
        for (auto* list : {&GeoidModels, &LevelModels})
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [](CGeoidInfo& entry) { return !KeepUsable(entry); }),
                        list->end());
    }
    if (KeepId >= 0)
    {
        const int keep = KeepId;
        // Only the geoid models are thinned out here: a KeepId of 5 leaves the entries of status 0
        // and number 5, while LevelModels stays as it is.
        std::erase_if(GeoidModels,
                      [keep](const CGeoidInfo& entry) { return entry.status != 0 && entry.id != keep; });
    }
    // Erasing shifts the entries, so an old index could name another model; both enumerations are
    // ended instead.
    GeoidCursor = GeoidModels.size();
    LevelCursor = LevelModels.size();
}

int CGeoidList::GetFirstId()
{
    GeoidCursor = GeoidModels.size();
    LevelCursor = LevelModels.size();
    const auto placeGeoidCursor = [this]
    {
        // MinId 0 starts at index 0, 1 at index 1, and 2 or more at index 2; a list that is too
        // short stops at its end and gives -1.
        GeoidCursor = 0;
        if (MinId > 0)
            Skip(GeoidCursor, GeoidModels);
        if (MinId > 1)
            Skip(GeoidCursor, GeoidModels);
        return IdAt(GeoidCursor, GeoidModels);
    };
    switch (Kind)
    {
    case 0:
        return placeGeoidCursor();
    case 1:
        LevelCursor = 0;
        if (MinId > 1000)
            Skip(LevelCursor, LevelModels);
        return IdAt(LevelCursor, LevelModels);
    case 2:
        LevelCursor = 0;
        return placeGeoidCursor();
    default:
        return -1;
    }
}

int CGeoidList::GetNextId()
{
    // A cursor that GetFirstId parked at the end switches its branch off, which keeps kinds 0 and
    // 1 within one list. When the geoid models run out, the same call goes on to the level models.
    if (GeoidCursor < GeoidModels.size())
    {
        ++GeoidCursor;
        if (GeoidCursor < GeoidModels.size())
            return GeoidModels[GeoidCursor].id;
    }
    if (LevelCursor < LevelModels.size())
    {
        ++LevelCursor;
        if (LevelCursor < LevelModels.size())
            return LevelModels[LevelCursor].id;
    }
    return -1;
}

bool CGeoidList::IsUsable(int id)
{
    std::vector<CGeoidInfo>* list = IsGeoidListId(id)   ? &GeoidModels
                                    : IsLevelListId(id) ? &LevelModels
                                                        : nullptr;
    if (list == nullptr)
        return false;
    const auto found =
        std::find_if(list->begin(), list->end(), [id](const CGeoidInfo& entry) { return entry.IsId(id); });
    return found != list->end() && found->IsUsable();
}

void CGeoidList::RemoveAll()
{
    GeoidModels.clear();
    LevelModels.clear();
    // 0 is the size of an emptied list, so both cursors stand at their end.
    GeoidCursor = LevelCursor = 0;
}

// Follows the same source switch as Load but builds no entries.
bool CGeoidList::CatalogueExists()
{
    switch (GeoidCatalogueSource)
    {
    case 0:
        return FileStatusReadable(LocateGeodeticFile(Vek::classicgeo::kGeoidCatalogueFileName, CString()));
    case 1:
        return HasGeo2GeoidModels();
    default:
        return false;
    }
}
