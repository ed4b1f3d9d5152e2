#include "classicgeo/engine/ChartDatum.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidModelSelectionChecks.h"
#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "platform/unit/Unit.h"
#include "platform/win32/Threads.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CChartDatum, CObject)

namespace
{
constexpr int kFailure = -999;
constexpr int kUserGeoidId = 900;
constexpr int kUserLevelId = 1900;

const Vek::classicgeo::GeodeticEnvironment* Environment()
{
    return Vek::classicgeo::GetGeodeticEnvironment();
}

bool IsProjectFile(const CString& path)
{
    return PathExtension(path.GetString(), false).CompareNoCase("pro") == 0;
}

void StoreName(char (&field)[kModelFileNameSize], const char* name, int id)
{
    if (name && *name)
        StoreModelFileName(field, name);
    else
        StoreModelFileName(field, GetCatalogueModelFile(id).GetString());
}

// The name as FillModels stores it: an empty one is the catalogue's file of the id, cut to 260 characters.
bool SameStoredName(const char* stored, const char* given, int id)
{
    char field[kModelFileNameSize];
    StoreName(field, given, id);
    return ModelFileNamesEqual(stored, field);
}

// The selection of a header record: record 228 holds two, records 204 and 258 one at byte 32, 205 at 16.
const unsigned char* SelectionBytes(const unsigned char* record, int recordId, int second)
{
    if (!record)
        return nullptr;
    switch (recordId)
    {
    case 228:
        return record + (second ? 592 : 16);
    case 204:
    case 258:
        return record + 32;
    case 205:
        return record + 16;
    default:
        return nullptr;
    }
}

bool ReadSelection(const unsigned char* record, int recordId, int second, sGeoidModelSelection& selection)
{
    const unsigned char* bytes = SelectionBytes(record, recordId, second);
    if (!bytes)
        return false;
    std::memcpy(&selection, bytes, sizeof selection);
    return true;
}

const sGeoidModelSelection* SetupSelection(const sGeodeticSetup* setup, int second)
{
    return setup ? (second ? &setup->mwlSelection : &setup->chartDatumSelection) : nullptr;
}
} // namespace

bool CopyChartDatumModels(const sChartDatumModels* source, sChartDatumModels* destination, bool keepPointers)
{
    if (!source || !destination)
        return false;
    std::memcpy(static_cast<void*>(destination), source, sizeof *destination);
    if (!keepPointers)
    {
        destination->geoidModel = nullptr;
        destination->levelModel = nullptr;
    }
    return true;
}

bool CompareChartDatumModels(const sChartDatumModels* a, const sChartDatumModels* b, bool withPointers)
{
    if (!a || !b)
        return false;
    if (std::memcmp(a, b, sizeof *a) == 0)
        return true;
    const bool geoid = a->geoidModelId == b->geoidModelId && a->geoidDatum == b->geoidDatum &&
                       a->geoidGridCoords == b->geoidGridCoords && a->geoidOffset == b->geoidOffset &&
                       a->modelUnitFactor == b->modelUnitFactor &&
                       ModelFileNamesEqual(a->geoidFile, b->geoidFile);
    const bool level = a->levelModelId == b->levelModelId && a->levelDatum == b->levelDatum &&
                       a->levelGridCoords == b->levelGridCoords && a->modelUnitFactor == b->modelUnitFactor &&
                       ModelFileNamesEqual(a->levelFile, b->levelFile);
    return geoid && level && a->chartDatum == b->chartDatum && a->chartId == b->chartId &&
           (!withPointers || (a->geoidModel == b->geoidModel && a->levelModel == b->levelModel));
}

CString GetProjectTempFolder(const Vek::project::ProjectFolders* settings)
{
    const auto* environment = Environment();
    if (!settings || !environment)
        return CString();
    std::string folder = environment->ProjectTempFolder(*settings);
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return CString(folder.c_str());
}

