/*
 * Moves vertical models between CGeoidInfo objects and the XML catalogue. Loading finds the file,
 * joins its lines, parses them into a CatalogueDocument positioned inside the root, scans for the
 * element with the object's id and fills the fields from its children. Storing has two forms:
 * InsertXmlText splices formatted text into the raw file before a marker, and WriteXmlElement adds
 * nodes to a document tree. AddToCatalogueFile uses the first, under a folder lock, and swaps the
 * result in by rename. The reader only searches forward, so both writers must put out child
 * elements in the order ReadXmlElement asks for them.
 */
#include "classicgeo/geoid/GeoidCatalogueFile.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/CatalogueDocument.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidKeywords.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace Vek::classicgeo
{
namespace
{
// Searched for literally, so spacing and digits must match the catalogue file; without the marker
// no model can be inserted.
constexpr const char* kGeoidMarker = "<!-- GEOID_LINES = 900";
constexpr const char* kLevelMarker = "<!-- LEVEL_LINES = 1900";

// Both writers refuse ids outside this range and the level range below, so other entries cannot be
// written through them.
bool IsUserGeoidId(int id)
{
    return id >= 100 && id <= 199;
}

bool IsUserLevelId(int id)
{
    return id >= 1100 && id <= 1199;
}

// The catalogue file as the data folders hold it; none when no data folder does.
std::optional<std::string> LocateCatalogueFile()
{
    const CString path = LocateGeodeticFile(kGeoidCatalogueFileName, CString());
    if (!IsExistingFile(path))
        return std::nullopt;
    return path.str();
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Binary mode keeps the line ends as they are, because this text is edited and written back.
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal here; only bad() marks a read error that could have
    // cut the text short.
    if (input.bad())
        return std::nullopt;
    return text;
}

// Holds an exclusive lock on a folder while a file in it is read, changed and replaced.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // Waits until any other holder lets go. A failed lock closes the descriptor and resets it
        // to -1, so Held() covers both a failed open and a failed lock.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        // Closing the descriptor also gives up the lock, so there is no separate unlock.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Readers never see a half-written file: the text goes to a temporary file beside it, which then
// replaces it.
bool ReplaceFile(const std::string& folder, const std::string& path, const std::string& text)
{
    // Lies in the target's folder because rename replaces a file atomically only within one file
    // system. mkstemp overwrites the X characters in this string, which then holds the real name
    // for rename and unlink.
    std::string temporary = folder + "/.GEOIDMODELS.xml.XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    std::size_t written = 0;
    // A write may take only part of the bytes, so each pass goes on from the count so far. An
    // interrupted call is repeated; any other failure leaves the count short, which the
    // completeness test below catches.
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner only, hence the wider mode. Syncing before
    // the rename keeps the catalogue name from pointing at data that has not reached the disk.
    const bool complete = written == text.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // The close stands first so that it runs on every path; the rename is reached only when all
    // earlier steps succeeded.
    if (::close(fd) != 0 || !complete || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A comment must not hold "--": a name with it would leave the whole catalogue unreadable.
std::string CommentText(const CString& name)
{
    std::string text = EscapeXmlText(name.str());
    // Searching again from the same place handles longer runs: "a---b" becomes "a- --b" and then
    // "a- - -b".
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at))
        text.insert(at + 1, " ");
    return text;
}

// The text is escaped here because the line goes straight into the raw file.
void AppendLine(CString& out, const char* tag, const CString& text)
{
    out.AppendFormat("\t\t<%s>%s</%s>\n", tag, EscapeXmlText(text.str()).c_str(), tag);
}

// Three decimals are kept, so 0.12345 is written as 0.123.
void AppendNumber(CString& out, const char* tag, double value)
{
    out.AppendFormat("\t\t<%s>%.3lf</%s>\n", tag, value, tag);
}

// Passes the text unescaped, since the document escapes it when written out; doing it here too
// would turn "&" into "&amp;amp;".
bool AddChild(CatalogueDocument& document, const char* tag, const CString& text)
{
    return document.AddElem(tag, text);
}

// Writes six decimals, unlike the three of AppendNumber.
bool AddNumber(CatalogueDocument& document, const char* tag, double value)
{
    CString text;
    text.Format("%lf", value);
    return document.AddElem(tag, text);
}
} // namespace

int LeadingInteger(const CString& text)
{
    // Stops at the first character that is no digit, so "12abc" gives 12. Values beyond int are
    // clamped rather than wrapped: "3000000000" gives 2147483647 where long has 64 bits.
    const long value = std::strtol(text.GetString(), nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

double LeadingNumber(const CString& text)
{
    // Gives 0 without a leading number; the decimal separator follows the C locale in force.
    return std::strtod(text.GetString(), nullptr);
}

bool ReadGeoidCatalogueDocument(CatalogueDocument& document)
{
    const auto path = LocateCatalogueFile();
    if (!path)
        return false;
    std::ifstream input(*path, std::ios::binary);
    if (!input)
        return false;
    std::string joined;
    std::string line;
    while (std::getline(input, line))
    {
        // getline removes only the line feed, so the carriage return of a CR LF file is dropped
        // here. Nothing is put between lines: "ab" and "cd" on two lines become "abcd".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        joined += line;
    }
    if (input.bad())
        return false;
    // The order matters: after IntoElem no child is current, so the caller's first FindElem starts
    // at the first model.
    return document.SetDoc(CString(joined.c_str())) && document.FindElem("GEOIDMODELS") &&
           document.IntoElem();
}
} // namespace Vek::classicgeo

using namespace Vek::classicgeo;

bool CGeoidInfo::LoadFromXml()
{
    CatalogueDocument document;
    if (!ReadGeoidCatalogueDocument(document))
        return false;
    // The id must be set beforehand and picks the element kind: 150 looks for a GeoidModel, 1100
    // for a LevelModel, and 1999 or more is refused.
    const bool level = id >= 999 && id <= 1998;
    if (!level && id >= 999)
        return false;
    const char* tag = level ? "LevelModel" : "GeoidModel";
    while (document.FindElem(tag))
    {
        const int elementId = LeadingInteger(document.GetAttrib("id"));
        const int elementStatus = ParseGeoidStatus(document.GetAttrib("status"));
        // A geoid element with another status is passed over and the search goes on, so a later
        // one with the same id can still match. Level models are taken with any status.
        if (elementId != id || (!level && elementStatus != 0 && elementStatus != 1))
            continue;
        // Nothing is assigned before a match, so a failed load leaves the object unchanged.
        status = elementStatus;
        document.IntoElem();
        ReadXmlElement(document);
        document.OutOfElem();
        return true;
    }
    return false;
}

// A missing element is no error: the field keeps its value and the position stays, so later
// elements are still found. An element standing earlier than its turn is missed, so these calls
// must follow the file's order.
bool CGeoidInfo::ReadXmlElement(CatalogueDocument& document)
{
    const auto text = [&](const char* tag, CString& field)
    {
        if (document.FindElem(tag))
            field = document.GetData();
    };
    const auto keyword = [&](const char* tag, int& field, int (*parse)(const CString&))
    {
        if (document.FindElem(tag))
            field = parse(document.GetData());
    };
    // The catalogue's file name is replaced by the result of the data folder lookup, not stored as
    // written.
    const auto file = [&](const char* tag, CString& field)
    {
        if (document.FindElem(tag))
            field = LocateGeodeticFile(document.GetData(), CString());
    };
    const auto number = [&](const char* tag, double& field)
    {
        if (document.FindElem(tag))
            field = LeadingNumber(document.GetData());
    };
    text("GeoidName", GeoidName);
    text("DatumName", DatumName);
    text("ShortName", ShortName);
    keyword("CalcOption", CalcOption, ParseCalcOption);
    text("CalcFunction", CalcFunction);
    text("MinMaxFunction", MinMaxFunction);
    file("GeoidFile", GeoidFile);
    keyword("FileOption", FileOption, ParseFileOption);
    keyword("FileUnit", FileUnit, ParseFileUnit);
    keyword("FileType", FileType, ParseFileType);
    keyword("FileDatum", FileDatum, ParseFileDatum);
    file("GeoidData", GeoidData);
    keyword("DataOption", DataOption, ParseFileOption);
    keyword("DataField", DataField, LeadingInteger);
    keyword("DataUnit", DataUnit, ParseFileUnit);
    keyword("DataType", DataType, ParseFileType);
    keyword("DataDatum", DataDatum, ParseFileDatum);
    text("Download", Download);
    text("Property", Property);
    text("Reference", Reference);
    number("Mask", Mask);
    number("Factor", Factor);
    number("Offset", Offset);
    number("StDev", StDev);
    return true;
}

bool CGeoidInfo::InsertXmlText(CString& text) const
{
    const bool level = IsUserLevelId(id);
    if (!level && !IsUserGeoidId(id))
        return false;
    // A refused id or a missing marker returns before the text is touched.
    const int at = text.Find(level ? kLevelMarker : kGeoidMarker);
    if (at < 0)
        return false;
    const char* tag = level ? "LevelModel" : "GeoidModel";
    CString form;
    form.Format("<!-- User created model \"%s\" -->\n", CommentText(GeoidName).c_str());
    form.AppendFormat("\t<%s id=\"%d\" status=\"enabled\">\n", tag, id);
    AppendLine(form, "GeoidName", GeoidName);
    AppendLine(form, "DatumName", DatumName);
    AppendLine(form, "ShortName", ShortName);
    AppendLine(form, "CalcOption", CalcOptionKeyword(CalcOption));
    AppendLine(form, "CalcFunction", CalcFunction);
    AppendLine(form, "MinMaxFunction", MinMaxFunction);
    AppendLine(form, "GeoidFile", GeoidFile);
    AppendLine(form, "FileOption", FileOptionKeyword(FileOption));
    AppendLine(form, "FileUnit", FileUnitKeyword(FileUnit));
    AppendLine(form, "FileType", FileTypeKeyword(FileType));
    AppendLine(form, "FileDatum", FileDatumKeyword(FileDatum));
    AppendLine(form, "GeoidData", GeoidData);
    AppendLine(form, "DataOption", FileOptionKeyword(DataOption));
    AppendLine(form, "DataUnit", FileUnitKeyword(DataUnit));
    AppendLine(form, "DataType", FileTypeKeyword(DataType));
    AppendLine(form, "DataDatum", FileDatumKeyword(DataDatum));
    AppendLine(form, "Download", Download);
    AppendLine(form, "Property", Property);
    AppendLine(form, "Reference", Reference);
    AppendNumber(form, "Mask", Mask);
    AppendNumber(form, "Factor", Factor);
    AppendNumber(form, "Offset", Offset);
    AppendNumber(form, "StDev", StDev);
    // The new text takes over the indentation in front of the marker, so the closing tab indents
    // the marker anew on its own line.
    form.AppendFormat("\t</%s>\n\t", tag);
    // Inserting before the marker keeps it in place for the next model, which then follows this
    // one.
    text.Insert(at, form);
    return true;
}

// On success the position is left inside the new element; a caller adding a sibling must step out
// first. A failure midway leaves the children added so far in the document.
bool CGeoidInfo::WriteXmlElement(CatalogueDocument& document) const
{
    const bool level = IsUserLevelId(id);
    if (!level && !IsUserGeoidId(id))
        return false;
    CString idText;
    idText.Format("%d", id);
    if (!document.AddElem(level ? "LevelModel" : "GeoidModel") || !document.SetAttrib("id", idText) ||
        !document.SetAttrib("status", "enabled") || !document.IntoElem())
        return false;
    return AddChild(document, "GeoidName", GeoidName) && AddChild(document, "DatumName", DatumName) &&
           AddChild(document, "ShortName", ShortName) &&
           AddChild(document, "CalcOption", CalcOptionKeyword(CalcOption)) &&
           AddChild(document, "CalcFunction", CalcFunction) &&
           AddChild(document, "MinMaxFunction", MinMaxFunction) &&
           AddChild(document, "GeoidFile", GeoidFile) &&
           AddChild(document, "FileOption", FileOptionKeyword(FileOption)) &&
           AddChild(document, "FileUnit", FileUnitKeyword(FileUnit)) &&
           AddChild(document, "FileType", FileTypeKeyword(FileType)) &&
           AddChild(document, "FileDatum", FileDatumKeyword(FileDatum)) &&
           AddChild(document, "GeoidData", GeoidData) &&
           AddChild(document, "DataOption", FileOptionKeyword(DataOption)) &&
           AddChild(document, "DataUnit", FileUnitKeyword(DataUnit)) &&
           AddChild(document, "DataType", FileTypeKeyword(DataType)) &&
           AddChild(document, "DataDatum", FileDatumKeyword(DataDatum)) &&
           AddChild(document, "Download", Download) && AddChild(document, "Property", Property) &&
           AddChild(document, "Reference", Reference) && AddNumber(document, "Mask", Mask) &&
           AddNumber(document, "Factor", Factor) && AddNumber(document, "Offset", Offset) &&
           AddNumber(document, "StDev", StDev);
}

bool CGeoidInfo::AddToCatalogueFile() const
{
    if (GeoidCatalogueSource != 0 && GeoidCatalogueSource != 1)
        return false;
    const GeodeticEnvironment* environment = GetGeodeticEnvironment();
    const std::string dataFolder = environment ? environment->DataFolder(25) : std::string();
    if (dataFolder.empty())
        return false;
    const std::string folder = dataFolder + "/Geoid";
    // Two processes adding models at once each keep the other's model.
    FolderLock lock(folder);
    // The lock must be held before the catalogue is read and until the replacement is done; the
    // destructor releases it on return.
    if (!lock.Held())
        return false;
    // The lookup may find the catalogue in another data folder than the one written below; the
    // changed copy then goes into this folder.
    const auto source = LocateCatalogueFile();
    if (!source)
        return false;
    const auto content = ReadWholeFile(*source);
    if (!content)
        return false;
    // Edited as raw text rather than through a CatalogueDocument, so the rest of the file keeps
    // its comments and layout.
    CString text(content->c_str());
    if (!InsertXmlText(text))
        return false;
    return ReplaceFile(folder, folder + "/" + kGeoidCatalogueFileName, text.str());
}
