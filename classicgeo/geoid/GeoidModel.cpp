/*
 * Answers geoid heights from one of several kinds of model data, with CalcKind choosing the route:
 * 0 is a constant offset, 1 a DLL, 10 and 11 a grid, and two further groups are lines and TINs.
 * Init or LoadModelData settles the entry, path, factor and offset, opens the matching data
 * object, and GetGeoidHeight then sends each position to it. The model owns its data objects
 * through raw pointers, and a null pointer means that nothing is loaded. An object is reused as
 * long as its Name equals ModelPath and is replaced otherwise.
 */
#include "classicgeo/geoid/GeoidModel.h"

#include "classicgeo/core/InterpolationKernels.h"
#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "classicgeo/geoid/GeoidTin.h"
#include "core/log/VLog.h"
#include "core/survey/GeoidModelSelection.h"
#include "platform/mfc/CFileException.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

IMPLEMENT_DYNAMIC(CGeoidModel, CObject)

namespace
{
using Vek::classicgeo::kNoValue;

// The share of a node spacing by which a coordinate may lie outside a model's limits.
constexpr double kLimitTolerance = 0.01;
constexpr int kSplineNodes = 4;

bool IsGridKind(int kind)
{
    return kind == 10 || kind == 11;
}

// Both directory separators are accepted: catalogue paths come from Windows and from here.
int FindSeparator(const CString& path, bool last)
{
    const int backslash = last ? path.ReverseFind('\\') : path.Find('\\');
    const int slash = last ? path.ReverseFind('/') : path.Find('/');
    // A missing separator is -1, so the larger of the two is the one that was found, or -1 when
    // neither was. Only when both occur does the direction of the search matter.
    if (backslash < 0 || slash < 0)
        return std::max(backslash, slash);
    return last ? std::max(backslash, slash) : std::min(backslash, slash);
}
} // namespace

CGeoidModel::CGeoidModel()
{
    ResetDefaults();
}

CGeoidModel::CGeoidModel(int modelId, int modelClass, int calcKind, const char* path, double factor,
                         double offset, int load)
{
    ResetDefaults();
    Init(modelId, modelClass, calcKind, path, factor, offset, load);
}

CGeoidModel::~CGeoidModel()
{
    ReleaseData();
}

// Starts from a cleared model, so a call that returns 0 early leaves no trace of the former one.
// The result comes from IsValid rather than from the load: without load, only kind 0 can succeed,
// since the other kinds need a data object.
int CGeoidModel::Init(int modelId, int modelClass, int calcKind, const char* path, double factor,
                      double offset, int load)
{
    Clear();
    if (modelId < 0)
        return 0;
    // Ids below 1999 fix the class themselves, whatever was passed: 500 gives class 0 and 1500
    // gives class 1. From 1999 on the id is packed, and the class tells which part of it is taken.
    if (modelId < 999)
        modelClass = 0;
    else if (modelId < 1999)
        modelClass = 1;
    else if (modelClass == 0)
        modelId = GetPackedItemId(modelId);
    else if (modelClass == 1)
        modelId = GetPackedGroupId(modelId);
    if (modelId == -1 || modelClass == -1)
        return 0;
    ModelId = modelId;
    ModelClass = modelClass;
    Info = CGeoidInfo(modelId);
    if (calcKind == -1)
        calcKind = CalcKind;
    CalcKind = calcKind == -1 ? Info.CalcOption : calcKind;
    // CalcKind must be set by now, because SetModelPath asks it whether the path is explicit. With
    // source 0, the other kinds ignore the path given here and take the entry's GeoidFile.
    SetModelPath(0, path);
    Factor = factor != 0 ? factor : Info.Factor;
    // The offset goes with the factor: when factor is 0, the offset argument is ignored as well
    // and both come from the entry.
    Offset = factor != 0 ? offset : Info.Offset;
    m_factorFromEntry = factor == 0;
    // The -1 and 0 arguments mean "keep what is set", so the load uses the values just stored and
    // leaves m_factorFromEntry as it is.
    if (load)
        LoadModelData(-1, -1, nullptr, 0, 0, nullptr);
    return IsValid();
}

