// The catalogue's text files: a header line, then nested sections of one-line WKT entries.
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include "geo2/coordmgr/wkt_services/wkt_text_services.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/TransformNames.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const std::string kHeaderStart = "<Sallowmere Coordinate System File Version";
const char* const kHeaderFormat = "<Sallowmere Coordinate System File Version - Version %lf>";
const std::string kSectionStart = "<dir=\"";
const std::string kSectionEnd = "</dir>";
constexpr double kSystemFileVersionLimit = 2.0;
constexpr double kUserFileVersionLimit = 1.0;

std::string HeaderLine(double version)
{
    char header[160];
    std::snprintf(header, sizeof header, "<Sallowmere Coordinate System File Version - Version %lf>\n",
                  version);
    return header;
}

// The line without its line end and trailing blanks, and without leading blanks and tabs.
std::string TrimmedLine(const std::string& line)
{
    const size_t last = line.find_last_not_of("\r\n ");
    if (last == std::string::npos)
        return {};
    const size_t first = line.find_first_not_of(" \t");
    return first > last ? std::string() : line.substr(first, last - first + 1);
}

// Holds an exclusive lock on the file's lock file while it lives, so that writers of one file in several
// processes take turns.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
        : descriptor(::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600))
    {
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX) != 0)
        {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    ~FileLock()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return descriptor >= 0; }

private:
    int descriptor;
};
} // namespace

int CoordinateSystemCatalogue::ReadFile(int kind)
{
    const std::string* path = kind == kSystemFile ? &systemPath : kind == kUserFile ? &userPath : nullptr;
    std::ifstream in;
    if (path != nullptr && !path->empty())
        in.open(*path, std::ios::binary);
    if (!in.is_open())
    {
        lastError = kOpenError;
        if (kind == kUserFile && !userPath.empty())
        {
            std::error_code error;
            userFileRefused = std::filesystem::exists(userPath, error) || error;
        }
        return -1;
    }

    std::string line;
    const bool gotFirst = static_cast<bool>(std::getline(in, line));
    double version = 0.0;
    // A file without the header is still read; only a header line is not content.
    const bool header = gotFirst && boost::starts_with(line, kHeaderStart);
    if (header && std::sscanf(line.c_str(), kHeaderFormat, &version) != 1)
        version = 0.0;
    if (version > (kind == kSystemFile ? kSystemFileVersionLimit : kUserFileVersionLimit))
    {
        if (kind == kUserFile)
            userFileRefused = true;
        return -1;
    }
    if (kind == kUserFile)
        userFileRefused = false;

    if (rootSection == nullptr)
        CreateSection({}, nullptr);
    if (commonVerticalSection == nullptr)
        CreateSection(kCommonVerticalSectionName, rootSection);
    CatalogueSection* current = rootSection;
    int depth = 0;
    // Skipping covers a whole section: it ends when the depth is back where the skipped section began.
    bool skipping = false;
    int skipDepth = 0;
    bool pending = gotFirst && !header;
    while (pending || std::getline(in, line))
    {
        pending = false;
        const std::string text = TrimmedLine(line);
        if (text.empty())
            continue;
        if (boost::starts_with(text, kSectionStart))
        {
            const size_t quote = text.find('"', kSectionStart.size());
            const std::string name =
                text.substr(kSectionStart.size(),
                            quote == std::string::npos ? std::string::npos : quote - kSectionStart.size());
            if (depth == 0)
            {
                const bool userName = name == kCommonSectionName || name == kUserSectionName ||
                                      name == kUserVerticalSectionName;
                skipping = kind == kSystemFile ? userName : !userName;
                skipDepth = 0;
            }
            // Deeper sections are left out, so that no hostile file nests the tree beyond what the
            // recursive walks over it can take; so are sections whose names the file cannot hold again.
            CatalogueSection* opened = nullptr;
            if (!skipping && depth < kMaxSectionDepth)
            {
                // A top-level section of a name with a meaning takes in a later one of the same name, whose
                // entries would otherwise never be written again. A nested empty section stays a section of
                // its own, so that the file reads back as written.
                CatalogueSection** named = depth == 0 ? SectionSlot(name) : nullptr;
                opened = named != nullptr && *named != nullptr && (*named)->parent == rootSection
                             ? *named
                             : CreateSection(name, current);
            }
            if (opened != nullptr)
                current = opened;
            else if (!skipping)
            {
                skipping = true;
                skipDepth = depth;
            }
            ++depth;
            continue;
        }
        if (boost::starts_with(text, kSectionEnd))
        {
            // A section end without its start closes nothing.
            if (depth == 0)
                continue;
            if (!skipping)
                current = current->parent;
            if (--depth == skipDepth)
                skipping = false;
            continue;
        }
        if (skipping)
            continue;
        if (current == userSection && userSection != nullptr)
        {
            // Tested in the form the entry is stored in, so that this read and the next of what is written
            // agree: lines that differ only in blanks outside quotes are one entry, text after the first
            // object is not stored, and a line of a common entry's code lists that entry, whose text stays.
            const Vek::geo2::wkt::wkt_object tree(text);
            const Vek::geo2::wkt::wkt_object* first = tree.child_count() == 0 ? nullptr : tree.child_at(0);
            const Vek::geo2::wkt::wkt_object* authority =
                first == nullptr ? nullptr : first->child_with_value("AUTHORITY", epsg_authority);
            const auto filed = authority == nullptr ? idMap.end() : idMap.find(authority->int_value(1));
            const bool common = filed != idMap.end() && commonSection != nullptr &&
                                std::find(filed->second->sections.begin(), filed->second->sections.end(),
                                          commonSection) != filed->second->sections.end();
            const std::string stored = common ? filed->second->text : tree.to_string(false);
            const bool known =
                std::any_of(userSection->entries.begin(), userSection->entries.end(),
                            [&](const CatalogueEntry* entry) { return boost::iequals(entry->text, stored); });
            if (known)
                continue;
            if (IsTrivialCrs(stored))
            {
                lastError = kTrivialUserError;
                continue;
            }
            AddEntry(text, current, true, true);
        }
        else
            AddEntry(text, current, true, false);
    }
    return 0;
}

