/*
 * Keeps coordinate systems and vertical datums as entries listed in named sections, with one map
 * from id to entry shared by all sections. Construction reads the system file; the first load then
 * reads the user file, creates sections that are still missing, seeds the common section from the
 * EPSG dataset and writes the user file back if anything was counted as changed. New texts go
 * through AddEntry, which parses them, finds or assigns an id and files them, while CompleteEntry
 * later fetches the full text and area of use by EPSG code. Sections and entries are owned by two
 * vectors and linked by raw pointers, which stay valid until Clear or destruction.
 */
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/grids/grid_loader.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/TransformNames.h"

#include <algorithm>
#include <mutex>

using Vek::geo2::wkt::wkt_object;

// SectionSlot compares section names with these strings exactly, case included. Changing one means
// that sections already saved under the old name are no longer recognised as special.
const std::string CoordinateSystemCatalogue::kCommonSectionName = "Common Coordinate Systems";
const std::string CoordinateSystemCatalogue::kUserSectionName = "User-Defined Coordinate Systems";
const std::string CoordinateSystemCatalogue::kUserVerticalSectionName = "User-Defined Vertical Datums";
const std::string CoordinateSystemCatalogue::kCommonVerticalSectionName = "Common Vertical Datums";
const std::string CoordinateSystemCatalogue::kVerticalSystemsSectionName = "Vertical Coordinate Systems";
const std::string CoordinateSystemCatalogue::kSystemFileName = "wm_coords.wkt";
const std::string CoordinateSystemCatalogue::kUserFileName = "user_coords.dat";
const std::string CoordinateSystemCatalogue::kExportFileName = "wm_user_coords.dat";
const std::string CoordinateSystemCatalogue::kOpenError = "Could not open the coordinate system database";
const std::string CoordinateSystemCatalogue::kTrivialUserError = "Trivial CRS found in User-Defined section";

namespace
{
// The UNIT number is the length of one unit in metres, so a fathom is 6 x 0.3048 = 1.8288. None of
// these texts has an EPSG AUTHORITY, so AddEntry derives their ids from the unit.
const char* const kDefaultVerticalDatums[] = {
    R"(VDATUM["WD_Undefined",UNIT["ignored",0]])",
    R"(VDATUM["WD_Unspecified_Meters",UNIT["meter",1.0]])",
    R"(VDATUM["WD_Unspecified_Feet",UNIT["foot",0.3048]])",
    R"(VDATUM["WD_Unspecified_US_Survey_Feet",UNIT["us_survey_foot",0.3048006096012192]])",
    R"(VDATUM["WD_Unspecified_Fathoms",UNIT["fathom",1.8288]])",
};

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The first top-level object of a parsed text.
const wkt_object* FirstObject(const wkt_object& tree)
{
    // The result points into the tree and must not outlive it.
    return tree.child_count() == 0 ? nullptr : tree.child_at(0);
}

// The creation of the process's catalogue: the destruction at exit releases the geo2 registries after it.
struct CatalogueDeleter
{
    void operator()(CoordinateSystemCatalogue* catalogue) const
    {
        delete catalogue;
        Vek::geo2::release_geoid_registry();
        Vek::geo2::release_grid_loader_registry();
    }
};
} // namespace

const std::vector<int32_t>& CoordinateSystemCatalogue::CommonEpsgCodes()
{
    // Built once, on the first call. The loop gives 120 codes, from 32601 and 32701 for zone 1 to
    // 32660 and 32760 for zone 60; with the four before and five after it the list holds 129. The
    // 32661 at the end lies just past the loop's range, so no code appears twice.
    static const std::vector<int32_t> codes = []
    {
        std::vector<int32_t> list = {4267, 4269, 4326, 4258};
        for (int32_t zone = 1; zone <= 60; ++zone)
        {
            list.push_back(32600 + zone);
            list.push_back(32700 + zone);
        }
        list.insert(list.end(), {5041, 5042, 3395, 3031, 32661});
        return list;
    }();
    return codes;
}

