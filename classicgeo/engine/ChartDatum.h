// The transformation engine that also knows the survey's vertical reference, the chart datum: a geoid
// and a level model of the model catalogue with a fixed offset and a unit factor, and the height
// reduction between ellipsoidal and chart-datum heights through them.
//
// A height reduction that cannot be made (a named geoid model that is not open, a model without a value
// at the point) fails with -999 and the point unchanged, and is logged once until a reduction succeeds
// again: an ellipsoidal height never goes out as a chart-datum height. TransformEllipsoidal is the plain
// engine transformation for callers that want no vertical reference.
#pragma once

#include "classicgeo/engine/DatumTrafo.h"
#include "core/survey/GeoidModelSelection.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CGeoidModel;
namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project
struct sFixedNodeDef;
struct sPositionResult;

// The resolved model selection of a chart datum with its two open models; the two pointers are owned
// by the chart datum whose member the record is.
struct sChartDatumModels
{
    int32_t chartDatum;
    int32_t chartId;
    int32_t geoidDatum;
    int32_t geoidModelId;
    char geoidFile[261];
    CGeoidModel* geoidModel;
    int32_t geoidGridCoords;
    int32_t levelDatum;
    int32_t levelModelId;
    char levelFile[261];
    CGeoidModel* levelModel;
    int32_t levelGridCoords;
    double geoidOffset;
    double modelUnitFactor;
};

// Without keepPointers the destination's two model pointers become null.
bool CopyChartDatumModels(const sChartDatumModels* source, sChartDatumModels* destination, bool keepPointers);
bool CompareChartDatumModels(const sChartDatumModels* a, const sChartDatumModels* b, bool withPointers);
// The record is non-null, flagged as holding a position and has one of its coordinates non-zero.
bool HasRecordPosition(const sPositionResult* record);
// The reference's separation (ellipsoidal minus chart height); in mode 2 the record's two grid heights
// follow it. -999 when either record is null.
double CopyChartHeight(sPositionResult* record, const sPositionResult* reference, int mode);
// The project's TEMP folder without a trailing separator.
CString GetProjectTempFolder(const Vek::project::ProjectFolders* settings);

class CChartDatum : public CDatumTrafo
{
    DECLARE_DYNAMIC(CChartDatum)

public:
    enum : uint32_t
    {
        kCopiedGeoid = 0x2,
        kCopiedLevel = 0x4,
        kModelsReset = 0x10,
    };
    // Modes of the height reduction.
    enum
    {
        kSeparationOnly = 0,
        kFromChartDatum = 1,
        kToChartDatum = 2
    };

    CChartDatum();
    CChartDatum(const sGeodeticSetup* setup, int target, int source);
    CChartDatum(CHdrList* headerList, const CSysDefList* systemList, int target, int source, int report);
    CChartDatum(const CChartDatum&) = delete;
    ~CChartDatum() override;
    CChartDatum& operator=(const CChartDatum& source);
    bool operator==(const CChartDatum& other) const;
    bool operator!=(const CChartDatum& other) const { return !(*this == other); }
    void Init();

    // Models.
    void ResetModels();
    void ReleaseModels();
    void ClearModels(int release);
    // The chart id, or -999 when a model failed or a status bit is still set.
    int LoadModels();
    int LoadGeoidModel();
    int LoadLevelModel();
    void ReleaseGeoidModel(sChartDatumModels* record);
    void ReleaseLevelModel(sChartDatumModels* record);

    // Setting the selection: each ends with LoadModels and returns its result.
    int SetModels(const sChartDatumModels* record, int release);
    int UpdateModels(const sChartDatumModels* record);
    int CopyModelsRecord(const sChartDatumModels* record);
    int SetChartDatum(int chartId, double offset, int datum, int release);
    int SetChartDatum(int geoidId, int levelId, double offset, double factor, int datum, int release);
    int SetChartDatum(int geoidId, int geoidDatum, const char* geoidFile, int levelId, int levelDatum,
                      const char* levelFile, double offset, double factor, int chartDatum, int release);
    int UpdateChartDatum(int chartId, double offset, int datum);
    int UpdateChartDatum(int geoidId, int levelId, double offset, double factor, int datum);
    int UpdateChartDatum(int geoidId, int geoidDatum, const char* geoidFile, int levelId, int levelDatum,
                         const char* levelFile, double offset, double factor, int chartDatum);
    int SetFromSelection(const sGeoidModelSelection* selection, int release);
    int UpdateFromSelection(const sGeoidModelSelection* selection);
    int SetFromSetup(const sGeodeticSetup* setup, int second, int release);
    int UpdateFromSetup(const sGeodeticSetup* setup, int second);
    // Record 228 (the mean-water-level selection when second is set), or records 204, 205 and 258.
    int SetFromHeaderRecord(const unsigned char* record, int recordId, int second, int release);
    int UpdateFromHeaderRecord(const unsigned char* record, int recordId, int second);

