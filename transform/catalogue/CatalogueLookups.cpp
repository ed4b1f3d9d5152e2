// Finding catalogue entries by id, name, words of a name and WKT text, and small queries over texts.
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include "geo2/coordmgr/wkt_services/wkt_tree_edits.h"
#include "geo2/wkt/const_wkt_object.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/TransformNames.h"

#include <algorithm>
#include <cctype>

using Vek::geo2::wkt::wkt_object;

namespace
{
// The most sections SectionPath collects, counted from the innermost outwards.
constexpr size_t kSectionPathDepth = 10;

// The text parsed read-only and printed back compact; empty when it does not parse.
std::string CompactPrint(const std::string& text)
{
    const Vek::geo2::wkt::const_wkt_object parsed(text);
    return parsed.to_string(false);
}

// The parsed text without a trailing METADATA object.
wkt_object ParsedWithoutMetadata(const std::string& text)
{
    wkt_object tree(text);
    Vek::geo2::wkt::remove_metadata(tree);
    return tree;
}

std::string Lowered(std::string text)
{
    // std::tolower takes only EOF and unsigned char values, and a plain char may be negative for
    // bytes above 127, hence the cast.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}
} // namespace

// Matches the name exactly, case included, after taking off a product prefix; the first match in
// the map's order wins. Unknown names give nullptr.
CatalogueEntry* CoordinateSystemCatalogue::FindByName(std::string name)
{
    StripProductPrefix(name);
    EnsureLoadedWithSystemFile();
    for (const auto& [id, entry] : idMap)
        if (entry->name == name)
        {
            CompleteEntry(entry);
            return entry;
        }
    // The EPSG database may know the name where no entry carries it. Its code counts only if an
    // entry is filed under that number.
    if (epsg != nullptr)
        if (const auto filed = idMap.find(static_cast<int32_t>(epsg->FindCrsCode(name)));
            filed != idMap.end())
        {
            CompleteEntry(filed->second);
            return filed->second;
        }
    return nullptr;
}

// Tries the section's own entries with the name as given, then with its normalised form, and only
// then goes down. Unlike FindByName it neither loads the catalogue nor strips a product prefix.
CatalogueEntry* CoordinateSystemCatalogue::FindByNameInSection(const std::string& name,
                                                               CatalogueSection* section, bool recursive)
{
    if (name.empty() || section == nullptr)
        return nullptr;
    const auto findOwn = [&](const std::string& wanted) -> CatalogueEntry*
    {
        for (CatalogueEntry* entry : section->entries)
            if (entry->name == wanted)
            {
                CompleteEntry(entry);
                return entry;
            }
        return nullptr;
    };
    if (CatalogueEntry* entry = findOwn(name))
        return entry;
    std::string normalised = name;
    Vek::geo2::EpsgDatabase::NormalizeName({}, normalised, 0);
    if (CatalogueEntry* entry = findOwn(normalised))
        return entry;
    // Depth first: the first subsection with a match ends the search, and the levels below are
    // given the normalised name.
    if (recursive)
        for (CatalogueSection* subsection : section->subsections)
            if (CatalogueEntry* entry = FindByNameInSection(normalised, subsection, true))
                return entry;
    return nullptr;
}

// A null section means the whole tree. Loading comes first because rootSection may not exist until
// a file has been read.
CatalogueEntry* CoordinateSystemCatalogue::FindByCode(int32_t id, CatalogueSection* section)
{
    EnsureLoadedWithSystemFile();
    return FindInSection(section == nullptr ? rootSection : section, id);
}

// From the root, an entry filed under this id wins over one that merely has it as its epsgCode.
// Below the root only epsgCode is compared, own entries before subsections.
CatalogueEntry* CoordinateSystemCatalogue::FindInSection(CatalogueSection* section, int32_t id)
{
    if (section == nullptr)
        return nullptr;
    if (section == rootSection)
        if (const auto filed = idMap.find(id); filed != idMap.end())
        {
            CompleteEntry(filed->second);
            return filed->second;
        }
    for (CatalogueEntry* entry : section->entries)
        if (entry->epsgCode == id)
        {
            CompleteEntry(entry);
            return entry;
        }
    for (CatalogueSection* subsection : section->subsections)
        if (CatalogueEntry* entry = FindInSection(subsection, id))
            return entry;
    return nullptr;
}

// Gives no entry or one, as it asks idMap alone and never compares epsgCode. It does not load the
// catalogue, so before the root section exists the list comes back empty.
int CoordinateSystemCatalogue::EntriesByCode(int32_t id, std::vector<CatalogueEntry*>& list)
{
    list.clear();
    if (rootSection == nullptr)
        return 0;
    const auto filed = idMap.find(id);
    if (filed == idMap.end())
        return 0;
    CompleteEntry(filed->second);
    list.push_back(filed->second);
    return 1;
}

// Scores 100 for each word found plus 100, less the characters no word accounts for; 0 means no
// match. For "wgs 84 / utm zone 33n" (21 characters) the words "utm" and "33n" leave 15, so 300 -
// 15 = 285, while "utm" alone gives 200 - 18 = 182. While fewer than 100 characters are left over,
// a name with more words found always ranks higher.
int CoordinateSystemCatalogue::NameMatchScore(const std::string& lowerName,
                                              const std::vector<std::string>& words)
{
    int found = 0;
    std::string leftover = lowerName;
    for (const std::string& word : words)
        if (lowerName.find(word) != std::string::npos)
        {
            ++found;
            // Words are counted against the full name but erased from the leftover, so overlapping
            // words both count while their characters are taken off once: "utm" and "tm" in "utm
            // zone" leave 5 characters and score 295.
            if (const size_t at = leftover.find(word); at != std::string::npos)
                leftover.erase(at, word.size());
        }
    return found > 0 ? 100 * (found + 1) - static_cast<int>(leftover.size()) : 0;
}

// Appends matches in tree order, a section's own entries before its subsections, and adds to
// matchCount across the recursion, so the caller must clear both first.
void CoordinateSystemCatalogue::ScoreSection(const CatalogueSection& section,
                                             const std::vector<std::string>& words,
                                             std::vector<CatalogueEntry*>& list, int& matchCount)
{
    for (CatalogueEntry* entry : section.entries)
        if (const int score = NameMatchScore(Lowered(entry->name), words); score != 0)
        {
            CompleteEntry(entry);
            // The score is kept in the shared entry, so the next search that matches it overwrites
            // the value.
            entry->score = score;
            list.push_back(entry);
            ++matchCount;
        }
    for (const CatalogueSection* subsection : section.subsections)
        ScoreSection(*subsection, words, list, matchCount);
}

// Searches only what is already loaded. Case does not matter, since both the words and the names
// are lowered before they are compared.
int CoordinateSystemCatalogue::SearchByName(std::string text, std::vector<CatalogueEntry*>& list)
{
    list.clear();
    int matchCount = 0;
    StripProductPrefix(text);
    if (rootSection != nullptr && !text.empty())
    {
        // Starts with one empty word, so that words.back() is valid for the first character.
        std::vector<std::string> words{{}};
        for (const char c : Lowered(text))
            if (c == ' ')
                words.emplace_back();
            else
                words.back() += c;
        ScoreSection(*rootSection, words, list, matchCount);
    }
    // A stable sort keeps entries of equal score in the order of the tree.
    std::stable_sort(list.begin(), list.end(),
                     [](const CatalogueEntry* a, const CatalogueEntry* b) { return a->score > b->score; });
    return matchCount;
}

// Compares parsed trees with metadata removed on both sides, so texts that differ only there still
// match. Every user entry is parsed again until one matches, which makes this dearer than
// FindUserByText.
CatalogueEntry* CoordinateSystemCatalogue::FindUserEquivalent(const std::string& text)
{
    EnsureLoaded();
    if (text.empty() || userSection == nullptr)
        return nullptr;
    const wkt_object tree = ParsedWithoutMetadata(text);
    for (CatalogueEntry* entry : userSection->entries)
        if (ParsedWithoutMetadata(entry->text).equals(tree, false))
            return entry;
    return nullptr;
}

// Compares the compact print with the stored texts character by character. A text that does not
// parse prints as empty and matches nothing.
CatalogueEntry* CoordinateSystemCatalogue::FindUserByText(const std::string& text)
{
    EnsureLoaded();
    const std::string printed = CompactPrint(text);
    if (printed.empty() || userSection == nullptr)
        return nullptr;
    for (CatalogueEntry* entry : userSection->entries)
        if (entry->text == printed)
            return entry;
    return nullptr;
}

// Not a pure query: a text that no user entry holds is added to the user section, and the new
// entry's id is returned. kNoneSelectedId comes back for an empty text, a missing user section or
// an entry that was not added.
int32_t CoordinateSystemCatalogue::CodeForWkt(const std::string& text)
{
    if (text.empty())
        return kNoneSelectedId;
    if (const CatalogueEntry* known = FindUserByText(text); known != nullptr)
        return known->id;
    // Can be tested only now, because FindUserByText above has loaded the catalogue.
    if (userSection == nullptr)
        return kNoneSelectedId;
    const CatalogueEntry* entry = AddEntry(text, userSection, false, false);
    return entry == nullptr ? kNoneSelectedId : entry->id;
}

// Turns down trees with content that an entry found by code alone need not carry, such as a
// transform or a fitted system, and codes not marked complete. Datum shift values (TOWGS84) are
// accepted only under a name with a product prefix.
CatalogueEntry* CoordinateSystemCatalogue::FindEpsgEntryFor(const Vek::geo2::EpsgCrsCodes& codes,
                                                            const wkt_object& tree)
{
    if (tree.find("TOWGS84") != nullptr && !HasProductPrefix(NameOfNode(&tree)))
        return nullptr;
    if (tree.find("TRANSFORM") != nullptr || !codes.complete || tree.find("FITTED_CS") != nullptr)
        return nullptr;
    if (IsEngineering(tree))
        return nullptr;
    // rootSection is read before FindByCode loads the catalogue; if it is still null, FindByCode
    // takes that as the root, so the result is the same.
    return FindByCode(static_cast<int32_t>(codes.BestCode()), rootSection);
}

std::string CoordinateSystemCatalogue::WktByName(const std::string& name)
{
    const CatalogueEntry* entry = FindByName(name);
    return entry == nullptr ? std::string() : entry->text;
}

std::string CoordinateSystemCatalogue::WktByCode(int32_t id)
{
    EnsureLoadedWithSystemFile();
    const CatalogueEntry* entry = FindInSection(rootSection, id);
    return entry == nullptr ? std::string() : entry->text;
}

// Goes through the id instead of reading entry.text, so the look-up completes the filed entry
// first.
std::string CoordinateSystemCatalogue::WktByCodeOf(const CatalogueEntry& entry)
{
    return WktByCode(entry.id);
}

// The database's text takes precedence; the catalogue answers only when there is no database or it
// gives an empty text. The error text is dropped.
std::string CoordinateSystemCatalogue::WktForEpsgCode(int32_t code)
{
    std::string errors;
    std::string text = epsg != nullptr ? epsg->GetCrsWkt(code, false, 0, errors) : std::string();
    return text.empty() ? WktByCode(code) : text;
}

// Being const, this neither loads the catalogue nor completes the entry; it gives the text as it
// stands now.
std::string CoordinateSystemCatalogue::WktFromIdMap(int32_t id) const
{
    const auto filed = idMap.find(id);
    return filed == idMap.end() ? std::string() : filed->second->text;
}

// A hemisphere of 1 means north and any other value south: "WGS 84", 33 and 1 give "WGS
// 84_UTM_zone_33N". The zone is not checked.
std::string CoordinateSystemCatalogue::UtmZoneName(const std::string& baseName, int zone, int hemisphere)
{
    return baseName + "_UTM_zone_" + std::to_string(zone) + (hemisphere == 1 ? "N" : "S");
}

std::string CoordinateSystemCatalogue::WktForUtmZone(const std::string& baseName, int zone, int hemisphere)
{
    return WktByName(UtmZoneName(baseName, zone, hemisphere));
}

// Follows the parents of the first section only; any others in the list are ignored.
std::string CoordinateSystemCatalogue::SectionPath(const std::vector<CatalogueSection*>& sections,
                                                   char separator)
{
    if (sections.empty() || sections.front() == nullptr)
        return {};
    std::vector<const CatalogueSection*> chain;
    // The depth limit also bounds the walk; in a deeper tree the outermost names are the ones left
    // out.
    for (const CatalogueSection* section = sections.front();
         section != nullptr && chain.size() < kSectionPathDepth; section = section->parent)
        chain.push_back(section);
    std::string path;
    // The chain runs from the inside out, so it is read backwards. The root has an empty name and
    // is skipped: root, "A", "B" with '/' gives "A/B", with no leading separator.
    for (auto section = chain.rbegin(); section != chain.rend(); ++section)
    {
        if ((*section)->name.empty())
            continue;
        if (!path.empty())
            path += separator;
        path += (*section)->name;
    }
    return path;
}

std::string CoordinateSystemCatalogue::NameOfNode(const wkt_object* node)
{
    if (node == nullptr)
        return {};
    // A parsed text comes as a holder node without keyword or values, its objects being children;
    // the name is then that of the first object.
    if (node->keyword.empty() && node->value_count() == 0 && node->child_count() != 0)
        node = node->child_at(0);
    return node->value(0);
}

std::string CoordinateSystemCatalogue::NameOfText(const std::string& text)
{
    const wkt_object tree(text);
    return NameOfNode(&tree);
}

std::string CoordinateSystemCatalogue::UnitText(const std::string& text)
{
    const wkt_object tree(text);
    // PROJCS must be tried first: a projected system contains a GEOGCS, whose unit is angular and
    // not that of the projected coordinates.
    const wkt_object* system = tree.find("PROJCS");
    if (system == nullptr)
        system = tree.find("GEOGCS");
    const wkt_object* unit = system == nullptr ? nullptr : system->child("UNIT");
    return unit == nullptr ? std::string() : unit->to_string(false);
}

std::string CoordinateSystemCatalogue::DatumName(const std::string& text)
{
    const wkt_object tree(text);
    const wkt_object* datum = tree.find("DATUM");
    return datum == nullptr ? std::string() : datum->value(0);
}

bool CoordinateSystemCatalogue::IsGeographicEntry(const CatalogueEntry* entry) const
{
    if (entry == nullptr)
        return false;
    // The database is asked only when the start of the name has not settled it; without a database
    // the name alone decides.
    return entry->name.starts_with("WG") || (epsg != nullptr && epsg->IsGeographicCrs(entry->epsgCode));
}

bool CoordinateSystemCatalogue::IsProjectedEntry(const CatalogueEntry* entry) const
{
    if (entry == nullptr)
        return false;
    return entry->name.starts_with("WP") || (epsg != nullptr && epsg->IsProjectedCrs(entry->epsgCode));
}

bool CoordinateSystemCatalogue::HasProductPrefix(const std::string& name)
{
    // Something must follow the three-character prefix, so "WG_" alone does not count and
    // StripProductPrefix never leaves an empty name.
    if (name.size() < 4)
        return false;
    const std::string start = name.substr(0, 3);
    return start == "WG_" || start == "WP_" || start == "WC_" || start == "WV_" || start == "WL_";
}

void CoordinateSystemCatalogue::StripProductPrefix(std::string& name)
{
    if (HasProductPrefix(name))
        name.erase(0, 3);
}

// Returns 0 when there is no such authority, so 0 cannot serve as a code; SetVekAuthorityCode
// refuses it for that reason.
int32_t CoordinateSystemCatalogue::VekAuthorityCode(const wkt_object* node)
{
    const wkt_object* authority =
        node == nullptr ? nullptr : node->child_with_value("AUTHORITY", own_authority);
    return authority == nullptr ? 0 : authority->int_value(1);
}

// Returns true only if the node was changed. A code other than 0 that is already there is kept
// unless replace is set.
bool CoordinateSystemCatalogue::SetVekAuthorityCode(wkt_object* node, int32_t code, bool replace)
{
    if (code == 0 || node == nullptr)
        return false;
    if (wkt_object* authority = node->child_with_value("AUTHORITY", own_authority);
        authority != nullptr && VekAuthorityCode(node) != 0)
    {
        if (!replace)
            return false;
        authority->set_quoted_value(1, std::to_string(code));
        return true;
    }
    wkt_object authority;
    authority.keyword = "AUTHORITY";
    // The order matters: the authority's name is value 0 and the code value 1, where
    // VekAuthorityCode reads it.
    authority.add_quoted_value(own_authority);
    authority.add_quoted_value(std::to_string(code));
    node->add_child(authority);
    return true;
}

// Returns 0 without a database. Unlike FindEpsgEntryFor, it does not ask whether the codes are
// complete.
int64_t CoordinateSystemCatalogue::BestEpsgCode(const std::string& text)
{
    Vek::geo2::EpsgCrsCodes codes;
    if (epsg == nullptr)
        return 0;
    epsg->IdentifyCrsText(text, codes);
    return codes.BestCode();
}

std::string CoordinateSystemCatalogue::UnitWkt(int32_t unitCode) const
{
    std::string errors;
    return epsg == nullptr ? std::string() : epsg->GetUnitWkt(unitCode, errors);
}

// Without a database the version keeps its default values.
EpsgDatasetVersion CoordinateSystemCatalogue::EpsgVersion() const
{
    EpsgDatasetVersion version;
    if (epsg != nullptr)
        version.number = epsg->GetVersion(version.text);
    return version;
}