// Drops the DLL and grid pointers without deleting them, so ReleaseData has to run first wherever
// data may be held, as Clear and CloseModel do. The DTM settings and the line buffer size are left
// alone.
void CGeoidModel::Reset()
{
    Verbose = 0;
    ModelClass = ModelId = CalcKind = -1;
    DllData = nullptr;
    GridData = nullptr;
    ModelPath.Empty();
    Factor = 1.0;
    Offset = 0.0;
    m_factorFromEntry = false;
    LastHeight = 0.0;
    Info = CGeoidInfo();
}

// Each pointer is set to null after the delete, so a second call, such as the destructor's after
// Clear, does nothing.
void CGeoidModel::ReleaseData()
{
    if (DllData && DllData->IsOpen())
        DllData->Close();
    delete DllData;
    DllData = nullptr;
    if (GridData && GridData->IsOpen())
        GridData->Close();
    delete GridData;
    GridData = nullptr;
    if (LineData && LineData->IsOpen())
        LineData->Close();
    delete LineData;
    LineData = nullptr;
    if (TinData && TinData->IsOpen())
        TinData->Close();
    delete TinData;
    TinData = nullptr;
}

void CGeoidModel::Clear()
{
    ReleaseData();
    Reset();
}

void CGeoidModel::ResetDefaults()
{
    LineBufferSize = 1024;
    DtmLayerFlag = 1;
    DtmLinkAngle = 160;
    DtmLinkDistance = 1010;
    BoundaryOffset = 10;
    BoundaryExtension = 1;
    Reset();
}

void CGeoidModel::SetDtmSettings(int layerFlag, int linkAngle, int linkDistance, int boundaryOffset,
                                 int boundaryExtension)
{
    DtmLayerFlag = layerFlag;
    // Values below the minimum are raised to it: a link angle of 50 is stored as 100 and a
    // negative boundary offset as 0. The layer flag is taken as given.
    DtmLinkAngle = std::max(linkAngle, 100);
    DtmLinkDistance = std::max(linkDistance, 100);
    BoundaryOffset = std::max(boundaryOffset, 0);
    BoundaryExtension = std::max(boundaryExtension, 0);
}

void CGeoidModel::GetDtmSettings(int& layerFlag, int& linkAngle, int& linkDistance, int& boundaryOffset,
                                 int& boundaryExtension) const
{
    layerFlag = DtmLayerFlag;
    // The minima are applied again on reading, so a field that was set without SetDtmSettings
    // still comes back within range.
    linkAngle = std::max(DtmLinkAngle, 100);
    linkDistance = std::max(DtmLinkDistance, 100);
    boundaryOffset = std::max(BoundaryOffset, 0);
    boundaryExtension = std::max(BoundaryExtension, 0);
}

// For a kind with an explicit path, only the caller supplies it: with no path given, source 0
// empties the present one and other sources keep it. For the remaining kinds a given path counts
// only when source is not 0, and an empty path is filled from the entry, by GeoidData for source 2
// and by GeoidFile otherwise.
bool CGeoidModel::SetModelPath(int source, const char* path)
{
    const bool given = path && *path;
    if (IsExplicitPathKind(CalcKind))
    {
        if (given)
            ModelPath = path;
        else if (source == 0)
            ModelPath.Empty();
    }
    else
    {
        if (given && source != 0)
            ModelPath = path;
        if (ModelPath.IsEmpty())
            ModelPath = source == 2 ? Info.GeoidData : Info.GeoidFile;
    }
    return !ModelPath.IsEmpty();
}

// Asks only whether the data object of the current kind exists, not whether it is open; after
// CloseGrid a grid model is still valid but no longer ready. Kind 0 needs no data.
bool CGeoidModel::IsValid() const
{
    if (ModelId < 0 || CalcKind < 0)
        return false;
    if (CalcKind == 0)
        return true;
    if (CalcKind == 1)
        return DllData != nullptr;
    if (IsGridKind(CalcKind))
        return GridData != nullptr;
    if (IsLineKind(CalcKind))
        return LineData != nullptr;
    if (IsTinKind(CalcKind))
        return TinData != nullptr;
    return false;
}