    // Filling and comparing a models record.
    int FillModels(sChartDatumModels* record, int geoidId, int geoidDatum, const char* geoidFile, int levelId,
                   int levelDatum, const char* levelFile, double offset, double factor, int chartDatum) const;
    int FillModels(sChartDatumModels* record, int chartId, double offset, int datum) const;
    int FillModels(sChartDatumModels* record, int geoidId, int levelId, double offset, double factor,
                   int datum) const;
    int FillModelsFromSelection(sChartDatumModels* record, const sGeoidModelSelection* selection) const;
    int FillModelsFromSetup(sChartDatumModels* record, const sGeodeticSetup* setup, int second) const;
    int FillModelsFromHeaderRecord(sChartDatumModels* record, const unsigned char* headerRecord, int recordId,
                                   int second) const;
    bool IsSameChartDatum(const sChartDatumModels* record, int chartId, double offset, int datum) const;
    bool IsSameChartDatum(const sChartDatumModels* record, int geoidId, int levelId, double offset,
                          double factor, int datum) const;
    bool IsSameChartDatum(const sChartDatumModels* record, int geoidId, int geoidDatum, const char* geoidFile,
                          int levelId, int levelDatum, const char* levelFile, double offset, double factor,
                          int chartDatum) const;
    bool IsSameAsSelection(const sChartDatumModels* record, const sGeoidModelSelection* selection) const;
    bool IsSameAsSetup(const sChartDatumModels* record, const sGeodeticSetup* setup, int second) const;
    bool IsSameAsHeaderRecord(const sChartDatumModels* record, const unsigned char* headerRecord,
                              int recordId, int second) const;
    bool IsSameModels(const sChartDatumModels* record) const;

    // Model files and private copies.
    CString GetGeoidFilePath(bool fromCatalogue);
    CString GetLevelFilePath(bool fromCatalogue);
    bool ResolveModelFile(CString& path, int id, bool fromCatalogue);
    bool LocateModelFile(CString& path, int id, bool fromCatalogue);
    // Copies a ".pro" project file to a new file of its own in the project's TEMP folder and points the
    // path at it; false, with the path unchanged, for other files and when the copy fails.
    bool MakePrivateModelCopy(CString& path, int id);

    // Project settings.
    bool EnsureProjectSettings();
    bool AttachProjectSettings(Vek::project::ProjectFolders* settings);
    bool UseProjectSettingsCopy(const Vek::project::ProjectFolders* settings);
    bool ReleaseProjectSettings();

    // Height reduction: the separation N, or -999 with the point unchanged.
    double ApplyVerticalReference(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                  int radians, int mode);
    double ApplyVerticalReference(double* x, double* y, double* z, int inKind, int outKind, int fromDatum,
                                  int toDatum, int radians, int mode);
    // A chart-datum height becomes an ellipsoidal height.
    double Transform(double* point, int inKind, int outKind, int fromDatum, int toDatum, int radians);
    double Transform(double* x, double* y, double* z, int inKind, int outKind, int fromDatum, int toDatum,
                     int radians);
    // An ellipsoidal height becomes a chart-datum height.
    double TransformToChartDatum(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                 int radians);
    double TransformToChartDatum(double* x, double* y, double* z, int inKind, int outKind, int fromDatum,
                                 int toDatum, int radians);
    double TransformEllipsoidal(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                int radians);
    double TransformEllipsoidal(double* x, double* y, double* z, int inKind, int outKind, int fromDatum,
                                int toDatum, int radians);

    // Chart-datum heights of stored records: the separation, or -999. Mode 2 also writes the heights.
    double ComputeChartHeight(sFixedNodeDef* node, int mode);
    double ComputeChartHeight(sPositionResult* record, int mode);
    // The record's geographic and WGS 84 positions from its grid position, then its chart height.
    double UpdateChartHeight(sPositionResult* record);
    double UpdateChartHeightFrom(sPositionResult* record, const sPositionResult* reference);

    // Datum look-ups.
    int FindWgs84DatumIndex() const;
    int FindGrs80DatumIndex() const;
    int GetGeoidModelDatumIndex() const;
    int GetModelDatumIndex(int selector) const;
    bool ResolveModelDatumSelector(int& selector) const;

    const sChartDatumModels& GetModels() const { return models; }
    uint32_t GetModelStatus() const { return modelStatus; }
    uint32_t GetCopyMarks() const { return copyMarks; }
    double GetSeparation() const { return separation; }

private:
    // Opens one model; the id becomes none (0 or 1000) and the bit is set when it does not open.
    int OpenModel(bool level, bool setStatus);
    void ReleaseModel(sChartDatumModels* record, bool level);
    void DeleteOwnedProjectSettings();
    double Reduce(double* point, int inKind, int outKind, int fromDatum, int toDatum, int radians, int mode);
    double ReduceValues(double* x, double* y, double* z, int inKind, int outKind, int fromDatum, int toDatum,
                        int radians, int mode);
    void ReportFailure(const char* reason);

    sChartDatumModels models{};
    uint32_t copyMarks = 0;
    uint32_t modelStatus = 0;
    double separation = 0.0;
    Vek::project::ProjectFolders* projectSettings = nullptr;
    int32_t ownsProjectSettings = 0;
    bool failureLogged = false;
    // The private copies made for the geoid and the level model.
    CString geoidCopy, levelCopy;
};