CoordinateSystemCatalogue& CoordinateSystemCatalogue::Instance()
{
    static std::mutex creation;
    static std::unique_ptr<CoordinateSystemCatalogue, CatalogueDeleter> instance;
    const std::lock_guard lock(creation);
    // If Create throws, the pointer stays empty and the lock is released, which is what lets the
    // next call try again. The release hands the object from Create's plain pointer to one whose
    // deleter also frees the geo2 registries.
    if (!instance)
        instance.reset(Create().release());
    return *instance;
}

std::unique_ptr<CoordinateSystemCatalogue> CoordinateSystemCatalogue::Create()
{
    namespace settings = Vek::geo2::settings;
    return std::make_unique<CoordinateSystemCatalogue>(
        &Vek::geo2::EpsgDatabase::instance(), &Vek::geo2::wkt::geoid_model_catalogue::instance(),
        settings::find_file(kSystemFileName, settings::folder_kind::setup).string(),
        settings::file_path(kUserFileName, settings::path_role::app_data, settings::folder_kind::none)
            .string(),
        settings::file_path(kExportFileName, settings::path_role::app_data, settings::folder_kind::none)
            .string());
}

CoordinateSystemCatalogue::CoordinateSystemCatalogue(Vek::geo2::EpsgDatabase* epsgDataset,
                                                     Vek::geo2::wkt::geoid_model_catalogue* geoidModels,
                                                     std::string systemFile, std::string userFile,
                                                     std::string exportFile)
    : epsg(epsgDataset), geoids(geoidModels), systemPath(std::move(systemFile)),
      userPath(std::move(userFile)), exportPath(std::move(exportFile))
{
    if (epsg != nullptr)
        epsg->SetNamePrefixMode(0);
    // Only the system file is read here; the user file waits for Load. A failed read is not
    // reported but leaves the flag false, so EnsureSystemFile can try again.
    systemFileRead = ReadFile(kSystemFile) == 0;
}

// Sections and entries belong to the other catalogue's vectors, so their pointers are not copied.
// Both read flags start false here, and the numbering of user ids starts again at kFirstUserId.
CoordinateSystemCatalogue::CoordinateSystemCatalogue(const CoordinateSystemCatalogue& other)
    : epsg(other.epsg), geoids(other.geoids), systemPath(other.systemPath), userPath(other.userPath),
      exportPath(other.exportPath)
{
}

CoordinateSystemCatalogue::~CoordinateSystemCatalogue() = default;

// Returns the address of the member, not its value, so that CreateSection can assign through it.
CatalogueSection** CoordinateSystemCatalogue::SectionSlot(const std::string& name)
{
    if (name == kCommonSectionName)
        return &commonSection;
    if (name == kUserSectionName)
        return &userSection;
    if (name == kCommonVerticalSectionName)
        return &commonVerticalSection;
    if (name == kUserVerticalSectionName)
        return &userVerticalSection;
    if (name == kVerticalSystemsSectionName)
        return &verticalSystemsSection;
    return nullptr;
}

int CoordinateSystemCatalogue::EntryCount(const CatalogueSection* section)
{
    return section == nullptr ? 0 : static_cast<int>(section->entries.size());
}

CatalogueEntry* CoordinateSystemCatalogue::EntryAt(const CatalogueSection* section, int index)
{
    if (section == nullptr || index < 0 || index >= static_cast<int>(section->entries.size()))
        return nullptr;
    return section->entries[static_cast<size_t>(index)];
}

