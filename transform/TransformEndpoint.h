// One end of a WKT transformer: a private copy of a definition with the datum names and position kinds
// that the conversion runs between.
#pragma once

#include "transform/WktCrs.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{
class geoid_model_catalogue;
}

class TransformEndpoint : public WktCrs
{
public:
    // Geographic radians with an ellipsoidal height: the kind asked for at the reference datum.
    static constexpr uint16_t kGeographicKind = 0x112;

    TransformEndpoint() = default;
    // An endpoint without a definition, or whose manager has no reference datum, is not valid.
    TransformEndpoint(const WktCrs* definition, bool isSource);
    TransformEndpoint(const TransformEndpoint& other) : WktCrs() { CopyFrom(other); }
    TransformEndpoint& operator=(const TransformEndpoint& other);
    ~TransformEndpoint() = default;

    // The definition part is copied again from the other's source definition: a completion does not travel.
    void CopyFrom(const TransformEndpoint& other);
    void Reset();
    // Adds the TRANSFORM objects that lead the datum to WGS 84, and a vertical system's geoid model from the
    // catalogue (may be null), and rebuilds the manager; a datum whose text already leads there (a TRANSFORM
    // or a TOWGS84) keeps its way.
    bool CompleteToWgs84(const Vek::geo2::wkt::geoid_model_catalogue* geoids);
    // Sets the epoch (decimal year) of the endpoint's time-dependent Helmert and rebuilds its manager.
    void SetEpoch(double year);

    const WktCrs* SourceDefinition() const { return sourceDefinition; }
    const std::string& DatumName() const { return datumName; }
    const std::string& ReferenceDatumName() const { return referenceDatumName; }
    void SetReferenceDatumName(const std::string& name) { referenceDatumName = name; }
    uint16_t PositionKind() const { return positionKind; }
    void SetPositionKind(uint16_t kind) { positionKind = kind; }
    uint16_t ReferenceKind() const { return referenceKind; }
    void SetReferenceKind(uint16_t kind) { referenceKind = kind; }
    bool IsWgs84() const { return isWgs84; }
    void SetWgs84(bool value) { isWgs84 = value; }
    bool IsSource() const { return isSource; }

private:
    // The dataset's TRANSFORM texts that lead the geographic system to WGS 84, comma-joined onto the text:
    // the default tables, the search to WGS 84, through ETRS89, else through NAD83. True when they reach
    // WGS 84 itself.
    bool AppendWayToWgs84(std::string& text, int64_t area) const;
    // The TRANSFORM of the default geoid model of the vertical system over WGS 84, when the catalogue
    // describes it and it can be built.
    void AppendGeoidModel(const Vek::geo2::wkt::geoid_model_catalogue& geoids, int64_t area,
                          std::string& text) const;

    const WktCrs* sourceDefinition = nullptr;
    std::string datumName;
    std::string referenceDatumName;
    uint16_t positionKind = 0;
    uint16_t referenceKind = 0;
    bool isWgs84 = true;
    bool isSource = false;
};