bool CGeoidModel::IsReady() const
{
    if (!IsValid())
        return false;
    if (CalcKind == 1)
        return DllData->IsOpen();
    if (IsGridKind(CalcKind))
        return GridData->IsOpen();
    if (IsLineKind(CalcKind))
        return LineData->IsOpen();
    if (IsTinKind(CalcKind))
        return TinData->IsOpen();
    return true;
}

bool CGeoidModel::HasSatelliteDatum() const
{
    // A FileDatum of -3 answers true here and in HasGrs80Datum, -2 only here.
    return ModelId >= 0 && (Info.FileDatum == -2 || Info.FileDatum == -3);
}

bool CGeoidModel::HasGrs80Datum() const
{
    return ModelId >= 0 && Info.FileDatum == -3;
}

bool CGeoidModel::UsesGridCoordinates() const
{
    const int option = Info.FileOption;
    return !IsGeographicOption(option) &&
           (IsGridOption(option) || IsLineOption(option) || IsTinOption(option));
}

int CGeoidModel::SetGridData(const double header[6], const float* values, int rows, int columns,
                             int fileOption)
{
    // Values can only be put into a grid object that exists already; none is made here. A negative
    // fileOption keeps the grid's own.
    if (!IsValid() || !GridData)
        return 0;
    if (fileOption >= 0)
        GridData->FileOption = fileOption;
    return GridData->SetValues(header, values, rows, columns);
}

CString CGeoidModel::AbbreviatePath(const CString& path)
{
    const int first = FindSeparator(path, false);
    if (first < 0)
        return path;
    const int last = FindSeparator(path, true);
    // "C:\data\geoid\a.bin" has its separators at 2, 7 and 13, so the text up to index 2 and the
    // text from index 13 are kept, giving "C:\...\a.bin". With a single separator, as in
    // "data/a.bin", only "a.bin" is left.
    if (last > first + 1)
        return path.Left(first + 1) + "..." + path.Mid(last);
    return path.Mid(first + 1);
}

CString CGeoidModel::GetDataFileName() const
{
    const CGeoidData* data = nullptr;
    if (CalcKind == 1)
        data = DllData;
    else if (IsGridKind(CalcKind))
        data = GridData;
    else if (IsLineKind(CalcKind))
        data = LineData;
    else if (IsTinKind(CalcKind))
        data = TinData;
    // Without a data object, as for kind 0, the whole ModelPath is returned and not just a file
    // name.
    return data ? ExtractFileName(data->Name, false) : ModelPath;
}

double CGeoidModel::GetGeoidHeightAt(const double* values, int count)
{
    // Missing values count as 0, so an array of two gives z = 0 and a null pointer gives the
    // position 0, 0, 0.
    const auto at = [&](int i) { return values && count > i ? values[i] : 0.0; };
    return GetGeoidHeight(at(0), at(1), at(2));
}

double CGeoidModel::GetGeoidHeight(double x, double y, double z)
{
    if (ModelId < 0 || CalcKind < 0)
        return kNoValue;
    // A constant model does not look at the position: with an offset of 45 and z = 5 the height is
    // 40.
    if (CalcKind == 0)
        LastHeight = Offset - z;
    else if (CalcKind == 1)
        LastHeight = DllHeight(x, y, z);
    else if (IsGridKind(CalcKind))
        LastHeight = GridHeight(x, y, z);
    else if (IsTinKind(CalcKind))
        LastHeight = TinHeight(x, y, z);
    else if (IsLineKind(CalcKind))
        LastHeight = LineHeight(x, y, z);
    return LastHeight;
}