int CoordinateSystemCatalogue::Load()
{
    if (loaded)
        return 1;
    const int result = ReadFile(kUserFile);
    // Set even when the read failed, so a missing user file is not tried again on each look-up;
    // only Clear resets it. It is set before the seeding so that an EnsureLoaded reached from
    // there returns at once.
    loaded = true;
    // Without a system file nothing made the root yet, and the seeding needs it.
    if (rootSection == nullptr)
        CreateSection({}, nullptr);
    // Counts entries added and removed. When the user file already holds the common systems this
    // stays 0, and the file is not rewritten below on their account.
    int count = SeedCommonFromEpsg();
    if (commonSection == nullptr)
        CreateSection(kCommonSectionName, rootSection);
    if (userSection == nullptr)
        CreateSection(kUserSectionName, rootSection);
    if (userVerticalSection == nullptr)
        CreateSection(kUserVerticalSectionName, rootSection);
    if (commonVerticalSection == nullptr || commonVerticalSection->entries.empty())
    {
        for (const char* text : kDefaultVerticalDatums)
            AddEntry(text, commonVerticalSection, true, false);
        count += 5;
    }
    if (count != 0)
        WriteUserFile();
    // This is the result of reading the user file alone; neither the seeding nor the write changes
    // it.
    return result;
}

int CoordinateSystemCatalogue::EnsureSystemFile()
{
    // The dataset is shared with other users who may have changed the mode, so it is set on every
    // call, even when the file has been read already.
    if (epsg != nullptr)
        epsg->SetNamePrefixMode(0);
    // Gives 1 when there was nothing to do, as Load does. A failed read leaves the flag false, so
    // the next call tries again.
    if (systemFileRead)
        return 1;
    const int result = ReadFile(kSystemFile);
    systemFileRead = result == 0;
    return result;
}

void CoordinateSystemCatalogue::EnsureLoaded()
{
    if (!loaded)
        Load();
}

void CoordinateSystemCatalogue::EnsureLoadedWithSystemFile()
{
    // The user file is read before the system file when neither has been read, as in a copied or
    // cleared catalogue.
    EnsureLoaded();
    if (!systemFileRead)
        EnsureSystemFile();
}

void CoordinateSystemCatalogue::Clear()
{
    // Frees every section and entry, so pointers that callers still hold become invalid. The
    // member pointers and the id map refer to the same objects and must be reset in the same call.
    // With both flags false, the next look-up that loads reads the files again.
    ownedSections.clear();
    ownedEntries.clear();
    rootSection = commonSection = userSection = nullptr;
    commonVerticalSection = userVerticalSection = verticalSystemsSection = nullptr;
    loaded = false;
    systemFileRead = false;
    idMap.clear();
}

CatalogueSection* CoordinateSystemCatalogue::CreateSection(const std::string& name, CatalogueSection* parent)
{
    if (name.find_first_of("\"\r\n") != std::string::npos)
        return nullptr;
    // Each section is allocated separately, so its address stays the same when the vector grows.
    ownedSections.push_back(std::make_unique<CatalogueSection>());
    CatalogueSection* section = ownedSections.back().get();
    section->name = name;
    // The root is the section with an empty name and no parent. It has to exist before the special
    // sections, because they are only recognised directly under it.
    if (name.empty() && parent == nullptr)
        rootSection = section;
    // Only top-level sections have a meaning of their own: a nested one of such a name is a grouping
    // section and would otherwise be written twice, once in its place and once at the top.
    else if (CatalogueSection** named = SectionSlot(name);
             named != nullptr && parent != nullptr && parent == rootSection)
        *named = section;
    if (parent != nullptr)
    {
        section->parent = parent;
        parent->subsections.push_back(section);
    }
    return section;
}

