// The dataset's transformations without grid files between two systems, chosen point by point as PROJ's
// cs2cs chooses among the same candidates.
#pragma once

#include "epsg/AreaBox.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vek::tools
{
class TransformationChoice
{
public:
    // False when the dataset holds no transformation between the two systems' geographic systems, either
    // way, that runs without grid files.
    bool SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target);
    // Whether the transformation of the code is one of the dataset's between the two systems, either way,
    // withdrawn ones and those with grid files among them: the choice stands in for it.
    bool Replaces(int64_t code) const;
    // The transformer for the point, given in the source's units; null when none can run it.
    WktTransformer* For(double x, double y, double height);

private:
    struct Candidate
    {
        int64_t code = 0;
        bool forward = true;
        std::string name;
        // Negative where the dataset states none.
        double accuracy = -1.0;
        Vek::geo2::AreaBox box;
        double pseudoArea = 0.0;
        bool offshore = false;
        bool tried = false;
        std::unique_ptr<WktTransformer> transformer;
    };

    // The candidate's transformer, set up at its first use; null when it cannot be.
    WktTransformer* TransformerOf(Candidate& candidate);
    // The index of the candidate PROJ would take for the point; -1 when no area holds it.
    int Choose(double longitude, double latitude) const;

    Vek::geo2::EpsgDatabase* dataset = nullptr;
    const WktCrs* source = nullptr;
    const WktCrs* target = nullptr;
    std::unique_ptr<WktCrs> sourceGeographic;
    std::unique_ptr<WktTransformer> toGeographic;
    std::vector<Candidate> candidates;
    std::set<int64_t> between;
};
} // namespace Vek::tools
