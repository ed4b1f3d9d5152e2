// One entry of the catalogue of vertical models (geoid and level models): names, how heights are
// calculated, the model file and source data, and the grid extent of the model file.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

namespace Vek::classicgeo
{
class CatalogueDocument;
struct GeoidModelDescription;
} // namespace Vek::classicgeo

class CGeoidInfo : public CObject
{
public:
    CGeoidInfo();
    explicit CGeoidInfo(int id);
    // A description of the newer geodesy's catalogue, for the catalogue list.
    explicit CGeoidInfo(const Vek::classicgeo::GeoidModelDescription& description);
    CGeoidInfo(const CGeoidInfo& other);
    CGeoidInfo& operator=(const CGeoidInfo& other);
    ~CGeoidInfo() override;

    static CGeoidInfo GetBuiltIn(int id);
    static bool IsBuiltInId(int id);

    void SetDefaults();
    // An id that no source knows leaves the defaults with id 0.
    void LoadById(int id);
    bool LoadFromCatalogue();
    bool LoadFromGeo2Catalogue();
    void ComputeGridSize();
    // Fills the entry from a description; the entry should hold the defaults beforehand.
    void SetFromGridModel(const Vek::classicgeo::GeoidModelDescription& description);
    // Reads the extent (and for some options the factor and mask) from the model file's header.
    bool ReadGridHeader();

    // The catalogue file "GEOIDMODELS.xml": look-up by id, the fields of one model element, and adding
    // the entry as a user-created model (ids 100 to 199 and 1100 to 1199).
    bool LoadFromXml();
    // The document stands inside a model element; elements out of the file's order are not seen.
    bool ReadXmlElement(Vek::classicgeo::CatalogueDocument& document);
    // Inserts the entry's text in front of its family's marker comment.
    bool InsertXmlText(CString& text) const;
    // Adds the entry as a model element after the document's current element and stays inside it.
    bool WriteXmlElement(Vek::classicgeo::CatalogueDocument& document) const;
    // False when nothing was written: no catalogue file, no marker, no writable geoid folder.
    bool AddToCatalogueFile() const;

    bool IsId(int otherId) const { return id == otherId; }
    // May mark the entry invalid (status 3) when its model file is missing.
    bool IsUsable();
    // True only when the model file was found; the path then holds its full path.
    bool ResolveFilePath(CString& path, const Vek::project::ProjectFolders* settings) const;

    int status;
    int id;
    int CalcOption;
    int DataOption;
    int DataField;
    int DataUnit;
    int DataType;
    int DataDatum;
    int FileOption;
    int FileUnit;
    int FileType;
    int FileDatum;
    CString GeoidName;
    CString DatumName;
    CString ShortName;
    CString GeoidData;
    CString GeoidFile;
    CString CalcFunction;
    CString MinMaxFunction;
    CString Download;
    CString Property;
    CString Reference;
    double Mask;
    double Factor;
    double Offset;
    double StDev;
    double MinLat;
    double MaxLat;
    double DelLat;
    double MinLon;
    double MaxLon;
    double DelLon;
    int LatCount;
    int LonCount;
    int NodeCount;

private:
    void CopyFrom(const CGeoidInfo& other);
};

// The catalogue whose entries LoadById reads: 0 the catalogue file, 1 the newer geodesy's geoid model
// catalogue. Fixed.
constexpr int GeoidCatalogueSource = 1;
