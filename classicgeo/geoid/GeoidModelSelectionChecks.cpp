/*
 * Builds geoid and level model selections from catalogue ids and tells whether the chosen models
 * can be used. A selection is filled first, then its datums are completed, and its standard
 * deviation and file names come last because completion can change the ids they depend on. The
 * checks on selections and packed ids break them down into two ids and two paths and meet in
 * CheckModelIdsWithText, while a single id goes through CheckGeoidModel; both read the catalogue
 * entry through EntryWithPath and answer in status bits. Nothing is kept between calls, so located
 * paths and completed ids travel back through reference parameters.
 */
#include "classicgeo/geoid/GeoidModelSelectionChecks.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/files/GeodeticSetupTexts.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "core/files/PathTexts.h"
#include "core/log/VLog.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kTextFileNotFound = 43003;
constexpr int kTextSurveyDatumUsed = 43008;
constexpr int kTextGeoidModelUsed = 43009;
constexpr int kTextVerifyVertical = 43001;

CString NotFoundLine(const CString& fileName)
{
    CString line;
    // The set-up text is itself the format string, so it may hold no placeholder beyond one for a
    // string.
    line.Format(GetGeodeticSetupText(kTextFileNotFound).GetString(), fileName.GetString());
    return line;
}

void LogMessage(const CString& message)
{
    // The message goes in as an argument of "%s", so a percent sign in a file name is not taken
    // for a format code.
    VLog::LogWithFlags(1, VLog::Warning, "%s", message.GetString());
}

// Steps shared by the single check and the checks with a text: the entry of the id, whose file is the
// given path for the explicit-path kinds.
CGeoidInfo EntryWithPath(int id, CString& path, const Vek::project::ProjectFolders* settings, int report)
{
    CGeoidInfo info(id);
    // For the other kinds the catalogue decides: whatever path the caller passed is overwritten
    // with the entry's file name. An explicit-path kind with an empty path keeps the entry's own
    // file and leaves path empty, which makes the checks skip the file search.
    if (!IsExplicitPathKind(info.CalcOption))
        path = info.GeoidFile;
    else if (!path.IsEmpty())
    {
        // The status can be ignored here because a file that is not found leaves its name in path;
        // the caller's later ResolveFilePath on the entry reports the failure.
        ResolveGeoidFilePath(id, path, settings, report);
        if (!path.IsEmpty())
            info.GeoidFile = path;
    }
    return info;
}

// The checks of one model for the text form: bits of not catalogued and of not usable or not found, with
// a line of the message for each of the latter.
uint32_t CheckOneModel(int id, CString& path, const Vek::project::ProjectFolders* settings, CString& message,
                       int report, uint32_t notCatalogued, uint32_t missing)
{
    CGeoidInfo info = EntryWithPath(id, path, settings, report);
    uint32_t status = 0;
    // Unlike CheckGeoidModel, an id that is not catalogued does not end the check, so one model
    // can return both of its bits.
    if (!info.IsId(id))
        status |= notCatalogued;
    if (!info.IsUsable())
    {
        status |= missing;
        if (report)
            message += NotFoundLine(info.GeoidData) + "\n";
    }
    // This runs even when the entry was not usable. The bit is then merely set again, but the
    // message can get two lines: one for the entry's data name and one for the file name.
    if (!path.IsEmpty() && !info.ResolveFilePath(path, settings))
    {
        status |= missing;
        if (report)
            message += NotFoundLine(ExtractFileName(path, false)) + "\n";
    }
    return status;
}

// ".pro" project names are looked up under the extension of the "ProjectGeoidFileExt" setting.
void ApplyProjectExtension(CString& path)
{
    const CString extension = GetProjectGeoidFileExt();
    // Replaces nothing when the setting is "pro" as well, and leaves names with another extension
    // alone. With the setting "vgf", "site.pro" is looked up as "site.vgf".
    if (PathExtension(path.GetString(), false).CompareNoCase("pro") != 0 ||
        extension.CompareNoCase("pro") == 0)
        return;
    ReplacePathExtension(path, "pro", extension.GetString());
}

