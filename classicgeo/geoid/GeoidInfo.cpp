/*
 * Holds the life cycle of a catalogue entry: defaults, built-in models, loading by id, grid counts
 * and finding the model file. LoadById resets the entry, serves built-in ids from code and sends
 * other ids to the catalogue chosen by GeoidCatalogueSource, then reads the file header and
 * derives the counts. The three counts depend on the extent and step fields, so ComputeGridSize
 * has to follow a change to those.
 */
#include "classicgeo/geoid/GeoidInfo.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/geoid/GeoidOptions.h"
#include "navmath/Rounding.h"
#include "platform/mfc/CFile.h"

#include <cstdint>

namespace
{
// Stands in all three counts when the grid has no usable step or its counts do not fit.
constexpr int kNoCount = -999;

// Accepts 0 to 998 and 1000 to 1998; 999 and negative ids are refused.
bool IsModelId(int id)
{
    return id >= 0 && id != 999 && id <= 1998;
}

// Shared by ids 900 and 1900, which differ only in their names. In the keyword tables the codes
// read as a triangle network (32) from a graphics file (42), in meters (2), binary (0x8000), on
// the survey datum (0).
void SetBuiltInLocalModel(CGeoidInfo& info, const char* geoidName, const char* datumName)
{
    info.GeoidName = geoidName;
    info.DatumName = datumName;
    info.ShortName = "VGF Vertical Offset Model";
    info.CalcOption = 32;
    info.FileOption = 42;
    info.FileUnit = 2;
    info.FileType = 0x8000;
    info.FileDatum = 0;
    info.StDev = 0.05;
}
} // namespace

CGeoidInfo::CGeoidInfo()
{
    SetDefaults();
}

CGeoidInfo::CGeoidInfo(int modelId)
{
    LoadById(modelId);
}

CGeoidInfo::CGeoidInfo(const CGeoidInfo& other) : CObject(other)
{
    CopyFrom(other);
}