CChartDatum::CChartDatum()
{
    ResetModels();
}

CChartDatum::CChartDatum(const sGeodeticSetup* setup, int target, int source)
    : CDatumTrafo(setup, target, source)
{
    ResetModels();
    FillModelsFromSelection(&models, &GetSetup().chartDatumSelection);
    LoadModels();
}

CChartDatum::CChartDatum(CHdrList* headerList, const CSysDefList* systemList, int target, int source,
                         int report)
    : CDatumTrafo(headerList, systemList, target, source, report)
{
    ResetModels();
    FillModelsFromSelection(&models, &GetSetup().chartDatumSelection);
    LoadModels();
}

CChartDatum::~CChartDatum()
{
    ReleaseModels();
}

CChartDatum& CChartDatum::operator=(const CChartDatum& source)
{
    if (this == &source)
        return *this;
    DeleteOwnedProjectSettings();
    CDatumTrafo::operator=(source);
    ReleaseModels();
    ResetModels();
    CopyChartDatumModels(&source.models, &models, false);
    LoadModels();
    return *this;
}

bool CChartDatum::operator==(const CChartDatum& other) const
{
    if (this == &other)
        return true;
    return IsSetupEqual(&other.GetSetup()) && GetSourceIndex() == other.GetSourceIndex() &&
           GetTargetIndex() == other.GetTargetIndex() &&
           CompareChartDatumModels(&other.models, &models, false);
}

void CChartDatum::Init()
{
    projectSettings = nullptr;
    ownsProjectSettings = 0;
    copyMarks = 0;
    ResetModels();
}

void CChartDatum::ResetModels()
{
    std::memset(static_cast<void*>(&models), 0, sizeof models);
    models.levelModelId = kNoLevelModelId;
    models.modelUnitFactor = MetersToUnits(1.0);
    modelStatus = kModelsReset;
    separation = 0.0;
}

void CChartDatum::ReleaseModel(sChartDatumModels* record, bool level)
{
    if (!record)
        return;
    CGeoidModel*& model = level ? record->levelModel : record->geoidModel;
    const uint32_t mark = level ? kCopiedLevel : kCopiedGeoid;
    delete model;
    model = nullptr;
    CString& copy = level ? levelCopy : geoidCopy;
    if (copyMarks & mark)
    {
        std::error_code error;
        std::filesystem::remove(copy.GetString(), error);
        copyMarks &= ~mark;
    }
    copy.Empty();
}

void CChartDatum::ReleaseGeoidModel(sChartDatumModels* record)
{
    ReleaseModel(record, false);
}

void CChartDatum::ReleaseLevelModel(sChartDatumModels* record)
{
    ReleaseModel(record, true);
}

void CChartDatum::ReleaseModels()
{
    modelStatus = kModelsReset;
    ReleaseModel(&models, false);
    ReleaseModel(&models, true);
    DeleteOwnedProjectSettings();
}

void CChartDatum::ClearModels(int release)
{
    if (release)
        ReleaseModels();
    ResetModels();
}

int CChartDatum::OpenModel(bool level, bool setStatus)
{
    int32_t& id = level ? models.levelModelId : models.geoidModelId;
    CGeoidModel*& model = level ? models.levelModel : models.geoidModel;
    const bool inRange = level ? id > kNoLevelModelId : id >= 1 && id <= 999;
    if (model || !inRange)
        return id;
    const uint32_t missing = level ? kLevelFileMissing : kGeoidFileMissing;
    const CString path = level ? GetLevelFilePath(id != kUserLevelId) : GetGeoidFilePath(id != kUserGeoidId);
    model = new CGeoidModel(id, level ? 1 : 0, -1, path.GetString(), models.modelUnitFactor,
                            level ? 0.0 : models.geoidOffset, 1);
    if (model->IsValid())
    {
        (level ? models.levelGridCoords : models.geoidGridCoords) = model->UsesGridCoordinates() ? 1 : 0;
        return id;
    }
    // A private copy of a model that did not open is not needed.
    ReleaseModel(&models, level);
    id = level ? kNoLevelModelId : 0;
    if (setStatus)
        modelStatus |= missing;
    return kFailure;
}