bool CGeoidModel::FitToLimits(double& coordinate, double min, double max, double step) const
{
    // With a step of 0.25 the tolerance is 0.0025. Against a maximum of 60, a coordinate of 60.002
    // is moved to 60 and accepted, while 60.003 is refused. The caller's coordinate is changed in
    // place, so the interpolation that follows gets a value within the limits.
    const double tolerance = kLimitTolerance * step;
    if (coordinate < min && min - coordinate < tolerance)
        coordinate = min;
    else if (coordinate > max && coordinate - max < tolerance)
        coordinate = max;
    else if (coordinate < min || coordinate > max)
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Coordinate %lf out of limits [%lf, %lf]",
                               coordinate, min, max);
        return false;
    }
    return true;
}

double CGeoidModel::DllHeight(double x, double y, double z)
{
    if (!DllData || !DllData->IsOpen())
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Unable to calculate geoid height (DLL)");
        return kNoValue;
    }
    // The limits come from the catalogue entry, with x as latitude and y as longitude. Both may be
    // moved onto a limit before the function is called.
    if (!FitToLimits(x, Info.MinLat, Info.MaxLat, Info.DelLat) ||
        !FitToLimits(y, Info.MinLon, Info.MaxLon, Info.DelLon))
        return kNoValue;
    return DllData->GetValue(x, y, z);
}

double CGeoidModel::GridHeight(double x, double y, double z)
{
    CGeoidGrid* grid = GridData;
    if (!grid || !grid->IsOpen())
    {
        if (Verbose)
            VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Unable to interpolate geoid height");
        return kNoValue;
    }
    if (!FitToLimits(x, grid->Min1, grid->Max1, grid->Step1))
        return kNoValue;
    if (grid->WrapsLongitude())
    {
        // Any longitude lies on a grid round the globe: between its first column and the one past its last,
        // which is the first again.
        double turn = y - grid->Min2;
        // The inner fmod leaves less than one turn of either sign, adding 360 makes it positive
        // and the outer fmod removes a surplus turn. On a grid starting at -180, a longitude of
        // 190 gives 370, then 10, and so -170. A value already in range is not recalculated, which
        // spares it the rounding.
        if (!(turn >= 0 && turn < 360.0))
            turn = std::fmod(std::fmod(turn, 360.0) + 360.0, 360.0);
        y = grid->Min2 + turn;
        if (!FitToLimits(y, grid->Min2, grid->Min2 + 360.0, grid->Step2))
            return kNoValue;
    }
    else
    {
        // The longitude is normalized before the limits are tested, because the test compares
        // plain numbers and would refuse the same meridian written another way.
        y = grid->NormalizeLongitude(y);
        if (!FitToLimits(y, grid->Min2, grid->Max2, grid->Step2))
            return kNoValue;
    }
    return CalcKind == 11 ? grid->GetSplineValue(kSplineNodes, x, y, z) : grid->GetBilinearValue(x, y, z);
}

// Silent unless Verbose is set. The format is handed to the log with the shortened path as its one
// argument, so it must hold exactly one %s.
void CGeoidModel::Report(const char* format, const CString& path) const
{
    if (Verbose)
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, format, AbbreviatePath(path).GetString());
}

// A given path wins, then the one already held, and only then the entry's. The member pointer
// picks which of the entry's paths that is: GeoidData for an import, GeoidFile for loading and
// writing. Kinds with an explicit path get no such fallback, so they fail when no path is known.
bool CGeoidModel::TakeModelPath(const char* path, CString CGeoidInfo::*fallback)
{
    if (path && *path)
        ModelPath = path;
    if (!IsExplicitPathKind(CalcKind) && ModelPath.IsEmpty())
        ModelPath = Info.*fallback;
    return !ModelPath.IsEmpty();
}

// Resolves the "keep" arguments against the present model: -1 for the id and the kind, 0 for the
// factor and the offset. The id and the kind are references because the caller goes on with the
// resolved values and stores them only after success.
bool CGeoidModel::PrepareData(int& modelId, int& calcKind, const char* path, double factor, double offset,
                              CString CGeoidInfo::*fallback)
{
    if (modelId == -1)
        modelId = ModelId;
    if (calcKind == -1)
        calcKind = CalcKind;
    if (factor == 0)
        factor = Factor;
    else
        m_factorFromEntry = false;
    if (offset == 0 || factor == 0)
        offset = Offset;
    // The entry has to be read before TakeModelPath, which takes its fallback path from it. Factor
    // and Offset change only once a path is known.
    Info = CGeoidInfo(modelId);
    if (!TakeModelPath(path, fallback))
        return false;
    Factor = factor;
    Offset = offset;
    return true;
}

