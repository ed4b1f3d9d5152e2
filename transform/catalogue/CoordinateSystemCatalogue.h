// The process-wide catalogue of coordinate reference systems, vertical datums and vertical systems, kept in
// named sections of the system and user catalogue files and seeded from the EPSG dataset.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "transform/catalogue/CatalogueRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
class geoid_model_catalogue;
class wkt_object;
} // namespace Vek::geo2::wkt

// The text laid out one keyword a line, and the text without white space outside quotes.
std::string PrettyWkt(const std::string& text);
std::string CompactWkt(const std::string& text);

class CoordinateSystemCatalogue
{
public:
    // The names of the sections with a meaning of their own.
    static const std::string kCommonSectionName;
    static const std::string kUserSectionName;
    static const std::string kUserVerticalSectionName;
    static const std::string kCommonVerticalSectionName;
    static const std::string kVerticalSystemsSectionName;
    // The files the catalogue reads and writes, and the kinds ReadFile takes.
    static const std::string kSystemFileName;
    static const std::string kUserFileName;
    static const std::string kExportFileName;
    static constexpr int kSystemFile = 1;
    static constexpr int kUserFile = 2;
    static const std::string kOpenError;
    static const std::string kTrivialUserError;
    // The id of no selection, and the first id given to a system without any code.
    static constexpr int32_t kNoneSelectedId = 1;
    static constexpr int32_t kFirstUserId = 32767;
    // How many resolved texts are remembered; the oldest is forgotten first.
    static constexpr size_t kResolveCacheLimit = 256;
    // Sections nested deeper in a file are left out with what they hold.
    static constexpr int kMaxSectionDepth = 64;

    // The EPSG systems every catalogue is seeded with and the export file holds, in that order: the common
    // geographic systems, the UTM zones of WGS 84 north and south in turn, then the polar and world systems.
    static const std::vector<int32_t>& CommonEpsgCodes();

    // Created once, also under concurrent first calls; a creation that throws is tried again by the next
    // call. The catalogue has no lock of its own: its callers serialise their calls.
    static CoordinateSystemCatalogue& Instance();
    // Over the process's EPSG dataset and geoid model catalogue, with the files of the geodetic settings.
    static std::unique_ptr<CoordinateSystemCatalogue> Create();

    // Reads the system file. The dataset and the geoid model catalogue are shared, not owned.
    CoordinateSystemCatalogue(Vek::geo2::EpsgDatabase* epsg, Vek::geo2::wkt::geoid_model_catalogue* geoids,
                              std::string systemPath, std::string userPath, std::string exportPath);
    // Over the same dataset and files, without sections; it reads its files on first use.
    CoordinateSystemCatalogue(const CoordinateSystemCatalogue& other);
    CoordinateSystemCatalogue& operator=(const CoordinateSystemCatalogue&) = delete;
    ~CoordinateSystemCatalogue();

    // Loading and saving.
    // The first-use load: 1 when done before, else the result of reading the user file (0 or -1).
    int Load();
    int EnsureSystemFile();
    // 0 when read; -1 when the file cannot be opened or its version is too new.
    int ReadFile(int kind);
    // 0 when written; -1 when the file cannot be written, or when the user file on disk was refused on
    // reading (a newer version, or unreadable), so that it is never replaced by what this one holds.
    int WriteUserFile();
    // The number of systems put into the export's common section; -1 when the file cannot be written.
    int WriteExportFile();
    // Deletes every section and entry and empties the id map.
    void Clear();

    // Entries and sections.
    // Null for a text that does not parse, holds no object, prints empty or on more than one line, and
    // for no section. An entry listed in the common section keeps its text when a text of the same code
    // is added elsewhere with replace.
    CatalogueEntry* AddEntry(const std::string& text, CatalogueSection* section, bool persist, bool replace);
    // Null for a name the files cannot hold (a double quote or a line break). A section of a name with a
    // meaning of its own becomes the catalogue's section of that name when it is created under the root.
    CatalogueSection* CreateSection(const std::string& name, CatalogueSection* parent);
    // Without a section, out of every section; the entry stays filed under its id.
    void RemoveEntry(CatalogueEntry* entry, CatalogueSection* section);
    CatalogueEntry* AddCommonEntry(const std::string& text);
    CatalogueEntry* AddUserEntry(const std::string& text);
    int AddEpsgEntry(int32_t code, int count);
    // The number of entries added and removed.
    int SeedCommonFromEpsg();
    // False, with the text kept, for a text on more than one line.
    bool SetEntryText(CatalogueEntry* entry, const std::string& text);
    void CompleteEntry(CatalogueEntry* entry);
    void FillAreaOfUse(CatalogueEntry* entry, int32_t code);
    void NoneSelectedEntry();
    int32_t NextUserId(const std::string& text);
    bool IsTrivialCrs(const std::string& text) const;
    void SetLastError(const std::string& text) { lastError = text; }
    const std::string& LastError() const { return lastError; }