int CChartDatum::LoadModels()
{
    modelStatus &= ~kModelsReset;
    OpenModel(false, true);
    if (models.geoidModelId == kFailure)
        modelStatus |= kGeoidFileMissing;
    OpenModel(true, true);
    if (models.levelModelId == kFailure)
        modelStatus |= kLevelFileMissing;
    if (modelStatus || (models.geoidModelId > 0 && !models.geoidModel))
        return kFailure;
    return models.chartId;
}

int CChartDatum::LoadGeoidModel()
{
    return OpenModel(false, false);
}

int CChartDatum::LoadLevelModel()
{
    return OpenModel(true, false);
}

int CChartDatum::SetModels(const sChartDatumModels* record, int release)
{
    if (release)
        ClearModels(1);
    if (!record)
        return kFailure;
    CGeoidModel* geoid = models.geoidModel;
    CGeoidModel* level = models.levelModel;
    CopyChartDatumModels(record, &models, false);
    // Models still open stay in place; the load opens only what is missing.
    models.geoidModel = geoid;
    models.levelModel = level;
    return LoadModels();
}

int CChartDatum::UpdateModels(const sChartDatumModels* record)
{
    if (!record)
        return kFailure;
    if (CompareChartDatumModels(&models, record, false))
        return models.chartId;
    ClearModels(1);
    CopyChartDatumModels(record, &models, false);
    return LoadModels();
}

int CChartDatum::CopyModelsRecord(const sChartDatumModels* record)
{
    if (!record)
        return 0;
    CGeoidModel* geoid = models.geoidModel;
    CGeoidModel* level = models.levelModel;
    CopyChartDatumModels(record, &models, false);
    models.geoidModel = geoid;
    models.levelModel = level;
    return 1;
}

int CChartDatum::SetChartDatum(int chartId, double offset, int datum, int release)
{
    if (release)
        ClearModels(1);
    FillModels(&models, chartId, offset, datum);
    return LoadModels();
}

int CChartDatum::SetChartDatum(int geoidId, int levelId, double offset, double factor, int datum, int release)
{
    if (release)
        ClearModels(1);
    FillModels(&models, geoidId, levelId, offset, factor, datum);
    return LoadModels();
}

int CChartDatum::SetChartDatum(int geoidId, int geoidDatum, const char* geoidFile, int levelId,
                               int levelDatum, const char* levelFile, double offset, double factor,
                               int chartDatum, int release)
{
    if (release)
        ClearModels(1);
    FillModels(&models, geoidId, geoidDatum, geoidFile, levelId, levelDatum, levelFile, offset, factor,
               chartDatum);
    return LoadModels();
}

int CChartDatum::UpdateChartDatum(int chartId, double offset, int datum)
{
    if (IsSameChartDatum(&models, chartId, offset, datum))
        return models.chartId;
    return SetChartDatum(chartId, offset, datum, 1);
}

int CChartDatum::UpdateChartDatum(int geoidId, int levelId, double offset, double factor, int datum)
{
    if (IsSameChartDatum(&models, geoidId, levelId, offset, factor, datum))
        return models.chartId;
    return SetChartDatum(geoidId, levelId, offset, factor, datum, 1);
}

int CChartDatum::UpdateChartDatum(int geoidId, int geoidDatum, const char* geoidFile, int levelId,
                                  int levelDatum, const char* levelFile, double offset, double factor,
                                  int chartDatum)
{
    if (IsSameChartDatum(&models, geoidId, geoidDatum, geoidFile, levelId, levelDatum, levelFile, offset,
                         factor, chartDatum))
        return models.chartId;
    return SetChartDatum(geoidId, geoidDatum, geoidFile, levelId, levelDatum, levelFile, offset, factor,
                         chartDatum, 1);
}