bool CGeoidModel::ImportModel(int modelId, int calcKind, const char* path, double factor, double offset,
                              const Vek::classicgeo::GridProgress* progress)
{
    if (!PrepareData(modelId, calcKind, path, factor, offset, &CGeoidInfo::GeoidData))
        return false;
    bool done = false;
    if (calcKind == 0)
        done = true;
    else if (calcKind == 1)
        done = ImportDll(progress);
    else if (IsGridKind(calcKind))
        done = ImportGridFile(progress);
    else if (IsLineKind(calcKind))
        done = ImportLineFile(progress);
    else if (IsTinKind(calcKind))
        done = ImportTin(progress);
    // The model takes on the new id and kind only when the import succeeded; until then the local
    // calcKind chooses the route.
    if (done)
    {
        ModelId = modelId;
        CalcKind = calcKind;
    }
    return done;
}

bool CGeoidModel::WriteModelData(const char* path, const double* limits, int fileOption,
                                 const Vek::classicgeo::GridProgress* progress)
{
    if (ModelId < 0 || CalcKind < 0 || !TakeModelPath(path, &CGeoidInfo::GeoidFile))
        return false;
    // Kind 0 has no data to write, so the count stays 0 and the result is false.
    int written = 0;
    if (CalcKind == 1)
        written = WriteDllData(0, fileOption, progress);
    else if (IsGridKind(CalcKind))
        written = WriteGridData(limits, fileOption, progress);
    else if (IsLineKind(CalcKind))
        written = WriteLineData(0, fileOption, progress);
    else if (IsTinKind(CalcKind))
        written = WriteTinData(0, fileOption, progress);
    return written > 0;
}

bool CGeoidModel::LoadModelData(int modelId, int calcKind, const char* path, double factor, double offset,
                                const Vek::classicgeo::GridProgress*)
{
    if (!PrepareData(modelId, calcKind, path, factor, offset, &CGeoidInfo::GeoidFile))
        return false;
    bool done = false;
    if (calcKind == 0)
        done = true;
    else if (calcKind == 1)
        done = LoadDllData(-1);
    else if (IsGridKind(calcKind))
        done = LoadGridData(-1);
    else if (IsLineKind(calcKind))
        done = LoadLineData(-1);
    else if (IsTinKind(calcKind))
        done = LoadTinData(-1);
    if (done)
    {
        ModelId = modelId;
        CalcKind = calcKind;
    }
    return done;
}

// Without reset, only the data of the current kind is closed and its object stays, so that a later
// load of the same file can open it again. With reset, all data is freed and the model forgets its
// id and path.
void CGeoidModel::CloseModel(int reset)
{
    if (CalcKind == 1)
        CloseDll();
    else if (IsGridKind(CalcKind))
        CloseGrid();
    else if (IsLineKind(CalcKind))
        CloseLine();
    else if (IsTinKind(CalcKind))
        CloseTin();
    if (reset)
    {
        ReleaseData();
        Reset();
    }
}

// Takes over the object passed as held and may delete it, so the caller must put the result back
// into the pointer it came from, including a null. The make function is called only when nothing
// is held or the held object belongs to another path.
CGeoidData* CGeoidModel::OpenScaledData(CGeoidData* held, const std::function<CGeoidData*()>& make,
                                        const char* failure, int fileOption) const
{
    if (held && held->Name != ModelPath)
    {
        delete held;
        held = nullptr;
    }
    if (!held)
        held = make();
    // Data of the same file that was closed meanwhile is opened again.
    if (!held->IsOpen() && !held->OpenShared(nullptr, CFile::typeBinary))
    {
        Report(failure, ModelPath);
        delete held;
        return nullptr;
    }
    // A model factor of 0 counts as unset and leaves the object's own factor, while the offset is
    // always carried over.
    if (Factor != 0)
        held->Factor = Factor;
    held->Offset = Offset;
    if (fileOption >= 0)
        held->FileOption = fileOption;
    return held;
}

