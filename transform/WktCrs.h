// One coordinate reference system parsed from WKT: its tree, EPSG codes, unit factors, prime meridian, kind
// flags and the coordinate manager that converts its positions.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/manager/coordinate_manager.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/wkt_object.h"

#include <cstdint>
#include <memory>
#include <string>

class WktCrs
{
public:
    // The code of the empty system, built from an empty text.
    static constexpr int64_t kEmptySystemCode = 1;
    // The code of a system with a VDATUM unit is its EPSG code plus the unit's code times this step.
    static constexpr int64_t kVdatumUnitCodeStep = 65536;

    WktCrs() = default;
    // The dataset may be null: the definition then identifies no EPSG codes.
    WktCrs(Vek::geo2::EpsgDatabase* epsg, const std::string& text);
    WktCrs(const WktCrs& other) { CopyFrom(other); }
    WktCrs& operator=(const WktCrs& other);
    ~WktCrs() = default;

    void CopyFrom(const WktCrs& other);
    void Reset();
    // The valid flag; bad WKT is reported through it, the error text and a code of 0, never thrown.
    bool Parse(const std::string& text);
    // Parses the dataset's own text of the code; a code the dataset does not know leaves an invalid
    // definition with code 0, never the empty system.
    bool FromEpsgCode(Vek::geo2::epsg_code epsgCode);

    // Text and names.
    std::string Name() const;
    std::string Text() const;
    std::string TransformationText() const;
    std::string BaseGeographicText() const;
    // Every system node named as the definition takes the new name; false without a tree or a name.
    bool Rename(const std::string& newName);
    void MarkOwnAuthority();
    int64_t OwnAuthorityCode() const;

    // Queries.
    const Vek::geo2::wkt::wkt_object* Find(const std::string& keyword) const;
    const Vek::geo2::wkt::wkt_object* FirstObject() const;
    const Vek::geo2::wkt::wkt_object* EngineeringNode() const;
    bool Equals(const WktCrs* other) const;
    bool EqualsHorizontal(const WktCrs* other) const;
    bool EqualsVertical(const WktCrs* other) const;
    bool IsPolarStereographic() const;
    bool IsSouthPolar() const;
    bool IsWgs84Equivalent() const;
    bool IsPlainGeographic() const;
    bool IsIdentified() const { return codes && codes->complete; }
    double PrimeMeridianDegrees() const;
    Vek::geo2::unit_of_measure HorizontalUnit() const;
    Vek::geo2::unit_of_measure VerticalUnit() const;
    Vek::geo2::unit_of_measure ResolveUnit(int64_t unitCode, const Vek::geo2::wkt::wkt_object* node) const;
    // The TRANSFORM or TOWGS84 node that leads the system's datum elsewhere; unique turns false when the
    // text holds several TRANSFORM objects.
    const Vek::geo2::wkt::wkt_object* DatumTransformationNode(bool& unique) const;

    // Changes.
    bool SetCode(int32_t value);
    void SetSecondCode(int64_t value) { secondCode = value; }
    void SetMetadata(const Vek::geo2::wkt::wkt_object& node);
    bool SetTransformationText(const std::string& text);
    // The datum's TOWGS84 becomes a top-level TRANSFORM to WGS 84, or goes when it shifts nothing; a value
    // that is not a number throws as std::stod does. False without a system.
    bool ConvertToWgs84Node();
    bool BuildCoordinateManager(bool dropOnFailure);

    // Accessors.
    int64_t Code() const { return code; }
    int64_t SecondCode() const { return secondCode; }
    const Vek::geo2::EpsgCrsCodes* Codes() const { return codes.get(); }
    const Vek::geo2::wkt::wkt_object* Tree() const { return tree.get(); }
    const Vek::geo2::wkt::wkt_object* Metadata() const { return metadata.get(); }
    Vek::geo2::coordinate_manager* Manager() const { return manager.get(); }
    Vek::geo2::EpsgDatabase* Epsg() const { return epsg; }
    double HorizontalFactor() const { return horizontalFactor; }
    double VerticalFactor() const { return verticalFactor; }
    double PrimeMeridian() const { return primeMeridian; }
    bool IsValid() const { return valid; }
    bool IsEngineering() const { return engineering; }
    bool IsCompound() const { return compound; }
    bool IsProjected() const { return projected; }
    bool HasVdatumUnit() const { return vdatumUnit; }
    bool HasTransformation() const { return hasTransformation; }
    const std::string& Error() const { return error; }
    // The geographic code of the identified codes; 0 when there are none.
    int64_t GeographicCode() const { return codes ? codes->geographicCrsCode : 0; }

protected:
    // The dataset's text of the code, without TOWGS84; empty when the code is unknown or there is no dataset.
    std::string DatasetText(Vek::geo2::epsg_code epsgCode, int32_t nameStyle) const;
    // The tree becomes the dataset's text of the code; it stays when the dataset has none.
    void ReplaceTree(Vek::geo2::epsg_code epsgCode, int32_t nameStyle);
    // Drops the TOWGS84 of the system's own named systems and the TRANSFORM objects that lead nowhere.
    void CleanTree();

    Vek::geo2::EpsgDatabase* epsg = nullptr;
    int64_t code = 0;
    int64_t secondCode = 0;
    std::unique_ptr<Vek::geo2::EpsgCrsCodes> codes;
    std::unique_ptr<Vek::geo2::wkt::wkt_object> tree;
    std::unique_ptr<Vek::geo2::wkt::wkt_object> metadata;
    double horizontalFactor = 1.0;
    double verticalFactor = 1.0;
    double primeMeridian = 0.0;
    bool valid = false;
    bool engineering = false;
    bool compound = false;
    bool projected = false;
    bool vdatumUnit = false;
    bool hasTransformation = false;
    std::string error;
    std::unique_ptr<Vek::geo2::coordinate_manager> manager;
};

// Allocates a definition and parses the text into it.
std::unique_ptr<WktCrs> MakeWktCrs(Vek::geo2::EpsgDatabase* epsg, const std::string& text);