CatalogueEntry* CoordinateSystemCatalogue::AddEntry(const std::string& text, CatalogueSection* section,
                                                    bool persist, bool replace)
{
    wkt_object tree;
    if (section == nullptr || !tree.parse(text))
        return nullptr;
    const wkt_object* first = FirstObject(tree);
    if (first == nullptr)
        return nullptr;
    // The printed form is stored, not the caller's text. The line-break test also applies to it,
    // so a text laid out over several lines is accepted if it prints on one.
    const std::string printed = tree.to_string(false);
    if (printed.empty() || HasLineBreak(printed))
        return nullptr;
    // The code is taken from the first object's EPSG authority: AUTHORITY["EPSG","4326"] gives
    // 4326, and no such authority gives 0.
    const wkt_object* authority = first->child_with_value("AUTHORITY", epsg_authority);
    const int32_t code = authority == nullptr ? 0 : authority->int_value(1);

    // There is one entry per EPSG code, shared by all sections that list it. Code 0 is excluded,
    // so a text without an EPSG code gets a new entry each time it is added.
    if (const auto filed = idMap.find(code); code != 0 && filed != idMap.end())
    {
        CatalogueEntry* entry = filed->second;
        if (std::find(entry->sections.begin(), entry->sections.end(), section) == entry->sections.end())
            entry->sections.push_back(section);
        // Worked out after the section was added to the entry, so an entry being listed as common
        // for the first time already counts as common. The test of the section below still lets
        // that call replace the text.
        const bool common =
            commonSection != nullptr &&
            std::find(entry->sections.begin(), entry->sections.end(), commonSection) != entry->sections.end();
        // A common entry is the dataset's system: a user's text of the same code never takes its place.
        if (replace && (!common || section == commonSection))
        {
            entry->text = printed;
            entry->name = first->name();
            entry->complete = true;
        }
        if (std::find(section->entries.begin(), section->entries.end(), entry) == section->entries.end())
            section->entries.push_back(entry);
        if (section == commonSection)
            commonNames.push_back(entry->name);
        return entry;
    }

    ownedEntries.push_back(std::make_unique<CatalogueEntry>());
    CatalogueEntry* entry = ownedEntries.back().get();
    if (section == commonSection)
        commonNames.push_back(first->name());
    entry->epsgCode = code;
    entry->name = first->name();
    entry->sections.push_back(section);
    entry->id = code;
    entry->persist = persist;
    // Compound systems count as vertical too, because they contain a vertical part.
    entry->vertical = first->find("VDATUM") != nullptr || first->find("COMPD_CS") != nullptr ||
                      first->find("VERT_CS") != nullptr;
    // Without an EPSG code the id comes from the unit for a vertical datum, then from the text's
    // own Vek authority code, and otherwise from the running counter.
    if (entry->id == 0)
    {
        if (first->find("VDATUM") != nullptr)
        {
            // A unit code of 9001 gives 59001, and without a dataset the id is 50000. Datums with
            // the same unit therefore get the same id.
            const int64_t sum = (epsg != nullptr ? epsg->GetUnitCode(first) : 0) + 50000;
            entry->id = sum == 0 ? 59000 : static_cast<int32_t>(sum);
        }
        else if (const int32_t own = VekAuthorityCode(first); own != 0)
            entry->id = own;
        else
            entry->id = NextUserId(printed);
    }
    entry->text = printed;
    // emplace does not overwrite: when the id is taken, the map keeps the earlier entry and the
    // new one is reachable only through its section.
    if (entry->id != 0)
        idMap.emplace(entry->id, entry);
    // A text without any datum is only a reference to a system. It stays incomplete until
    // CompleteEntry fetches the full text by its EPSG code.
    entry->complete = first->find("VDATUM") != nullptr || first->find("DATUM") != nullptr ||
                      first->find("VERT_DATUM") != nullptr;
    section->entries.push_back(entry);
    return entry;
}