uint32_t LocateModelFile(CString& path, const Vek::project::ProjectFolders* settings, uint32_t missing)
{
    ApplyProjectExtension(path);
    // The copy is taken after the extension change and before the search, because the search
    // result replaces path and is empty on failure. Restoring from it gives the caller a name to
    // show, with the new extension.
    const CString name = path;
    path = settings ? LocateProjectGeodeticFile(name, settings) : LocateCurrentProjectGeodeticFile(name);
    if (!path.IsEmpty())
        return 0;
    path = name;
    return missing;
}

// Answers true without a look-up when check is zero. Callers pass a condition such as "check && id
// > 0", so an id that is not set passes too.
bool PassesCheck(int id, int check)
{
    if (!check)
        return true;
    CString path;
    // Report 0 keeps the check silent, and without project folders the file search falls back to
    // the current project. The located path is thrown away.
    return CheckGeoidModel(id, path, nullptr, 0) == 0;
}

void FillSelection(sGeoidModelSelection* selection, int datum, int geoidId, int geoidDatum, int levelId,
                   int levelDatum, double offset)
{
    // The first 8 bytes are left out of the clearing and keep the caller's content except where an
    // assignment below writes to them. Clearing the rest, padding included, matters to
    // CompareGeoidModelSelectionParts, which can compare whole selections byte by byte.
    std::memset(reinterpret_cast<unsigned char*>(selection) + 8, 0, sizeof *selection - 8);
    selection->code = datum;
    selection->geoidSourceKind = geoidDatum;
    selection->levelSourceKind = levelDatum;
    selection->geoidModelId = GetPackedItemId(geoidId);
    selection->levelModelId = GetPackedItemId(levelId);
    selection->value1 = offset;
}

void FinishSelection(sGeoidModelSelection* selection, double stdDev)
{
    // Must run before the standard deviation is worked out: without a geoid model it removes the
    // level model and zeroes the offset, and the deviation has to match the ids that remain.
    CompleteModelDatums(selection);
    // Only a positive deviation from the caller is kept; zero or a negative value asks for the one
    // derived from the catalogue.
    selection->value2 =
        stdDev > 0 ? stdDev : GetGeoidLevelStdDev(selection->geoidModelId, selection->levelModelId);
}

void StoreNameOrCatalogue(char (&field)[kModelFileNameSize], CString& name, int id)
{
    // A name given by the caller wins over the catalogue. The id must be the completed one from
    // the selection, not the caller's argument, as completion may have reset it.
    if (name.IsEmpty())
        name = GetCatalogueModelFile(id);
    StoreModelFileName(field, name.GetString());
}
} // namespace

CString GetCatalogueModelFile(int id)
{
    return CGeoidInfo(id).GeoidFile;
}

int GetCatalogueFileDatum(int id)
{
    return CGeoidInfo(id).FileDatum;
}

void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int id, double offset, double stdDev)
{
    MakeGeoidModelSelection(selection, datum, id, id, offset, stdDev);
}

void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, int levelId,
                             double offset, double stdDev)
{
    if (!selection)
        return;
    FillSelection(selection, datum, geoidId, datum, levelId, datum, offset);
    FinishSelection(selection, stdDev);
    // The names are looked up with the ids read back from the selection, after unpacking and
    // completion.
    StoreModelFileName(selection->geoidFileName, GetCatalogueModelFile(selection->geoidModelId).GetString());
    StoreModelFileName(selection->levelFileName, GetCatalogueModelFile(selection->levelModelId).GetString());
}

void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, CString& geoidName,
                             int levelId, CString& levelName, double offset, double stdDev)
{
    MakeGeoidModelSelection(selection, datum, geoidId, datum, geoidName, levelId, datum, levelName, offset,
                            stdDev);
}