bool CGeoidModel::OpenDllData(int fileOption)
{
    DllData = static_cast<CGeoidDLL*>(OpenScaledData(
        DllData, [this] { return new CGeoidDLL(ModelPath, Info.CalcFunction); }, "Unable to open DLL: %s",
        fileOption));
    return DllData != nullptr;
}

bool CGeoidModel::ImportDll(const Vek::classicgeo::GridProgress*)
{
    // An import needs the name of the limits function as well as that of the height function;
    // LoadDllData does without the former.
    if (ModelPath.IsEmpty() || Info.CalcFunction.IsEmpty() || Info.MinMaxFunction.IsEmpty())
        return false;
    if (!OpenDllData(Info.DataOption))
        return false;
    DllData->ReadLimits(Info.MinMaxFunction);
    return true;
}

bool CGeoidModel::LoadDllData(int fileOption)
{
    if (ModelPath.IsEmpty() || Info.CalcFunction.IsEmpty())
        return false;
    return OpenDllData(fileOption == -1 ? Info.FileOption : fileOption);
}

// Returns true with GridData set and open, or false with GridData null. A grid that is open
// already is kept as it stands, whatever sharing or flags are asked for.
bool CGeoidModel::OpenGridData(bool shared, UINT openFlags)
{
    if (GridData && GridData->Name != ModelPath)
    {
        delete GridData;
        GridData = nullptr;
    }
    if (!GridData)
        GridData = new CGeoidGrid(ModelPath);
    // A grid of the same file that was closed meanwhile is opened again rather than read closed.
    if (GridData->IsOpen() ||
        (shared ? GridData->OpenShared(nullptr, openFlags) : GridData->Open(nullptr, openFlags)))
        return true;
    delete GridData;
    GridData = nullptr;
    return false;
}

bool CGeoidModel::LoadGridData(int fileOption)
{
    if (ModelPath.IsEmpty())
        return false;
    if (!OpenGridData(true, CFile::typeBinary))
    {
        Report("Unable to open file: %s", ModelPath);
        return false;
    }
    bool loaded = false;
    // Reading can throw in the middle of the header. The exception ends here and becomes a plain
    // false, and the half-filled grid is deleted below, so IsValid does not take it for a loaded
    // model.
    try
    {
        loaded = LoadGridHeader(fileOption);
    }
    catch (const CFileException&)
    {
        GridData->Abort();
        Report("Unable to read from file: %s", ModelPath);
    }
    if (!loaded)
    {
        delete GridData;
        GridData = nullptr;
    }
    return loaded;
}

bool CGeoidModel::LoadGridHeader(int fileOption)
{
    CGeoidGrid& grid = *GridData;
    // A grid kept from an earlier load may still be open with its position further on, whereas the
    // header stands at the start.
    grid.File.SeekToBegin();
    grid.NullValue = kNoValue;
    // Set afresh on every load: a file's own scale multiplies it, and a grid opened again keeps its object.
    grid.Factor = Factor != 0 ? Factor : 1.0;
    grid.Offset = Offset;
    // From here on -1 means the entry's own option; it has to be settled before the switch that
    // chooses the header layout.
    if (fileOption == -1)
        fileOption = Info.FileOption;
    if (fileOption >= 0)
        grid.FileOption = fileOption;
    switch (fileOption)
    {
    case 10:
    case 20:
    case 25:
    {
        // Six floats of 4 bytes make up the 24 bytes of this header, which is why the nodes start
        // at offset 24. A shorter read means that the header is incomplete.
        std::array<float, 6> header{};
        if (grid.File.Read(header.data(), sizeof header) != sizeof header)
        {
            Report("Unable to read from file: %s", ModelPath);
            return false;
        }
        grid.ApplyHeader(header.data());
        grid.DataOffset = 24;
        grid.ColumnMajor = fileOption == 10 ? 0 : 1;
        grid.NodeOrder = 0;
        grid.ValueEncoding = 0;
        break;
    }
    case 13:
    case 17:
    case 19:
    case 28:
        if (!LoadBinaryHeader(fileOption))
            return false;
        break;
    default:
        break;
    }
    grid.AllocateValues(false, 0, 0);
    // A file shorter than its header's nodes is cut short or laid out otherwise than the header says: its
    // nodes would not be where the header puts them.
    const int size = Vek::classicgeo::NodeValueSize(grid.ValueEncoding);
    // With the nodes at offset 24, 100 nodes of 4 bytes need a file of at least 424 bytes; a
    // longer file passes. The product is formed in 64 bits because 900 million such nodes take 3.6
    // billion bytes, more than a 32-bit int holds. A value size of 0 skips the test.
    if (size > 0 && grid.DataOffset + static_cast<int64_t>(grid.NodeCount) * size >
                        static_cast<int64_t>(grid.File.GetLength()))
    {
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, "Number of grid lines invalid %s",
                           AbbreviatePath(ModelPath).GetString());
        return false;
    }
    return true;
}