int32_t CoordinateSystemCatalogue::NextUserId(const std::string& text)
{
    // Returns before the counter moves, so an empty text uses up no id.
    if (text.empty())
        return kNoneSelectedId;
    int64_t unitPart = 0;
    wkt_object tree;
    if (tree.parse(text))
        if (const wkt_object* vdatum = tree.find("VDATUM"); vdatum != nullptr)
            unitPart = (epsg != nullptr ? epsg->GetUnitCode(vdatum) : 0) + 50000;
    // The unit part fills the upper 16 bits and the counter, while below 65536, the lower ones.
    // Without a VDATUM the first id is simply 32767. With unit code 9001 it is 59001 x 65536 +
    // 32767 = 3866722303, which becomes -428244993 as a signed value, so ids can be negative.
    // Unsigned arithmetic keeps the wrap well defined.
    const auto id = static_cast<uint32_t>((static_cast<uint64_t>(unitPart) % 65536) * 65536 +
                                          static_cast<uint32_t>(nextId));
    ++nextId;
    return static_cast<int32_t>(id);
}

void CoordinateSystemCatalogue::RemoveCommonName(const std::string& name)
{
    // A name that is not listed is ignored, since RemoveEntry without a section calls this whether
    // or not the entry is common.
    if (const auto found = std::find(commonNames.begin(), commonNames.end(), name);
        found != commonNames.end())
        commonNames.erase(found);
}

// Only unlists the entry. The object stays in ownedEntries and in the id map, so pointers to it
// remain valid. Once no section lists it, it is no longer marked to persist.
void CoordinateSystemCatalogue::RemoveEntry(CatalogueEntry* entry, CatalogueSection* section)
{
    if (entry == nullptr)
        return;
    const auto unlist = [entry](CatalogueSection* from)
    {
        auto& entries = from->entries;
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    };
    if (section != nullptr)
    {
        if (section == commonSection)
            RemoveCommonName(entry->name);
        unlist(section);
        auto& sections = entry->sections;
        sections.erase(std::remove(sections.begin(), sections.end(), section), sections.end());
        if (sections.empty())
            entry->persist = false;
        return;
    }
    RemoveCommonName(entry->name);
    // unlist changes only the section's own list, so the entry's list can be walked here and is
    // cleared afterwards.
    for (CatalogueSection* from : entry->sections)
        unlist(from);
    entry->sections.clear();
    entry->persist = false;
}

CatalogueEntry* CoordinateSystemCatalogue::AddCommonEntry(const std::string& text)
{
    if (commonSection == nullptr)
        return nullptr;
    // With replace false, a code that is already filed keeps its text and is only listed here as
    // well. The result may be null, which CompleteEntry accepts.
    CatalogueEntry* entry = AddEntry(text, commonSection, true, false);
    CompleteEntry(entry);
    return entry;
}

CatalogueEntry* CoordinateSystemCatalogue::AddUserEntry(const std::string& text)
{
    return userSection == nullptr ? nullptr : AddEntry(text, userSection, true, false);
}

// Takes the running count and returns it one higher only if an entry was added. A code that is
// already listed, or for which the dataset gives no text, leaves it unchanged, so seeding can be
// repeated.
int CoordinateSystemCatalogue::AddEpsgEntry(int32_t code, int count)
{
    if (FindInSection(commonSection, code) != nullptr || epsg == nullptr)
        return count;
    std::string errors;
    const std::string text = epsg->GetCrsWkt(code, false, 0, errors);
    if (text.empty() || commonSection == nullptr)
        return count;
    CatalogueEntry* entry = AddEntry(text, commonSection, true, false);
    CompleteEntry(entry);
    return entry == nullptr ? count : count + 1;
}

int CoordinateSystemCatalogue::SeedCommonFromEpsg()
{
    if (rootSection == nullptr)
        return 0;
    if (commonSection == nullptr)
        CreateSection(kCommonSectionName, rootSection);
    int count = 0;
    for (const int32_t code : CommonEpsgCodes())
        count = AddEpsgEntry(code, count);
    for (const char* name : {"WG_Assumed_Geographic", "WP_Assumed_UTM"})
        if (CatalogueEntry* entry = FindByNameInSection(name, commonSection, true); entry != nullptr)
        {
            // Taken out of every section, not just the common one, and counted so that Load writes
            // the user file again.
            RemoveEntry(entry, nullptr);
            ++count;
        }
    return count;
}