int CChartDatum::SetFromSelection(const sGeoidModelSelection* selection, int release)
{
    if (release)
        ClearModels(1);
    if (selection)
        FillModelsFromSelection(&models, selection);
    return LoadModels();
}

int CChartDatum::UpdateFromSelection(const sGeoidModelSelection* selection)
{
    if (!selection)
        return kFailure;
    if (IsSameAsSelection(&models, selection))
        return models.chartId;
    return SetFromSelection(selection, 1);
}

int CChartDatum::SetFromSetup(const sGeodeticSetup* setup, int second, int release)
{
    return SetFromSelection(SetupSelection(setup, second), release);
}

int CChartDatum::UpdateFromSetup(const sGeodeticSetup* setup, int second)
{
    return setup ? UpdateFromSelection(SetupSelection(setup, second)) : kFailure;
}

int CChartDatum::SetFromHeaderRecord(const unsigned char* record, int recordId, int second, int release)
{
    sGeoidModelSelection selection;
    if (release)
        ClearModels(1);
    if (!ReadSelection(record, recordId, second, selection))
        return kFailure;
    return SetFromSelection(&selection, 0);
}

int CChartDatum::UpdateFromHeaderRecord(const unsigned char* record, int recordId, int second)
{
    sGeoidModelSelection selection;
    if (!ReadSelection(record, recordId, second, selection))
        return kFailure;
    return UpdateFromSelection(&selection);
}

int CChartDatum::FillModels(sChartDatumModels* record, int geoidId, int geoidDatum, const char* geoidFile,
                            int levelId, int levelDatum, const char* levelFile, double offset, double factor,
                            int chartDatum) const
{
    if (!record)
        return kFailure;
    record->chartDatum = chartDatum;
    record->geoidDatum = geoidDatum;
    record->levelDatum = levelDatum;
    record->geoidOffset = offset;
    record->modelUnitFactor = factor;
    record->geoidModelId = GetPackedItemId(geoidId);
    record->levelModelId = GetPackedItemId(levelId);
    StoreName(record->geoidFile, geoidFile, record->geoidModelId);
    StoreName(record->levelFile, levelFile, record->levelModelId);
    int geoid = record->geoidModelId, level = record->levelModelId;
    int gDatum = record->geoidDatum, lDatum = record->levelDatum;
    record->chartId =
        CompleteModelDatums(geoid, gDatum, level, lDatum, record->geoidOffset, record->chartDatum);
    record->geoidModelId = geoid;
    record->levelModelId = level;
    record->chartDatum = ResolveSystem(record->chartDatum);
    record->geoidDatum = ResolveSystem(gDatum);
    record->levelDatum = ResolveSystem(lDatum);
    return record->chartId;
}

int CChartDatum::FillModels(sChartDatumModels* record, int chartId, double offset, int datum) const
{
    return FillModels(record, chartId, datum, "", chartId, datum, "", offset, MetersToUnits(1.0), datum);
}

int CChartDatum::FillModels(sChartDatumModels* record, int geoidId, int levelId, double offset, double factor,
                            int datum) const
{
    return FillModels(record, geoidId, datum, "", levelId, datum, "", offset, factor, datum);
}

int CChartDatum::FillModelsFromSelection(sChartDatumModels* record,
                                         const sGeoidModelSelection* selection) const
{
    if (!record || !selection)
        return kFailure;
    sGeoidModelSelection s;
    CopyGeoidModelSelection(s, *selection, false);
    return FillModels(record, s.geoidModelId, s.geoidSourceKind, s.geoidFileName, s.levelModelId,
                      s.levelSourceKind, s.levelFileName, s.value1, MetersToUnits(1.0), s.code);
}

