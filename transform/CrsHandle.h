// A copyable handle to a coordinate-system definition of the transform manager, with read-only accessors
// that answer a fixed default when the handle is empty.
#pragma once

#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/epsg_crs_codes.h"
#include "transform/WktCrs.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class CrsHandle
{
public:
    CrsHandle() = default;
    // The handle shares the definition, so a definition the manager supersedes or clears stays readable
    // through every handle that still holds it.
    explicit CrsHandle(std::shared_ptr<const WktCrs> crs) : definition(std::move(crs)) {}

    const WktCrs* Definition() const { return definition.get(); }

    // Texts, compact WKT.
    std::string Text() const;
    std::string Name() const;
    std::string SystemWkt() const;
    std::string VerticalDatumName() const;
    std::string VerticalDatumWkt() const;
    std::string TransformationWkt() const;
    // Only the TRANSFORM objects that hold no VERT_CS node.
    std::string HorizontalTransformationWkt() const;
    std::string WktWithTransformations() const;
    std::string FullWkt() const;
    std::string BaseGeographicWkt() const;
    std::string BaseGeographicName() const;
    std::string CanonicalWkt() const;
    std::string VerticalWkt() const;

    // Units and factors; an empty handle gives 1.0 and unnamed units.
    double HorizontalFactor() const;
    double VerticalFactor() const;
    bool HasVerticalFactor() const;
    Vek::geo2::unit_of_measure HorizontalUnit() const;
    Vek::geo2::unit_of_measure VerticalUnit() const;
    std::string HorizontalUnitName() const;
    std::string VerticalUnitAbbreviation() const;
    bool HasVerticalUnitAbbreviation() const;

    // Kind tests; all false for an empty handle.
    bool IsValid() const;
    bool IsGeographic() const;
    bool IsProjected() const;
    bool IsCompound() const;
    bool IsEngineering() const;
    bool IsPolarStereographic() const;
    bool IsWgs84() const;

    // Codes.
    int64_t Code() const;
    const Vek::geo2::EpsgCrsCodes* Codes() const;
    int32_t BestCode() const;

    // Comparisons; false when either handle is empty.
    bool Equals(const CrsHandle& other, bool strict) const;
    bool EqualsHorizontal(const CrsHandle& other) const;
    bool EqualsVertical(const CrsHandle& other, bool strict) const;

    // Map quantities at a geographic position in degrees, handed to the coordinate manager in radians in
    // the order given.
    double Convergence(double first, double second) const;
    // False, leaving the outputs alone, without a definition or a coordinate manager.
    bool ScaleFactors(double first, double second, double& firstFactor, double& secondFactor) const;

    // The zone number and hemisphere (1 north, 0 south, -1 neither) read from the system's name; false,
    // leaving the outputs alone, when the name holds no number where a zone is expected.
    bool UtmZone(int32_t* zone, int32_t* hemisphere) const;

private:
    std::shared_ptr<const WktCrs> definition;
};

// A handle to the process-wide transform manager's definition of the text; a text that does not parse
// gives an invalid definition.
void CrsHandleFromWkt(const std::string& text, CrsHandle& handle);
// The same for the installed catalogue's text of the code; an unknown code gives the empty system.
void CrsHandleFromCatalogueCode(int32_t code, CrsHandle& handle);

// A record of any kind that carries the signed 32-bit catalogue code of its coordinate system.
template <class Record>
concept CatalogueCodeRecord = std::same_as<std::remove_cv_t<decltype(Record::catalogueCode)>, int32_t>;

// CrsHandleFromCatalogueCode of the record's code.
template <CatalogueCodeRecord Record> void CrsHandleFromRecord(const Record& record, CrsHandle& handle)
{
    CrsHandleFromCatalogueCode(record.catalogueCode, handle);
}

// The lower 32 bits of a 64-bit code: the part the transform manager files definitions and transformers
// under.
inline int32_t LowerCodeHalf(int64_t code)
{
    return static_cast<int32_t>(static_cast<uint32_t>(code));
}

// The UTM zone (1 to 60) of a longitude in degrees; a negative whole degree counts to the zone west of it.
// 0 for a longitude that is not finite.
int32_t UtmZoneOfLongitude(double longitude);
// The EPSG code of the UTM system for a position in degrees on the handle's geographic system, else on
// WGS 84; a projected system gives its geographic code; 0 for an invalid, engineering or compound system.
int64_t UtmCrsCodeForPosition(Vek::geo2::EpsgDatabase& epsg, const CrsHandle& handle, double longitude,
                              double latitude);
int64_t UtmCrsCodeForPosition(const CrsHandle& handle, double longitude, double latitude);
// The EPSG code of the UTM system for a position in degrees on the geographic system of the code, else on
// WGS 84; 0 when the dataset has neither.
int64_t UtmZoneCrsCode(Vek::geo2::EpsgDatabase& epsg, int64_t geographicCode, double longitude,
                       double latitude);
// The zone description the EPSG dataset's zone look-up takes: the zone number, then "N" north of the
// equator and "S" on and south of it.
std::string UtmZoneDescription(int32_t zone, double latitude);