bool CoordinateSystemCatalogue::SetEntryText(CatalogueEntry* entry, const std::string& text)
{
    if (entry == nullptr || HasLineBreak(text))
        return false;
    // Only the text changes: the name, id and completeness flag stay as they were, and the caller
    // must update them if needed.
    entry->text = text;
    return true;
}

void CoordinateSystemCatalogue::CompleteEntry(CatalogueEntry* entry)
{
    if (entry == nullptr)
        return;
    // Only an entry with an EPSG code can be completed. If the dataset has no text, or its text is
    // refused for a line break, the entry stays incomplete and the next call tries again.
    if (!entry->complete && epsg != nullptr && entry->epsgCode != 0)
    {
        // A code the dataset does not know leaves the entry's own text: it is all there is of the system.
        std::string errors;
        std::string text = epsg->GetCrsWkt(entry->epsgCode, false, 0, errors);
        entry->notes = errors;
        if (!text.empty())
        {
            // The result is not checked because a failed Normalise leaves the text unchanged, and
            // the dataset's own text is then stored.
            Normalise(text);
            if (SetEntryText(entry, text))
                entry->complete = true;
        }
    }
    // Four zeros mean that the area has not been filled in yet. This is tested apart from the
    // text, so an entry that was complete from the start gets its area too.
    if (entry->west == 0.0 && entry->south == 0.0 && entry->east == 0.0 && entry->north == 0.0 &&
        entry->epsgCode != 0)
        FillAreaOfUse(entry, entry->epsgCode);
}

void CoordinateSystemCatalogue::FillAreaOfUse(CatalogueEntry* entry, int32_t code)
{
    if (entry == nullptr || code == 0 || epsg == nullptr || entry->west != 0.0 || entry->south != 0.0 ||
        entry->east != 0.0 || entry->north != 0.0)
        return;
    // Starts as the whole globe, but nothing is copied to the entry unless the dataset supplies an
    // area; otherwise the zeros remain and a later call asks again.
    Vek::geo2::area_of_use_degrees area(Vek::unit::degrees(-180.0), Vek::unit::degrees(180.0),
                                        Vek::unit::degrees(-90.0), Vek::unit::degrees(90.0));
    if (!epsg->GetAreaOfUse(epsg->GetCrsAreaCode(code), area))
        return;
    entry->west = area.west.value();
    entry->south = area.south.value();
    entry->east = area.east.value();
    entry->north = area.north.value();
}

void CoordinateSystemCatalogue::NoneSelectedEntry()
{
    // Makes repeated calls harmless. The entry is listed in no section, so it is found only
    // through the id map, and Clear removes it.
    if (idMap.contains(kNoneSelectedId))
        return;
    ownedEntries.push_back(std::make_unique<CatalogueEntry>());
    CatalogueEntry* entry = ownedEntries.back().get();
    entry->id = kNoneSelectedId;
    entry->name = "(None Selected)";
    entry->epsgCode = kNoneSelectedId;
    entry->persist = false;
    entry->complete = true;
    idMap.emplace(kNoneSelectedId, entry);
}

bool CoordinateSystemCatalogue::IsTrivialCrs(const std::string& text) const
{
    // The search for DATUM also matches VDATUM and VERT_DATUM, so vertical texts pass it. A text
    // with no datum, or one that is not WKT1, is trivial whatever its name.
    if (text.find("DATUM") == std::string::npos || !IsWkt1(text))
        return true;
    const std::string name = NameOfText(text);
    // A text with a datum is still trivial if it is named only after a projection or carries the
    // placeholder for an unnamed vertical system, spelled with spaces or underscores.
    return IsKnownProjectionName(name) || name.find("Unnamed Vert CS") != std::string::npos ||
           name.find("Unnamed_Vert_CS") != std::string::npos;
}