int CChartDatum::FillModelsFromSetup(sChartDatumModels* record, const sGeodeticSetup* setup, int second) const
{
    return FillModelsFromSelection(record, SetupSelection(setup, second));
}

int CChartDatum::FillModelsFromHeaderRecord(sChartDatumModels* record, const unsigned char* headerRecord,
                                            int recordId, int second) const
{
    sGeoidModelSelection selection;
    if (!ReadSelection(headerRecord, recordId, second, selection))
        return kFailure;
    return FillModelsFromSelection(record, &selection);
}

bool CChartDatum::IsSameChartDatum(const sChartDatumModels* record, int chartId, double offset,
                                   int datum) const
{
    return record && record->chartId == chartId && record->geoidOffset == offset &&
           record->chartDatum == ResolveSystem(datum);
}

bool CChartDatum::IsSameChartDatum(const sChartDatumModels* record, int geoidId, int levelId, double offset,
                                   double factor, int datum) const
{
    return record && record->chartDatum == ResolveSystem(datum) && record->geoidModelId == geoidId &&
           record->levelModelId == levelId && record->geoidOffset == offset &&
           record->modelUnitFactor == factor;
}

bool CChartDatum::IsSameChartDatum(const sChartDatumModels* record, int geoidId, int geoidDatum,
                                   const char* geoidFile, int levelId, int levelDatum, const char* levelFile,
                                   double offset, double factor, int chartDatum) const
{
    return record && record->chartDatum == ResolveSystem(chartDatum) &&
           record->geoidDatum == ResolveSystem(geoidDatum) &&
           record->levelDatum == ResolveSystem(levelDatum) && record->geoidModelId == geoidId &&
           record->levelModelId == levelId && record->geoidOffset == offset &&
           record->modelUnitFactor == factor && SameStoredName(record->geoidFile, geoidFile, geoidId) &&
           SameStoredName(record->levelFile, levelFile, levelId);
}

bool CChartDatum::IsSameAsSelection(const sChartDatumModels* record,
                                    const sGeoidModelSelection* selection) const
{
    if (!record || !selection)
        return false;
    sGeoidModelSelection s;
    CopyGeoidModelSelection(s, *selection, false);
    return ResolveSystem(s.code) == record->chartDatum &&
           ResolveSystem(s.geoidSourceKind) == record->geoidDatum &&
           ResolveSystem(s.levelSourceKind) == record->levelDatum && s.geoidModelId == record->geoidModelId &&
           s.levelModelId == record->levelModelId && s.value1 == record->geoidOffset &&
           ModelFileNamesEqual(s.geoidFileName, record->geoidFile) &&
           ModelFileNamesEqual(s.levelFileName, record->levelFile);
}

bool CChartDatum::IsSameAsSetup(const sChartDatumModels* record, const sGeodeticSetup* setup,
                                int second) const
{
    return IsSameAsSelection(record, SetupSelection(setup, second));
}

bool CChartDatum::IsSameAsHeaderRecord(const sChartDatumModels* record, const unsigned char* headerRecord,
                                       int recordId, int second) const
{
    sGeoidModelSelection selection;
    return ReadSelection(headerRecord, recordId, second, selection) && IsSameAsSelection(record, &selection);
}

bool CChartDatum::IsSameModels(const sChartDatumModels* record) const
{
    return CompareChartDatumModels(record, &models, false);
}

CString CChartDatum::GetGeoidFilePath(bool fromCatalogue)
{
    CString path = models.geoidFile;
    if (!ResolveModelFile(path, models.geoidModelId, fromCatalogue))
        modelStatus |= kGeoidFileMissing;
    return path;
}

CString CChartDatum::GetLevelFilePath(bool fromCatalogue)
{
    CString path = models.levelFile;
    if (!ResolveModelFile(path, models.levelModelId, fromCatalogue))
        modelStatus |= kLevelFileMissing;
    return path;
}