    // Sections and entries, without loading or completing.
    CatalogueSection* RootSection() const { return rootSection; }
    CatalogueSection* CommonSection() const { return commonSection; }
    CatalogueSection* UserSection() const { return userSection; }
    CatalogueSection* CommonVerticalSection() const { return commonVerticalSection; }
    CatalogueSection* UserVerticalSection() const { return userVerticalSection; }
    CatalogueSection* VerticalSystemsSection() const { return verticalSystemsSection; }
    int CommonEntryCount() const { return EntryCount(commonSection); }
    int UserEntryCount() const { return EntryCount(userSection); }
    int CommonVerticalEntryCount() const { return EntryCount(commonVerticalSection); }
    int UserVerticalEntryCount() const { return EntryCount(userVerticalSection); }
    CatalogueEntry* CommonEntry(int index) const { return EntryAt(commonSection, index); }
    CatalogueEntry* UserEntry(int index) const { return EntryAt(userSection, index); }
    CatalogueEntry* CommonVerticalEntry(int index) const { return EntryAt(commonVerticalSection, index); }
    CatalogueEntry* UserVerticalEntry(int index) const { return EntryAt(userVerticalSection, index); }
    const std::map<int32_t, CatalogueEntry*>& IdMap() const { return idMap; }
    const std::vector<std::string>& CommonNames() const { return commonNames; }
    bool IsLoaded() const { return loaded; }
    bool SystemFileRead() const { return systemFileRead; }
    Vek::geo2::EpsgDatabase* Epsg() const { return epsg; }
    const std::string& UserFilePath() const { return userPath; }
    const std::string& ExportFilePath() const { return exportPath; }

    // Look-ups. Those that load run the first-use load first and then search whatever it left.
    CatalogueEntry* FindByName(std::string name);
    CatalogueEntry* FindByNameInSection(const std::string& name, CatalogueSection* section, bool recursive);
    CatalogueEntry* FindByCode(int32_t id, CatalogueSection* section);
    CatalogueEntry* FindInSection(CatalogueSection* section, int32_t id);
    int EntriesByCode(int32_t id, std::vector<CatalogueEntry*>& list);
    int SearchByName(std::string text, std::vector<CatalogueEntry*>& list);
    CatalogueEntry* FindUserEquivalent(const std::string& text);
    CatalogueEntry* FindUserByText(const std::string& text);
    // The id of the user entry of the text. A new text becomes a user entry for this run only: it is not
    // written to the user file. 1 for an empty text or one that cannot be filed.
    int32_t CodeForWkt(const std::string& text);
    CatalogueEntry* FindEpsgEntryFor(const Vek::geo2::EpsgCrsCodes& codes,
                                     const Vek::geo2::wkt::wkt_object& tree);
    std::string WktByName(const std::string& name);
    std::string WktByCode(int32_t id);
    // The text filed under the entry's id, completed: the entry's own text may not be complete yet.
    std::string WktByCodeOf(const CatalogueEntry& entry);
    std::string WktForEpsgCode(int32_t code);
    std::string WktFromIdMap(int32_t id) const;
    static std::string UtmZoneName(const std::string& baseName, int zone, int hemisphere);
    std::string WktForUtmZone(const std::string& baseName, int zone, int hemisphere);

    // Queries that load nothing.
    static std::string SectionPath(const std::vector<CatalogueSection*>& sections, char separator);
    static std::string NameOfText(const std::string& text);
    static std::string NameOfNode(const Vek::geo2::wkt::wkt_object* node);
    static std::string UnitText(const std::string& text);
    static std::string DatumName(const std::string& text);
    bool IsGeographicEntry(const CatalogueEntry* entry) const;
    bool IsProjectedEntry(const CatalogueEntry* entry) const;
    static bool HasProductPrefix(const std::string& name);
    static void StripProductPrefix(std::string& name);
    static int32_t VekAuthorityCode(const Vek::geo2::wkt::wkt_object* node);
    static bool SetVekAuthorityCode(Vek::geo2::wkt::wkt_object* node, int32_t code, bool replace);
    int64_t BestEpsgCode(const std::string& text);
    std::string UnitWkt(int32_t unitCode) const;
    EpsgDatasetVersion EpsgVersion() const;
    static int NameMatchScore(const std::string& lowerName, const std::vector<std::string>& words);

