// Building, copying and comparing geoid and level model selections, completing their datums from the
// model catalogue, the checks that the selected models are catalogued and their files found, the
// look-up of a model's file, packed id pairs with checks, and the combined standard deviation of a pair.
#pragma once

#include "core/survey/GeoidModelSelection.h"
#include "platform/mfc/CString.h"

#include <cstdint>

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

// Status bits of the checks, shared with the chart datum's status and the set-up's file status.
enum : uint32_t
{
    kModelNamed = 0x0004,
    kGeoidNotCatalogued = 0x0040,
    kLevelNotCatalogued = 0x0080,
    kGeoidFileMissing = 0x0400,
    kLevelFileMissing = 0x0800,
    kGeoidNoValue = 0x4000,
    kLevelNoValue = 0x8000,
    kGeoidBits = 0x4440,
    kLevelBits = 0x8880,
};

constexpr std::size_t kModelFileNameSize = 261;

// The catalogue entry's model file name and file datum family of an id.
CString GetCatalogueModelFile(int id);
int GetCatalogueFileDatum(int id);

void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int id, double offset,
                             double stdDev);
void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, int levelId,
                             double offset, double stdDev);
// An empty name takes the catalogue's file of its id, which is also written back into the name.
void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, CString& geoidName,
                             int levelId, CString& levelName, double offset, double stdDev);
void MakeGeoidModelSelection(sGeoidModelSelection* selection, int datum, int geoidId, int geoidDatum,
                             CString& geoidName, int levelId, int levelDatum, CString& levelName,
                             double offset, double stdDev);

bool CopyGeoidModelSelectionParts(const sGeoidModelSelection* source, sGeoidModelSelection* destination,
                                  bool geoid, bool level, bool offset);
bool CompareGeoidModelSelectionParts(const sGeoidModelSelection* a, const sGeoidModelSelection* b, bool geoid,
                                     bool level, bool offset);

// Without a geoid model there is no level model and no offset.
int NormalizeModelIds(int& geoidId, int& levelId, double& offset);
// Sets the two model datums from the catalogue (or the chart datum for the manual offset and no model);
// returns the packed id.
int CompleteModelDatums(int& geoidId, int& geoidDatum, int& levelId, int& levelDatum, double& offset,
                        int32_t chartDatum);
void CompleteModelDatums(sGeoidModelSelection* selection);
// Zeroes the field and copies at most 260 characters; true when the text was not empty.
bool StoreModelFileName(char (&field)[kModelFileNameSize], const char* text);
bool ModelFileNamesEqual(const char* a, const char* b);

// report: 0 silent, 1 log.
uint32_t CheckGeoidModel(int id, CString& path, const Vek::project::ProjectFolders* settings, int report);
uint32_t CheckGeoidModelId(int id, const Vek::project::ProjectFolders* settings, int report);
bool IsGeoidModelUsable(int id, CString& path, const Vek::project::ProjectFolders* settings, int report);
uint32_t CheckModelIdsWithText(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                               const Vek::project::ProjectFolders* settings, CString& message, int report);
uint32_t CheckModelIdsQuiet(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                            const Vek::project::ProjectFolders* settings, int report);
// 0 without a model; else 4, with the quiet check's bits when check is non-zero.
uint32_t CheckModelIds(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                       const Vek::project::ProjectFolders* settings, int check);
uint32_t CheckModelSelection(const sGeoidModelSelection* selection,
                             const Vek::project::ProjectFolders* settings, int check);
uint32_t CheckModelSelectionQuiet(const sGeoidModelSelection* selection,
                                  const Vek::project::ProjectFolders* settings, int report);
uint32_t CheckModelSelectionWithText(const sGeoidModelSelection* selection,
                                     const Vek::project::ProjectFolders* settings, CString& message,
                                     int report);
uint32_t CheckPackedModelIds(int packed, const Vek::project::ProjectFolders* settings, int check);
uint32_t CheckPackedModelIdsQuiet(int packed, const Vek::project::ProjectFolders* settings, int report);
uint32_t CheckPackedModelIdsWithText(int packed, const Vek::project::ProjectFolders* settings,
                                     CString& message, int report);

// 0 found (the path is then the full path), 0x400 not found (the path is kept, apart from a ".pro"
// extension replaced by the "ProjectGeoidFileExt" setting).
uint32_t ResolveGeoidFilePath(int id, CString& path, const Vek::project::ProjectFolders* settings,
                              int report);
bool IsGeoidFileFound(int id, CString& path, const Vek::project::ProjectFolders* settings, int report);
// 1 when both paths are empty; else the missing bits of the models that are named.
uint32_t ResolveModelFilePaths(int geoidId, int levelId, CString& geoidPath, CString& levelPath,
                               const Vek::project::ProjectFolders* settings, int report);

// With check, each id that is set must pass CheckGeoidModel.
bool SplitPackedModelId(int packed, int& item, int& group, int check);
bool MakeCheckedPackedModelId(int& out, int geoidId, int levelId, int check);
bool GetCheckedPackedItemId(int packed, int& out, int check);
bool GetCheckedPackedGroupId(int packed, int& out, int check);
bool SetPackedItemId(int& packed, int geoidId, int check);
bool SetPackedGroupId(int& packed, int levelId, int check);

double GetModelStdDev(int id);
double GetGeoidLevelStdDev(int geoidId, int levelId);
double GetPackedIdStdDev(int packed);