bool CGeoidModel::LoadBinaryHeader(int fileOption)
{
    CGeoidGrid& grid = *GridData;
    std::vector<uint8_t> bytes(Vek::classicgeo::BinaryGridHeaderSize(fileOption));
    // Shrinks the buffer to the bytes actually read, so that its size shows a short file in the
    // test below. That test comes before the header is dereferenced.
    bytes.resize(grid.File.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    const auto header = Vek::classicgeo::ReadBinaryGridHeader(fileOption, bytes);
    if (bytes.size() < Vek::classicgeo::BinaryGridHeaderSize(fileOption))
    {
        Report("Unable to read from file: %s", ModelPath);
        return false;
    }
    if (!ApplyBinaryHeader(*header))
        return false;
    // A null value from the file replaces the kNoValue that LoadGridHeader put in beforehand.
    if (header->nullValue)
        grid.NullValue = *header->nullValue;
    // Comes after ApplyBinaryHeader because it starts from the grid's factor, which the header's
    // own scale may just have changed.
    if (fileOption == 28)
        grid.Factor = Vek::classicgeo::VertconFactor(grid.Name, grid.Factor);
    return true;
}

bool CGeoidModel::ApplyBinaryHeader(const Vek::classicgeo::BinaryGridHeader& header)
{
    CGeoidGrid& grid = *GridData;
    grid.ByteOrder = header.bigEndian ? -1 : 0;
    if (header.error)
    {
        // The header's error text serves as the format for the path. This message appears even
        // when Verbose is off, unlike those of Report.
        VLog::LogWithFlags(VLog::CallMessageBox, VLog::Error, header.error,
                           AbbreviatePath(ModelPath).GetString());
        return false;
    }
    grid.Min1 = header.minLat;
    grid.Max1 = header.maxLat;
    grid.Step1 = header.latStep;
    grid.Min2 = header.minLon;
    grid.Max2 = header.maxLon;
    grid.Step2 = header.lonStep;
    grid.DataOffset = header.dataOffset;
    grid.NodeOrder = header.nodeOrder;
    grid.ValueEncoding = header.valueEncoding;
    grid.ColumnMajor = 0;
    // The file's own scale turns its integers into metres; a factor handed to the model (the survey units
    // per metre of the chart datum) still applies on top, whatever its value. The entry's factor is the
    // file's scale already, put there by the header probe.
    if (header.factor)
        grid.Factor =
            m_factorFromEntry ? *header.factor : (grid.Factor == 0 ? 1.0 : grid.Factor) * *header.factor;
    return true;
}

void CGeoidModel::CloseDll()
{
    if (DllData && DllData->IsOpen())
        DllData->Close();
}

// The object and its name stay in place, so OpenGridData can open the same file again; until then
// GridHeight answers kNoValue.
void CGeoidModel::CloseGrid()
{
    if (GridData && GridData->IsOpen())
        GridData->Close();
}