    // Tests and rewriting of WKT texts.
    static bool IsWkt1(const std::string& text);
    static bool IsKnownProjectionName(const std::string& name);
    static bool IsEngineering(const Vek::geo2::wkt::wkt_object& tree);
    bool GeocentricToGeographic(const std::string& text, std::string& result) const;
    static bool ApplyProjectionAliases(Vek::geo2::wkt::wkt_object& tree);
    bool ConvertWkt2(Vek::geo2::wkt::wkt_object& tree);
    static bool UpdateGeoidTransforms(const Vek::geo2::wkt::geoid_model_catalogue* geoidModels,
                                      Vek::geo2::wkt::wkt_object& tree);
    static bool UpdateGeoidModelNode(const Vek::geo2::wkt::geoid_model_catalogue* geoidModels,
                                     Vek::geo2::wkt::wkt_object& node);
    // Always true: every unnamed VERT_CS of the text is named "Unnamed_Vert_CS" in the result.
    static bool NameVerticalSystems(const std::string& text, std::string& result);
    static void ReplaceNamePrefix(const std::string& newPrefix, std::string& name);
    static std::string ApplyEsriPrefixes(const std::string& text);
    void RenameInTree(Vek::geo2::wkt::wkt_object& tree, const std::string& oldName,
                      const std::string& newName) const;
    void RenameInText(std::string& text, const std::string& oldName, const std::string& newName) const;
    bool ApplyEpsgCodesAndNames(const Vek::geo2::EpsgCrsCodes& codes, Vek::geo2::wkt::wkt_object& tree) const;
    std::string Canonicalise(const std::string& text) const;
    static void CopyUnit(std::string& text, const std::string& other);
    // The text as the coordinate manager reads and writes it, named after the dataset where the dataset
    // knows its parts, with the codes of its geoid models from the geoid model catalogue; a system the
    // dataset does not know keeps its own name. False, and the text unchanged, when it does not read.
    bool Normalise(std::string& text) const;
    std::string MakeUniqueName(const std::string& name, bool flag);
    bool NeedsTransformation(const std::string& source, const std::string& target, bool flag) const;
    double VerticalUnitRatio(const std::string& source, const std::string& target) const;

    // Resolution of coordinate-system texts.
    // Flag bits of ResolveCrsText: new user entries go to the user file; a matched entry's stored text is
    // returned.
    static constexpr int kResolvePersist = 1;
    static constexpr int kResolveKeepStored = 2;
    std::string ResolveCrs(const std::string& text, bool persist);
    std::string ResolveCrsPlain(const std::string& text);
    // Empty when the text cannot be resolved; the last error then says why. Failures are not remembered,
    // so a text that fails because of something since mended resolves on a later call.
    std::string ResolveCrsText(const std::string& text, int flags);
    // The older resolution: a known user system or name, else a new user entry.
    std::string ResolveCrsLegacy(const std::string& text, bool persist);
    size_t ResolveCacheSize() const { return resolveCache.size(); }

private:
    // The geographic 2D system of a geocentric or geographic 3D one: the system it derives from, else the
    // geographic 2D system of its datum; 0 when there is none.
    Vek::geo2::epsg_code Geographic2dCode(Vek::geo2::epsg_code code, const std::string& kind) const;
    // Every VERT_CS in the tree without a name takes the name.
    static void NameUnnamedVerticalSystems(Vek::geo2::wkt::wkt_object& node, const std::string& name);
    // The member that points at the top-level section of the name; null for other names.
    CatalogueSection** SectionSlot(const std::string& name);
    static int EntryCount(const CatalogueSection* section);
    static CatalogueEntry* EntryAt(const CatalogueSection* section, int index);
    // Runs the first-use load when it has not run.
    void EnsureLoaded();
    // EnsureLoaded, then the system file when it has not been read.
    void EnsureLoadedWithSystemFile();
    void WriteSection(std::string& out, const CatalogueSection& section, int& indent) const;
    // Writes the text in place of the file, under the file's lock.
    static bool ReplaceFile(const std::string& path, const std::string& text);
    void ScoreSection(const CatalogueSection& section, const std::vector<std::string>& words,
                      std::vector<CatalogueEntry*>& list, int& matchCount);
    void RemoveCommonName(const std::string& name);
    void RememberResolved(const std::string& text, const std::string& result);
    // The entry of the code takes the user entry's text, unless it is listed in the common section.
    void ShareTextWithEpsgEntry(const Vek::geo2::EpsgCrsCodes& codes, const CatalogueEntry* userEntry,
                                bool complete);

    CatalogueSection* rootSection = nullptr;
    CatalogueSection* commonSection = nullptr;
    CatalogueSection* userSection = nullptr;
    CatalogueSection* commonVerticalSection = nullptr;
    CatalogueSection* userVerticalSection = nullptr;
    CatalogueSection* verticalSystemsSection = nullptr;
    int32_t nextId = kFirstUserId;
    bool loaded = false;
    bool systemFileRead = false;
    // The user file exists but was not taken (a newer version, or unreadable): never overwrite it.
    bool userFileRefused = false;
    std::map<int32_t, CatalogueEntry*> idMap;
    std::vector<std::string> commonNames;
    std::map<std::string, std::string> resolveCache;
    std::deque<std::string> resolveOrder;
    std::string lastError;
    Vek::geo2::EpsgDatabase* epsg = nullptr;
    Vek::geo2::wkt::geoid_model_catalogue* geoids = nullptr;
    std::string systemPath;
    std::string userPath;
    std::string exportPath;
    std::vector<std::unique_ptr<CatalogueSection>> ownedSections;
    std::vector<std::unique_ptr<CatalogueEntry>> ownedEntries;
};
