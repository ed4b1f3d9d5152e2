// The working object of one geoid or level model of the catalogue: it copies the catalogue entry, opens
// the model's data through one data object and answers heights at positions.
#pragma once

#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GridProgress.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <functional>

class CGeoidData;
class CGeoidDLL;
class CGeoidGrid;
class CGeoidLine;
class CGeoidTIN;
namespace Vek::classicgeo
{
struct BinaryGridHeader;
}

class CGeoidModel : public CObject
{
    DECLARE_DYNAMIC(CGeoidModel)

public:
    CGeoidModel();
    // A calculation kind of -1 takes the entry's; a factor of 0 takes factor and offset from the entry.
    CGeoidModel(int modelId, int modelClass, int calcKind, const char* path, double factor, double offset,
                int load);
    CGeoidModel(const CGeoidModel&) = delete;
    CGeoidModel& operator=(const CGeoidModel&) = delete;
    ~CGeoidModel() override;

    int Init(int modelId, int modelClass, int calcKind, const char* path, double factor, double offset,
             int load);
    void Reset();
    void ReleaseData();
    void Clear();
    void ResetDefaults();
    void SetDtmSettings(int layerFlag, int linkAngle, int linkDistance, int boundaryOffset,
                        int boundaryExtension);
    void GetDtmSettings(int& layerFlag, int& linkAngle, int& linkDistance, int& boundaryOffset,
                        int& boundaryExtension) const;
    // Source 0 takes no given path for the file kinds; 2 falls back to the source data, others to the file.
    bool SetModelPath(int source, const char* path);

    bool IsValid() const;
    bool IsReady() const;
    bool HasSatelliteDatum() const;
    bool HasGrs80Datum() const;
    bool UsesGridCoordinates() const;
    // Six limits in the file order of the option, then rows x columns values; the node count, 0 when the
    // model has no grid or the values do not match the counts.
    int SetGridData(const double header[6], const float* values, int rows, int columns, int fileOption);
    static CString AbbreviatePath(const CString& path);
    CString GetDataFileName() const;

    // x along the model's first axis (latitude, easting or local x), y along the second; z is subtracted.
    // -999 for no height.
    virtual double GetGeoidHeight(double x, double y, double z);
    virtual double GetGeoidHeightAt(const double* values, int count);
    virtual bool ImportModel(int modelId, int calcKind, const char* path, double factor, double offset,
                             const Vek::classicgeo::GridProgress* progress);
    // Writes the model's working file by its kind; the path as an import takes it, with the entry's working
    // file when there is none. The limits and option are those of the grid write; false when nothing was
    // written.
    virtual bool WriteModelData(const char* path, const double* limits, int fileOption,
                                const Vek::classicgeo::GridProgress* progress);
    virtual bool LoadModelData(int modelId, int calcKind, const char* path, double factor, double offset,
                               const Vek::classicgeo::GridProgress* progress);
    virtual void CloseModel(int reset);
    virtual bool ImportDll(const Vek::classicgeo::GridProgress* progress);
    virtual bool LoadDllData(int fileOption);
    virtual bool LoadGridData(int fileOption);
    virtual bool ImportGridFile(const Vek::classicgeo::GridProgress* progress);
    // Six limits in the file order of the option, or null for the whole grid; bytes written, 0 on failure.
    virtual int WriteGridData(const double* limits, int fileOption,
                              const Vek::classicgeo::GridProgress* progress);
    // The grid's header and its node count of values; bytes of values written, 0 on failure.
    virtual int WriteGridBinary(const char* fileName, const float* values);
    // The listing ModelPath + ".txt"; nodes written, 0 on failure.
    virtual int WriteGridText(const Vek::classicgeo::GridProgress* progress);
    // The model library sampled into a Surfer grid at ModelPath; bytes written, 0 on failure.
    virtual int WriteDllData(int ignored, int fileOption, const Vek::classicgeo::GridProgress* progress);
    static void ReportProgress(const Vek::classicgeo::GridProgress* progress, int position, int rangeMax,
                               int rangeMin);
    // The layout's error, logged always; false. Otherwise the grid takes the header; true.
    bool ApplyBinaryHeader(const Vek::classicgeo::BinaryGridHeader& header);
    virtual void CloseDll();
    virtual void CloseGrid();
    // Reads the survey-line source of ModelPath in the entry's data layout into the line object, which
    // stays open and answers heights; true when points were read (a project: when it has a DTM).
    virtual bool ImportLineFile(const Vek::classicgeo::GridProgress* progress);
    // The line object's lines, their boundary and DTM saved as the project ModelPath; the object is deleted
    // after. Bytes of the project file, 0 on failure.
    virtual int WriteLineData(int ignored, int fileOption, const Vek::classicgeo::GridProgress* progress);
    // Opens the line project of ModelPath with the model's scaling and triangulates it with the model's
    // DTM settings; a file option of -1 takes the entry's.
    virtual bool LoadLineData(int fileOption);
    virtual void CloseLine();
    // A TIN model is not imported or written here: each reports no progress beyond the start and fails.
    virtual bool ImportTin(const Vek::classicgeo::GridProgress* progress);
    virtual int WriteTinData(int ignored, int fileOption, const Vek::classicgeo::GridProgress* progress);
    // Opens the TIN of ModelPath with the model's scaling; a file option of -1 takes the entry's.
    virtual bool LoadTinData(int fileOption);
    virtual void CloseTin();