void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, int geoidDatum,
                             CString& geoidName, int levelId, int levelDatum, CString& levelName,
                             double offset, double stdDev)
{
    if (!selection)
        return;
    FillSelection(selection, datum, geoidId, geoidDatum, levelId, levelDatum, offset);
    FinishSelection(selection, stdDev);
    StoreNameOrCatalogue(selection->geoidFileName, geoidName, selection->geoidModelId);
    StoreNameOrCatalogue(selection->levelFileName, levelName, selection->levelModelId);
}

bool CopyGeoidModelSelectionParts(const sGeoidModelSelection* source, sGeoidModelSelection* destination,
                                  bool geoid, bool level, bool offset)
{
    if (!source || !destination)
        return false;
    // Asking for all three parts copies the whole structure, including code, value2 and the
    // leading bytes. A partial copy leaves those in the destination as they were, so its value2
    // still belongs to the former models.
    if (geoid && level && offset)
    {
        std::memcpy(destination, source, sizeof *destination);
        return true;
    }
    if (geoid)
    {
        destination->geoidSourceKind = source->geoidSourceKind;
        destination->geoidModelId = source->geoidModelId;
        std::memcpy(destination->geoidFileName, source->geoidFileName, kModelFileNameSize);
    }
    if (level)
    {
        destination->levelSourceKind = source->levelSourceKind;
        destination->levelModelId = source->levelModelId;
        std::memcpy(destination->levelFileName, source->levelFileName, kModelFileNameSize);
    }
    if (offset)
        destination->value1 = source->value1;
    return true;
}

bool CompareGeoidModelSelectionParts(const sGeoidModelSelection* a, const sGeoidModelSelection* b, bool geoid,
                                     bool level, bool offset)
{
    if (!a || !b)
        return false;
    // With all three parts every byte counts, including code, value2 and whatever follows the
    // terminator of a file name. The partial comparison below stops at the terminators and ignores
    // code and value2, so it can call two selections equal that differ here.
    if (geoid && level && offset)
        return std::memcmp(a, b, sizeof *a) == 0;
    if (geoid && (a->geoidSourceKind != b->geoidSourceKind || a->geoidModelId != b->geoidModelId ||
                  !ModelFileNamesEqual(a->geoidFileName, b->geoidFileName)))
        return false;
    if (level && (a->levelSourceKind != b->levelSourceKind || a->levelModelId != b->levelModelId ||
                  !ModelFileNamesEqual(a->levelFileName, b->levelFileName)))
        return false;
    return !offset || a->value1 == b->value1;
}

int NormalizeModelIds(int& geoidId, int& levelId, double& offset)
{
    // Id 1, the manual offset, counts as a geoid model here, so it keeps its offset and may have a
    // level model. Level ids below kNoLevelModelId are raised to it.
    if (geoidId > 0)
    {
        if (levelId <= kNoLevelModelId)
            levelId = kNoLevelModelId;
    }
    else
    {
        levelId = kNoLevelModelId;
        offset = 0.0;
    }
    return MakePackedId(geoidId, levelId);
}

int CompleteModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset,
                        int32_t chartDatum)
{
    // Ids above 1 have catalogue entries that supply both datums; the level entry is read even for
    // kNoLevelModelId. The offset is left alone.
    if (geoidId > 1)
    {
        geoidDatum = GetCatalogueFileDatum(geoidId);
        levelDatum = GetCatalogueFileDatum(levelId);
        return MakePackedId(geoidId, levelId);
    }
    // The manual offset has no file to take a datum from, so the chart datum stands in for it, and
    // for the level model too unless one is set.
    if (geoidId == 1)
    {
        geoidDatum = chartDatum;
        levelDatum = levelId > kNoLevelModelId ? GetCatalogueFileDatum(levelId) : chartDatum;
        return MakePackedId(1, levelId);
    }
    // No geoid model: both datums become the absolute value of id plus chart datum. With id 0 and
    // chart datum -2 both are 2. The id is returned as it is, unpacked.
    geoidDatum = levelDatum = std::abs(geoidId + chartDatum);
    levelId = kNoLevelModelId;
    offset = 0.0;
    return geoidId;
}