CGeoidInfo& CGeoidInfo::operator=(const CGeoidInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CGeoidInfo::~CGeoidInfo() = default;

// Copies field by field, so a new member has to be added here and in SetDefaults as well. The
// counts are not copied but derived again from the copied extent.
void CGeoidInfo::CopyFrom(const CGeoidInfo& o)
{
    status = o.status;
    id = o.id;
    CalcOption = o.CalcOption;
    DataOption = o.DataOption;
    DataField = o.DataField;
    DataUnit = o.DataUnit;
    DataType = o.DataType;
    DataDatum = o.DataDatum;
    FileOption = o.FileOption;
    FileUnit = o.FileUnit;
    FileType = o.FileType;
    FileDatum = o.FileDatum;
    GeoidName = o.GeoidName;
    DatumName = o.DatumName;
    ShortName = o.ShortName;
    GeoidData = o.GeoidData;
    GeoidFile = o.GeoidFile;
    CalcFunction = o.CalcFunction;
    MinMaxFunction = o.MinMaxFunction;
    Download = o.Download;
    Property = o.Property;
    Reference = o.Reference;
    Mask = o.Mask;
    Factor = o.Factor;
    Offset = o.Offset;
    StDev = o.StDev;
    MinLat = o.MinLat;
    MaxLat = o.MaxLat;
    DelLat = o.DelLat;
    MinLon = o.MinLon;
    MaxLon = o.MaxLon;
    DelLon = o.DelLon;
    ComputeGridSize();
}

void CGeoidInfo::SetDefaults()
{
    status = 0;
    id = 0;
    CalcOption = 0;
    DataOption = 0;
    DataField = -1;
    DataUnit = -1;
    DataType = -1;
    DataDatum = 0;
    FileOption = 0;
    FileUnit = -1;
    FileType = -1;
    FileDatum = 0;
    GeoidName = "Datum Ellipsoid";
    DatumName = "Undefined or Horizontal Datum";
    ShortName = "Horizontal Datum";
    GeoidData.Empty();
    GeoidFile.Empty();
    CalcFunction.Empty();
    MinMaxFunction.Empty();
    Download.Empty();
    Property.Empty();
    Reference.Empty();
    Mask = -999.0;
    Factor = 1.0;
    Offset = 0.0;
    StDev = 0.0;
    MinLat = -90.0;
    MaxLat = 90.0;
    DelLat = 0.0;
    MinLon = -180.0;
    MaxLon = 180.0;
    DelLon = 0.0;
    // Both steps are zero at this point, so the counts become -999.
    ComputeGridSize();
}

bool CGeoidInfo::IsBuiltInId(int modelId)
{
    return modelId == 0 || modelId == 1 || modelId == 900 || modelId == 1000 || modelId == 1900;
}

// Starts from the defaults, so each case sets only what differs. Id 0 and ids that are not built
// in take the default branch and come back as plain defaults with id 0.
CGeoidInfo CGeoidInfo::GetBuiltIn(int modelId)
{
    CGeoidInfo info;
    switch (modelId)
    {
    case 1:
        info.DatumName = "Manual Height Offset";
        info.ShortName = "Manual Offset";
        info.StDev = 0.1;
        break;
    case 900:
        SetBuiltInLocalModel(info, "Local Geoid Height Model - VGF Vertical Offset Model",
                             "Geoid Height - VGF Vertical Offset Model");
        break;
    case 1000:
        info.GeoidName = "Vertical Datum";
        info.DatumName = "No Height Level Correction Applied";
        info.ShortName = "No Level Correction";
        break;
    case 1900:
        SetBuiltInLocalModel(info, "Local Height Level Model - VGF Vertical Offset Model",
                             "Height Level - VGF Vertical Offset Model");
        break;
    default:
        return info;
    }
    info.id = modelId;
    return info;
}

void CGeoidInfo::LoadById(int modelId)
{
    SetDefaults();
    // Leaves the defaults with id 0, as a failed catalogue look-up does.
    if (modelId < 0)
        return;
    // Set before the look-up, because LoadFromCatalogue takes no argument and has to find the
    // wanted id in the entry.
    id = modelId;
    if (IsBuiltInId(modelId))
    {
        *this = GetBuiltIn(modelId);
        return;
    }
    if (LoadFromCatalogue())
    {
        // The result is ignored: when the header can't be read, the entry stays loaded with the
        // extent it has by then, and the counts follow from that.
        ReadGridHeader();
        ComputeGridSize();
    }
    else
        SetDefaults();
}

bool CGeoidInfo::LoadFromCatalogue()
{
    switch (GeoidCatalogueSource)
    {
    case 0:
        return LoadFromXml();
    case 1:
        return LoadFromGeo2Catalogue();
    default:
        return false;
    }
}

void CGeoidInfo::ComputeGridSize()
{
    LatCount = LonCount = NodeCount = kNoCount;
    // Written as a negated test so that a NaN step is refused along with zero and negative ones.
    if (!(DelLat > 0 && DelLon > 0))
        return;
    // One more node than steps, since both edges carry nodes: 40 to 50 degrees in steps of 0.25
    // gives 40 + 1 = 41 latitudes. With 61 longitudes that makes 2501 nodes.
    const long long latitudes = static_cast<long long>(RoundNearest((MaxLat - MinLat) / DelLat)) + 1;
    const long long longitudes = static_cast<long long>(RoundNearest((MaxLon - MinLon) / DelLon)) + 1;
    const long long nodes = latitudes * longitudes;
    // An extent whose counts do not fit has no counts rather than wrapped ones.
    if (nodes < INT32_MIN || nodes > INT32_MAX || latitudes > INT32_MAX || longitudes > INT32_MAX)
        return;
    LatCount = static_cast<int>(latitudes);
    LonCount = static_cast<int>(longitudes);
    NodeCount = static_cast<int>(nodes);
}

bool CGeoidInfo::IsUsable()
{
    if (!IsModelId(id))
        return false;
    CFileStatus fileStatus;
    // An entry without a file name skips this test. Once status is 3, later calls return false
    // too, until something sets the status again.
    if (!GeoidFile.IsEmpty() && !CFile::GetStatus(GeoidFile, fileStatus))
    {
        status = 3;
        return false;
    }
    return status == 0 || status == 1;
}

bool CGeoidInfo::ResolveFilePath(CString& path, const Vek::project::ProjectFolders* settings) const
{
    if (path.IsEmpty())
        return false;
    if (!IsExplicitPathKind(CalcOption))
    {
        const CString found = LocateGeodeticFile(GeoidFile, CString());
        if (found.IsEmpty())
        {
            path = GeoidFile;
            return false;
        }
        // The look-up gives the bare name back when no data folder holds the file.
        path = found;
        return Vek::classicgeo::IsExistingFile(found);
    }
    // Kept because path is overwritten by the look-up; on failure the caller gets this name back.
    const CString name = path;
    path = settings ? LocateProjectGeodeticFile(name, settings) : LocateCurrentProjectGeodeticFile(name);
    if (path.IsEmpty())
    {
        path = name;
        return false;
    }
    return true;
}