bool CChartDatum::ResolveModelFile(CString& path, int id, bool fromCatalogue)
{
    if (fromCatalogue)
        path = GetCatalogueModelFile(id);
    if (path.IsEmpty())
        return true;
    EnsureProjectSettings();
    if (ResolveGeoidFilePath(id, path, projectSettings, 0) != 0)
        return false;
    // A project file that could not be copied is reported as a model file problem.
    return !projectSettings || !IsProjectFile(path) || MakePrivateModelCopy(path, id);
}

bool CChartDatum::LocateModelFile(CString& path, int id, bool fromCatalogue)
{
    if (fromCatalogue)
        path = GetCatalogueModelFile(id);
    if (path.IsEmpty())
        return true;
    EnsureProjectSettings();
    path = LocateProjectGeodeticFile(path, projectSettings);
    return !path.IsEmpty();
}

bool CChartDatum::MakePrivateModelCopy(CString& path, int id)
{
    if (!IsProjectFile(path))
        return false;
    const CString folder = GetProjectTempFolder(projectSettings);
    std::error_code error;
    if (folder.IsEmpty() || (std::filesystem::create_directories(folder.GetString(), error), error))
    {
        VLog::Log(VLog::Error, "No project TEMP folder for a private copy of %s", path.GetString());
        return false;
    }
    // Each copy is a new file of its own, so that chart datums on one thread never share or delete
    // each other's copy.
    CString prefix;
    prefix.Format("%s/%08X_", folder.GetString(), static_cast<unsigned>(GetCurrentThreadId()));
    const std::string suffix = "_" + std::string(ExtractFileName(path, false).GetString());
    std::string name = std::string(prefix.GetString()) + "XXXXXX" + suffix;
    const int descriptor = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (descriptor < 0)
    {
        VLog::Log(VLog::Error, "Cannot create a private copy of %s in %s", path.GetString(),
                  folder.GetString());
        return false;
    }
    close(descriptor);
    std::filesystem::copy_file(path.GetString(), name, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
    {
        VLog::Log(VLog::Error, "Cannot copy %s to %s: %s", path.GetString(), name.c_str(),
                  error.message().c_str());
        std::filesystem::remove(name, error);
        return false;
    }
    path = name.c_str();
    const bool level = id >= 999;
    CString& copy = level ? levelCopy : geoidCopy;
    // A copy made earlier for a model that was never opened is not needed any more.
    if (!copy.IsEmpty())
        std::filesystem::remove(copy.GetString(), error);
    copy = path;
    copyMarks |= level ? kCopiedLevel : kCopiedGeoid;
    return true;
}

bool CChartDatum::EnsureProjectSettings()
{
    if (!projectSettings)
    {
        const auto* environment = Environment();
        projectSettings = environment ? environment->NewProjectSettings(nullptr) : nullptr;
        ownsProjectSettings = projectSettings ? 1 : 0;
    }
    return projectSettings != nullptr;
}

bool CChartDatum::AttachProjectSettings(Vek::project::ProjectFolders* settings)
{
    DeleteOwnedProjectSettings();
    projectSettings = settings;
    ownsProjectSettings = 0;
    return settings != nullptr;
}

bool CChartDatum::UseProjectSettingsCopy(const Vek::project::ProjectFolders* settings)
{
    DeleteOwnedProjectSettings();
    const auto* environment = Environment();
    if (settings && environment)
        projectSettings = environment->NewProjectSettings(settings);
    ownsProjectSettings = projectSettings ? 1 : 0;
    return projectSettings != nullptr;
}

bool CChartDatum::ReleaseProjectSettings()
{
    DeleteOwnedProjectSettings();
    return projectSettings != nullptr;
}

void CChartDatum::DeleteOwnedProjectSettings()
{
    if (ownsProjectSettings == 1 && projectSettings)
    {
        if (const auto* environment = Environment())
            environment->DeleteProjectSettings(projectSettings);
        projectSettings = nullptr;
    }
    ownsProjectSettings = 0;
}