void CoordinateSystemCatalogue::WriteSection(std::string& out, const CatalogueSection& section,
                                             int& indent) const
{
    out.append(static_cast<size_t>(indent), ' ').append(kSectionStart).append(section.name).append("\">\n");
    indent += 2;
    for (const CatalogueEntry* entry : section.entries)
        if (entry->persist)
            out.append(static_cast<size_t>(indent), ' ').append(entry->text).append("\n");
    for (const CatalogueSection* subsection : section.subsections)
        WriteSection(out, *subsection, indent);
    indent -= 2;
    out.append(static_cast<size_t>(indent), ' ').append(kSectionEnd).append("\n");
}

bool CoordinateSystemCatalogue::ReplaceFile(const std::string& path, const std::string& text)
{
    if (path.empty())
        return false;
    const FileLock lock(path);
    return lock.Held() && Vek::geo2::wkt::write_text_file(text, path);
}

int CoordinateSystemCatalogue::WriteUserFile()
{
    if (userFileRefused)
        return -1;
    std::string out = HeaderLine(1.0);
    int indent = 0;
    for (const CatalogueSection* section : {commonSection, userSection, userVerticalSection})
        if (section != nullptr)
            WriteSection(out, *section, indent);
    return ReplaceFile(userPath, out) ? 0 : -1;
}

int CoordinateSystemCatalogue::WriteExportFile()
{
    if (epsg != nullptr)
        epsg->SetNamePrefixMode(1);
    CatalogueSection common;
    common.name = kCommonSectionName;
    std::vector<CatalogueEntry> entries;
    for (const int32_t code : CommonEpsgCodes())
    {
        std::string errors;
        CatalogueEntry& entry = entries.emplace_back();
        entry.epsgCode = code;
        entry.text = epsg != nullptr ? epsg->GetCrsWkt(code, false, 0, errors) : std::string();
    }
    if (epsg != nullptr)
        epsg->SetNamePrefixMode(0);
    for (CatalogueEntry& entry : entries)
        common.entries.push_back(&entry);

    std::string out = HeaderLine(1.0);
    int indent = 0;
    WriteSection(out, common, indent);
    CatalogueSection emptyUser;
    emptyUser.name = kUserSectionName;
    WriteSection(out, userSection != nullptr ? *userSection : emptyUser, indent);
    if (userVerticalSection != nullptr)
        WriteSection(out, *userVerticalSection, indent);
    return ReplaceFile(exportPath, out) ? static_cast<int>(entries.size()) : -1;
}
