// Points converted between two WKT 1 systems with the datum step chosen in the EPSG dataset point by point as
// PROJ chooses, saying what stands in for a missing grid or a shift that is not known, or why a point is
// refused.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "transform/BallparkRoute.h"
#include "transform/GeocentricEnd.h"
#include "transform/GridConversion.h"
#include "transform/HeightConversion.h"
#include "transform/TransformationChoice.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <functional>
#include <memory>
#include <string>

namespace Vek::transform
{
class CrsConversion
{
public:
    // Receives what the user is told, a line at a time, as it arises.
    using Tell = std::function<void(const std::string& line)>;

    CrsConversion() = default;
    CrsConversion(const CrsConversion&) = delete;
    CrsConversion& operator=(const CrsConversion&) = delete;

    // The two systems as WKT 1 texts (an empty text is the empty system, which passes points through), with
    // the dataset, which may be null (only the texts' own shifts are run then) and must outlive the
    // conversion. tell hears once what holds for every point: a missing grid and what stands in, PROJ's
    // ballpark, heights that are written as given (the same length, in the target's unit). A compound
    // system's horizontal part converts as that system alone; a vertical system alone converts to another
    // one only. With gridFallback the dataset's best transformation without grid files stands in where a
    // grid is missing or does not reach a point, and is named. False, after
    // telling why, when no point can be converted; the geodetic data folders are to be set beforehand. memo,
    // where given, is the dataset's, shared with the conversions set up on it before (TransformationChoice).
    bool SetUp(Vek::geo2::EpsgDatabase* dataset, const std::string& sourceText, const std::string& targetText,
               bool gridFallback, const Tell& tell, TransformationChoice::Memo* memo = nullptr);
    // The point from the source's units to the target's; a refusal's status, with the reason where one is
    // known beyond the status text. tell hears, before the point is answered, what stands in for the first
    // point that needs it.
    TransformStatus Convert(double& x, double& y, double& height, std::string& reason, const Tell& tell);

private:
    // Between two vertical systems alone, or a vertical system and the empty system.
    bool SetUpVertical(Vek::geo2::EpsgDatabase* dataset, const SystemParts& source, const SystemParts& target,
                       bool withEmpty, const Tell& tell);

    // A height keeps its length between the systems, whatever the horizontal step does, unless both have
    // ellipsoidal heights: then the height the step reaches, which a shift between geocentric systems moves.
    HeightConversion heights;
    bool ellipsoidalHeights = false;
    // Both systems are vertical systems alone: only the height is converted.
    bool verticalOnly = false;
    std::unique_ptr<GeocentricEnd> geocentricSource;
    std::unique_ptr<GeocentricEnd> geocentricTarget;
    std::unique_ptr<WktCrs> sourceSystem;
    std::unique_ptr<WktCrs> targetSystem;
    std::unique_ptr<WktTransformer> transformer;
    bool passThrough = false;
    bool refuseAll = false;
    // Why every point is refused, said on each point's line as on any other refusal.
    std::string refusedBecause;
    std::unique_ptr<GridConversion> throughGrid;
    std::unique_ptr<WktTransformer> fallback;
    std::string gridText;
    std::string fallbackText;
    bool gridFallback = false;
    // The stand-in for points outside the grid is named once, at the first such point.
    bool toldFallback = false;
    std::unique_ptr<TransformationChoice> choice;
    // Where the installed grid converts: the transformations between the two whose grids are missing, of
    // which one more accurate than the grid's (gridAccuracy) is named at a point it holds, with gridStandIn.
    std::unique_ptr<TransformationChoice> gridRivals;
    double gridAccuracy = -1.0;
    std::string gridStandIn;
    std::unique_ptr<BallparkRoute> ballpark;
};
} // namespace Vek::transform
