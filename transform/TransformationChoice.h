// The dataset's transformations without grid files between two systems, and its concatenated operations
// made of them, chosen point by point as PROJ's cs2cs chooses among the same candidates; those whose grid
// files are missing here are ranked too, so that a point they would serve is told what stands in.
#pragma once

#include "epsg/AreaBox.h"
#include "epsg/EpsgDatabase.h"
#include "transform/BallparkRoute.h"
#include "transform/GridConversion.h"
#include "transform/GridTransformation.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vek::transform
{
class TransformationChoice
{
    // A transformation or concatenated operation of a system as a part of a route.
    struct Leg
    {
        Vek::geo2::EpsgDatabase::TransformationRow row;
        // Whether it runs from the system's datum to the one at its other end.
        bool away = true;
        // A concatenated operation's steps from its source to its target, and their names; empty for one
        // transformation.
        std::vector<int64_t> steps;
        std::vector<std::string> stepNames;
        // The systems a concatenated operation reaches between its steps.
        std::vector<int64_t> passes;
        // The grid files of the leg that no data folder holds: it is never run, only ranked.
        std::vector<std::string> missing;
    };

public:
    // What the set-up reads from one dataset that the systems it joins do not change: a system's legs and the
    // grid files each grid transformation lacks, for the data folders and name style they were read with.
    // Set-ups of many pairs on one dataset share one (a sweep of the dataset), so that each reads WGS 84's
    // hundreds of transformations, and looks for their grid files, once.
    class Memo
    {
    public:
        void Clear() { readings.clear(); }

    private:
        friend class TransformationChoice;
        struct Readings
        {
            std::map<int64_t, GridTransformation> missingGrids;
            std::map<std::tuple<int64_t, bool, bool, bool>, std::map<int64_t, std::vector<Leg>>> legs;
        };
        // By the data folders in order and the dataset's name style.
        std::map<std::pair<std::vector<std::string>, int32_t>, Readings> readings;
    };

    // False when the dataset holds no transformation or concatenated operation between the two systems'
    // geographic systems (or their datums' geocentric ones), either way, that runs without grid files, nor a
    // route of two through a third datum.
    // memo, where given, holds what set-ups before this one read from the same dataset, and must outlive it.
    bool SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target,
               Memo* memo = nullptr);
    // Whether the transformation of the code is one of the dataset's between the two systems, either way,
    // withdrawn ones and those with grid files among them, or any other where the dataset has a concatenated
    // operation between them or one between their datums' geocentric systems, which the transformer does
    // not search: the choice stands in for it.
    bool Replaces(int64_t code) const;
    // Whether the dataset has transformations or EPSG concatenated operations of its own between the two
    // systems, not only routes through a third system; those whose grid files are missing count.
    bool OwnTransformations() const;
    // The names of the dataset's own transformations between the two systems when there are some and none
    // of them meets the areas of use of both systems: PROJ then looks no further than its ballpark.
    const std::vector<std::string>& OwnOutsideTheArea() const { return ownOutside; }
    // Where nothing of the dataset runs between the two: EPSG's transformation between their datums, or the
    // two of a route through a third datum, that holds at one epoch alone (a time-specific Helmert), which
    // neither the transformer nor PROJ runs; empty where there is none.
    const std::string& TimeSpecific() const { return timeSpecific; }
    // Whether PROJ then has that way alone, which it cannot run either, and no ballpark.
    bool TimeSpecificAlone() const { return timeSpecificAlone; }
    // The point, given in the source's units, converted by the candidate whose area of use holds it; refused
    // with the reason where none does. Where PROJ would take one whose grid is missing, the next stands in,
    // else PROJ's ballpark, and notice receives, once for each, the missing grid and what stands in for it.
    // False, with the point as it was, when it cannot be taken to degrees.
    bool Convert(double& x, double& y, double& height, TransformStatus& status, std::string& reason,
                 std::string& notice);
    // Where another route (an installed grid's transformation, of the accuracy given, negative where it
    // states none) converts the point, given in the source's units: notice receives, once for each, a more
    // accurate transformation between the two whose area holds the point and whose grid is missing, which
    // PROJ would take with its grid, and standIn, what converts without it.
    void TellBetterMissing(double x, double y, double height, double accuracy, const std::string& standIn,
                           std::string& notice);
    // Whether a point outside the grid of the candidate that holds it is converted by the best candidate
    // without grid files (and notice says so once) instead of refused.
    void SetGridFallback(bool fallBack) { gridFallback = fallBack; }

private:
    // Where a point is, as the candidates' areas are tested against it: in degrees from Greenwich, and in
    // the grid coordinates of a projected source.
    struct Place
    {
        double longitude = 0.0;
        double latitude = 0.0;
        double x = 0.0;
        double y = 0.0;
    };
    // An area's envelope in the grid coordinates of a projected source.
    struct Envelope
    {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
    };
    struct Candidate
    {
        // 0 for a route through a third system that EPSG does not name.
        int64_t code = 0;
        bool forward = true;
        // A concatenated operation's or a route's steps (negated where a step runs backwards); empty for
        // one transformation.
        std::vector<int64_t> steps;
        std::string name;
        // Negative where the dataset states none.
        double accuracy = -1.0;
        Vek::geo2::AreaBox box;
        // Of the part of the area that lies within the smaller of the two systems' areas, as PROJ ranks by.
        double pseudoArea = 0.0;
        // Transformations in the route, and how many shifts PROJ's pipeline keeps of them: one whose
        // parameters are all 0 PROJ runs as no operation, geocentric translations in a row as one, and of
        // routes otherwise equal it ranks the shorter pipeline first.
        size_t stepCount = 1;
        size_t shiftingSteps = 1;
        // Defined between the datums' geocentric systems.
        bool geocentric = false;
        bool offshore = false;
        // For a projected source, PROJ tests the point against the envelope of the area's edges carried into
        // the source's grid, which holds more than the area does; an area across the antimeridian is two,
        // one each side. Empty for a geographic source and a world-wide area, which PROJ leaves untested.
        std::vector<Envelope> envelopes;
        // The grid files that no data folder holds: the candidate is ranked, never run.
        std::vector<std::string> missing;
        bool told = false;
        bool tried = false;
        // The systems between the steps, and a transformer a step (null for a step through grid files, which
        // its grid conversion runs); empty when they cannot be set up.
        std::vector<std::unique_ptr<WktCrs>> between;
        std::vector<std::unique_ptr<WktTransformer>> legs;
        std::vector<std::unique_ptr<GridConversion>> grids;
        // Of a route's steps, whether the step hands the height it reaches on to the next; empty for one
        // transformation.
        std::vector<bool> carriesHeight;
        // Of the steps (or of the one transformation), whether the height it reaches is the one written: a
        // shift between geocentric systems, which PROJ's pipeline runs without setting the height given
        // aside, as it does around a shift between geographic systems.
        std::vector<bool> keepsHeight;
    };

    // The point, given in the source's units, in degrees of the source's geographic system, and where the
    // candidates' areas are tested against it; false where the source's projection cannot take it there.
    bool PlaceOf(double& x, double& y, double& height, Place& place) const;
    // Whether the candidate's transformers are set up, which is done at its first use.
    bool Ready(Candidate& candidate);
    // The candidate's steps, each set up between the systems it joins; false when one cannot be.
    bool SetUpLegs(Candidate& candidate);
    void AddCandidate(Candidate candidate, int64_t areaCode);
    // Whether the area holds waters alone, which PROJ never lets displace a transformation found before.
    bool Offshore(int64_t areaCode) const;
    // With withMissing, the legs through grid files that are missing here are among them too.
    const std::map<int64_t, std::vector<Leg>>& LegsOf(int64_t code, bool byDatum, bool timeSpecific,
                                                      bool withMissing = false);
    std::map<int64_t, std::vector<Leg>> ReadLegsOf(int64_t code, bool byDatum, bool timeSpecific,
                                                   bool withMissing);
    // The grid files of the transformation of the code that no data folder holds (MissingGridsOf).
    const GridTransformation& MissingGrids(int64_t code);
    // Whether the transformation has grid files and every one is installed under some name.
    bool GridsInstalled(const Vek::geo2::EpsgDatabase::TransformationRow& row);
    // A route of the legs, each run forward or backwards, over the overlap of their areas, into the
    // candidates, or into those passed over where a leg's grid is missing; none where they do not overlap.
    void AddRoute(const std::vector<std::pair<const Leg*, bool>>& route);
    // Where the dataset has no operation between the two systems, the routes through a third system (or,
    // by datum, a third datum) that both have transformations with, as PROJ chains them: each pair of them
    // over the overlap of their areas. Those with a leg whose grid is missing are passed over.
    void AddRoutesThroughThird(int64_t sourceCode, int64_t targetCode, bool byDatum);
    // The most accurate route passed over for a missing grid whose area holds the point, of an accuracy
    // better than the one of the candidate taken; null where there is none.
    Candidate* PassedOver(const Place& place, const Candidate& taken);
    // The way between the two datums that holds at one epoch alone, over an area that meets the systems'.
    std::string FindTimeSpecific(int64_t sourceCode, int64_t targetCode,
                                 const std::vector<Vek::geo2::AreaBox>& systemAreas,
                                 const std::optional<Vek::geo2::AreaBox>& interest);
    // The grid transformations between the two systems, and EPSG's concatenated operations with a grid step,
    // whose grid files are missing.
    void AddMissingGrids(int64_t sourceCode, int64_t targetCode);
    // The index of the candidate PROJ would take for the point, among those that run here unless withMissing,
    // and among those found to run without grid files unless withGrids; -1 when no area holds it.
    int Choose(const Place& place, bool withMissing, bool withGrids = true) const;
    static bool HasGrids(const Candidate& candidate);
    // The candidate's steps from its source's geographic system to its target's; outside is set where a
    // grid does not reach the point, reason where a step that failed says why. The height comes back as given
    // but for what the steps that keep the height they reach moved it by.
    static TransformStatus RunLegs(Candidate& candidate, double& x, double& y, double& height, bool& outside,
                                   std::string& reason);
    bool Holds(const Candidate& candidate, const Place& place) const;
    // The envelope in the source's grid of 21 points along each edge of the box, those that the projection
    // takes there and back (PROJ's has no answer beyond its domain); where none does, it holds nothing.
    Envelope EnvelopeOf(const Vek::geo2::AreaBox& box) const;
    // The area PROJ works in between the two systems (by their codes); none where neither has an area.
    std::optional<Vek::geo2::AreaBox> Interest(int64_t sourceSystem, int64_t targetSystem) const;
    // PROJ's order of the candidates, the same whichever way the conversion runs.
    void Rank(const std::optional<Vek::geo2::AreaBox>& interest);
    // Whether PROJ's ballpark between the two is one it states exact and keeps among its candidates.
    bool KeepsExactBallpark(const std::optional<Vek::geo2::AreaBox>& interest) const;

    Vek::geo2::EpsgDatabase* dataset = nullptr;
    const WktCrs* source = nullptr;
    const WktCrs* target = nullptr;
    const WktCrs* LegSource() const { return sourceGeographic ? sourceGeographic.get() : source; }
    const WktCrs* LegTarget() const { return targetGeographic ? targetGeographic.get() : target; }

    // A projected end's geographic system and the projection between the two; null for a geographic end.
    std::unique_ptr<WktCrs> sourceGeographic;
    std::unique_ptr<WktTransformer> toGeographic;
    std::unique_ptr<WktTransformer> toSource;
    std::unique_ptr<WktCrs> targetGeographic;
    std::unique_ptr<WktTransformer> fromGeographic;
    std::vector<Candidate> candidates;
    // Routes through a third system that PROJ would rank with the others, had their grid files been
    // installed: never run, but where one would have served a point better than the candidate taken, the
    // user is told which file to install.
    std::vector<Candidate> passedOver;
    std::set<int64_t> between;
    std::vector<std::string> ownOutside;
    std::string timeSpecific;
    bool timeSpecificAlone = false;
    // Each way a route is looked for (by system, by datum, at one epoch) meets a system's transformations
    // anew, and each look reads a transformation's whole text from the dataset and searches the data folders
    // for its files: a set-up without a memo of its own keeps its readings here.
    Memo ownMemo;
    Memo::Readings* readings = nullptr;
    // PROJ's ballpark where it is a change of prime meridian alone, which PROJ states exact and so takes at a
    // point before any candidate of a lesser accuracy; null where PROJ has another ballpark or leaves it out.
    std::unique_ptr<BallparkRoute> exactBallpark;
    bool toldBallpark = false;
    // PROJ's ballpark where the grid of the candidate for a point is missing and no other holds it.
    std::unique_ptr<BallparkRoute> gridBallpark;
    bool toldGridBallpark = false;
    bool gridFallback = false;
    bool toldOutside = false;
};
} // namespace Vek::transform