    int Verbose = 0;
    int ModelClass = -1;
    int ModelId = -1;
    int CalcKind = -1;
    CString ModelPath;
    CGeoidDLL* DllData = nullptr;
    CGeoidGrid* GridData = nullptr;
    CGeoidLine* LineData = nullptr;
    CGeoidTIN* TinData = nullptr;
    double Factor = 1.0;
    double Offset = 0.0;
    double LastHeight = 0.0;
    CGeoidInfo Info;
    int LineBufferSize = 1024;
    int DtmLayerFlag = 1;
    int DtmLinkAngle = 160;
    int DtmLinkDistance = 1010;
    int BoundaryOffset = 10;
    int BoundaryExtension = 1;

private:
    // Brings a coordinate within 1 % of a spacing outside the limits onto them; false, logged when verbose,
    // beyond that.
    bool FitToLimits(double& coordinate, double min, double max, double step) const;
    // Factor came from the catalogue entry, whose header probe already put a file's own scale (BYN) in it;
    // a factor the owner handed over is in its unit per metre and takes the file's scale on top.
    bool m_factorFromEntry = false;
    // The data object of ModelPath: the held one when it has that name (another is deleted), else a new one
    // from make; opened shared unless it is open, then given the model's scaling and the file option when
    // that is not negative. Null, the failure logged when verbose and the object deleted, when it cannot be
    // opened.
    CGeoidData* OpenScaledData(CGeoidData* held, const std::function<CGeoidData*()>& make,
                               const char* failure, int fileOption) const;
    // Creates or reopens the library object of the model path with the model's scaling.
    bool OpenDllData(int fileOption);
    double DllHeight(double x, double y, double z);
    double GridHeight(double x, double y, double z);
    double LineHeight(double x, double y, double z);
    double TinHeight(double x, double y, double z);
    bool LoadGridHeader(int fileOption);
    bool LoadBinaryHeader(int fileOption);
    // Creates the grid object of ModelPath or reuses the one of that name, opened; false without one.
    bool OpenGridData(bool shared, UINT openFlags);
    // An output object for the name created for writing; null, logged when verbose, when it cannot be.
    CGeoidGrid* CreateOutput(const CString& fileName, UINT openFlags) const;
    void WriteFailed(CGeoidGrid* output) const;

    // A given path becomes ModelPath; otherwise an empty one takes the entry's fallback unless the kind names
    // its path. False when ModelPath stays empty.
    bool TakeModelPath(const char* path, CString CGeoidInfo::*fallback);
    // Steps 1 to 5 of an import or load: the model id and kind, factor and offset, entry and path.
    bool PrepareData(int& modelId, int& calcKind, const char* path, double factor, double offset,
                     CString CGeoidInfo::*fallback);
    void Report(const char* format, const CString& path) const;
};