void CompleteModelDatums(sGeoidModelSelection* selection)
{
    if (!selection)
        return;
    // Works on local copies of the ids and datums and stores them back afterwards; the offset is
    // passed straight from the selection, so value1 is changed in place.
    int geoidId = selection->geoidModelId, geoidDatum = selection->geoidSourceKind;
    int levelId = selection->levelModelId, levelDatum = selection->levelSourceKind;
    CompleteModelDatums(geoidId, geoidDatum, levelId, levelDatum, selection->value1, selection->code);
    selection->geoidModelId = geoidId;
    selection->geoidSourceKind = geoidDatum;
    selection->levelModelId = levelId;
    selection->levelSourceKind = levelDatum;
}

bool StoreModelFileName(char (&field)[kModelFileNameSize], const char* text)
{
    // Clearing first means the last byte stays zero, so the text is terminated even when cut: of
    // 300 characters the first 260 are kept. The text must not point into the field itself, as it
    // would be wiped before the copy.
    std::memset(field, 0, sizeof field);
    if (!text || !*text)
        return false;
    std::strncpy(field, text, sizeof field - 1);
    return true;
}

bool ModelFileNamesEqual(const char* a, const char* b)
{
    // A null name equals an empty one, and the comparison is case-sensitive.
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

uint32_t CheckGeoidModel(int id, CString& path, const Vek::project::ProjectFolders* settings, int report)
{
    CGeoidInfo info = EntryWithPath(id, path, settings, report);
    CString fileName;
    uint32_t status = 0;
    // Returns before the report, so an id that is not catalogued is never logged here, whatever
    // report says.
    if (!info.IsId(id))
        return kGeoidNotCatalogued;
    if (!info.IsUsable())
    {
        status = kGeoidFileMissing;
        fileName = info.GeoidData;
    }
    else if (!path.IsEmpty() && !info.ResolveFilePath(path, settings))
    {
        status = kGeoidFileMissing;
        fileName = ExtractFileName(path, false);
    }
    if (status && report == 1)
        LogMessage(NotFoundLine(fileName) + "\n" + GetGeodeticSetupText(kTextSurveyDatumUsed) + "\n\n" +
                   GetGeodeticSetupText(kTextVerifyVertical));
    return status;
}

uint32_t CheckGeoidModelId(int id, const Vek::project::ProjectFolders* settings, int report)
{
    CString path;
    return CheckGeoidModel(id, path, settings, report);
}

bool IsGeoidModelUsable(int id, CString& path, const Vek::project::ProjectFolders* settings, int report)
{
    return CheckGeoidModel(id, path, settings, report) == 0;
}

uint32_t CheckModelIdsWithText(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                               const Vek::project::ProjectFolders* settings, CString& message, int report)
{
    // Emptied first, since the text found in message at the end decides whether closing lines and
    // a log entry are added.
    message.Empty();
    uint32_t status = 0;
    // Id 1 and below have no model file, so they are not checked.
    if (geoidId > 1)
        status |= CheckOneModel(geoidId, geoidPath, settings, message, report, kGeoidNotCatalogued,
                                kGeoidFileMissing);
    if (levelId > kNoLevelModelId)
        status |= CheckOneModel(levelId, levelPath, settings, message, report, kLevelNotCatalogued,
                                kLevelFileMissing);
    // Lines are added only for a missing file and a non-zero report, so a model that is merely not
    // catalogued gives status bits without text. A report other than 0 or 1 fills the message but
    // does not log it.
    if (!message.IsEmpty())
    {
        // A failing geoid model decides the closing text even if the level model fails too: with
        // both files missing the status is 0x0C00 and the survey datum text is used.
        if (status & kGeoidBits)
            message += GetGeodeticSetupText(kTextSurveyDatumUsed);
        else if (status & kLevelBits)
            message += GetGeodeticSetupText(kTextGeoidModelUsed);
        message += "\n\n" + GetGeodeticSetupText(kTextVerifyVertical);
        if (report == 1)
            LogMessage(message);
    }
    return status;
}

// Drops the message text, but still logs it when report is 1.
uint32_t CheckModelIdsQuiet(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                            const Vek::project::ProjectFolders* settings, int report)
{
    CString message;
    return CheckModelIdsWithText(geoidId, levelId, geoidPath, levelPath, settings, message, report);
}

uint32_t CheckModelIds(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                       const Vek::project::ProjectFolders* settings, int check)
{
    if (geoidId <= 1 && levelId <= kNoLevelModelId)
        return 0;
    // A geoid model 5 whose file is missing gives 0x0004 | 0x0400 = 0x0404, so a non-zero result
    // alone is no sign of failure. The check value doubles as the report level below.
    uint32_t status = kModelNamed;
    if (check)
        status |= CheckModelIdsQuiet(geoidId, levelId, geoidPath, levelPath, settings, check);
    return status;
}

uint32_t CheckModelSelection(const sGeoidModelSelection* selection,
                             const Vek::project::ProjectFolders* settings, int check)
{
    if (!selection)
        return 0;
    // The paths are copies, so the search can rewrite them without touching the selection.
    CString geoidPath = selection->geoidFileName, levelPath = selection->levelFileName;
    return CheckModelIds(selection->geoidModelId, selection->levelModelId, geoidPath, levelPath, settings,
                         check);
}

uint32_t CheckModelSelectionQuiet(const sGeoidModelSelection* selection,
                                  const Vek::project::ProjectFolders* settings, int report)
{
    if (!selection)
        return 0;
    CString geoidPath = selection->geoidFileName, levelPath = selection->levelFileName;
    return CheckModelIdsQuiet(selection->geoidModelId, selection->levelModelId, geoidPath, levelPath,
                              settings, report);
}

uint32_t CheckModelSelectionWithText(const sGeoidModelSelection* selection,
                                     const Vek::project::ProjectFolders* settings, CString& message,
                                     int report)
{
    // Emptied before the null test, so that no text of an earlier check remains when there is no
    // selection.
    message.Empty();
    if (!selection)
        return 0;
    CString geoidPath = selection->geoidFileName, levelPath = selection->levelFileName;
    return CheckModelIdsWithText(selection->geoidModelId, selection->levelModelId, geoidPath, levelPath,
                                 settings, message, report);
}

uint32_t CheckPackedModelIds(int packed, const Vek::project::ProjectFolders* settings, int check)
{
    // Packed ids carry no file names. Both paths start empty, so an explicit-path kind is judged
    // by its catalogue entry alone.
    CString geoidPath, levelPath;
    return CheckModelIds(GetPackedItemId(packed), GetPackedGroupId(packed), geoidPath, levelPath, settings,
                         check);
}

uint32_t CheckPackedModelIdsQuiet(int packed, const Vek::project::ProjectFolders* settings, int report)
{
    CString geoidPath, levelPath;
    return CheckModelIdsQuiet(GetPackedItemId(packed), GetPackedGroupId(packed), geoidPath, levelPath,
                              settings, report);
}

uint32_t CheckPackedModelIdsWithText(int packed, const Vek::project::ProjectFolders* settings,
                                     CString& message, int report)
{
    CString geoidPath, levelPath;
    return CheckModelIdsWithText(GetPackedItemId(packed), GetPackedGroupId(packed), geoidPath, levelPath,
                                 settings, message, report);
}

uint32_t ResolveGeoidFilePath(int, CString& path, const Vek::project::ProjectFolders* settings, int)
{
    // An empty path gives the same 0 as a found file, so IsGeoidFileFound is true for it; callers
    // that need a file must test for an empty path themselves.
    if (path.IsEmpty())
        return 0;
    return LocateModelFile(path, settings, kGeoidFileMissing);
}

bool IsGeoidFileFound(int id, CString& path, const Vek::project::ProjectFolders* settings, int report)
{
    return ResolveGeoidFilePath(id, path, settings, report) == 0;
}

uint32_t ResolveModelFilePaths(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                               const Vek::project::ProjectFolders* settings, int)
{
    // The 1 is not one of the status bits and is returned before the ids are looked at. If only
    // one path is empty, a named model without a path counts as missing.
    if (geoidPath.IsEmpty() && levelPath.IsEmpty())
        return 1;
    uint32_t status = 0;
    if (geoidId > 1)
        status |=
            geoidPath.IsEmpty() ? kGeoidFileMissing : LocateModelFile(geoidPath, settings, kGeoidFileMissing);
    if (levelId > kNoLevelModelId)
        status |=
            levelPath.IsEmpty() ? kLevelFileMissing : LocateModelFile(levelPath, settings, kLevelFileMissing);
    return status;
}

bool SplitPackedModelId(int packed, int& item, int& group, int check)
{
    item = GetPackedItemId(packed);
    group = GetPackedGroupId(packed);
    // Both ids are already stored when the checks run, so they are valid to read after false. The
    // level check is skipped once the geoid check fails.
    return PassesCheck(item, check && item > 0) && PassesCheck(group, check && group > kNoLevelModelId);
}

bool MakeCheckedPackedModelId(int& out, int geoidId, int levelId, int check)
{
    out = 0;
    if (!PassesCheck(geoidId, check && geoidId > 0))
        return false;
    // An intermediate result for the failure below: a refused level model still leaves the geoid
    // model alone in out, while a refused geoid model leaves 0.
    out = MakePackedId(geoidId, kNoLevelModelId);
    if (!PassesCheck(levelId, check && levelId > kNoLevelModelId))
        return false;
    out = MakePackedId(geoidId, levelId);
    return true;
}

bool GetCheckedPackedItemId(int packed, int& out, int check)
{
    out = GetPackedItemId(packed);
    return PassesCheck(out, check && out > 0);
}

bool GetCheckedPackedGroupId(int packed, int& out, int check)
{
    out = GetPackedGroupId(packed);
    return PassesCheck(out, check && out > kNoLevelModelId);
}

bool SetPackedItemId(int& packed, int geoidId, int check)
{
    // The group is read first because packed is overwritten before the check. After false the
    // former pair is gone, so a caller that still needs it must keep a copy.
    const int group = GetPackedGroupId(packed);
    packed = group;
    if (!PassesCheck(geoidId, check && geoidId > 0))
        return false;
    packed = MakePackedId(geoidId, group);
    return true;
}

bool SetPackedGroupId(int& packed, int levelId, int check)
{
    const int item = GetPackedItemId(packed);
    packed = item;
    if (!PassesCheck(levelId, check && levelId > kNoLevelModelId))
        return false;
    packed = MakePackedId(item, levelId);
    return true;
}

double GetModelStdDev(int id)
{
    return CGeoidInfo(id).StDev;
}

double GetGeoidLevelStdDev(int geoidId, int levelId)
{
    // Negative geoid ids read the entry of id 0, and level ids below kNoLevelModelId read that
    // entry, so the codes for no model do not reach the catalogue.
    const double sg = GetModelStdDev(geoidId < 0 ? 0 : geoidId);
    const double sl = GetModelStdDev(levelId < kNoLevelModelId ? kNoLevelModelId : levelId);
    // The two deviations are combined as independent errors: 0.03 and 0.04 give 0.05.
    return std::sqrt(sg * sg + sl * sl);
}

double GetPackedIdStdDev(int packed)
{
    return GetGeoidLevelStdDev(GetPackedItemId(packed), GetPackedGroupId(packed));
}
