// The reference position that the computation definitions share.
#include "core/survey/SurveyUnits.h"
#include "database/computations/AdjDefList.h"

#include <cmath>

namespace
{
// The first definition with a non-zero first or second coordinate, else the last one (null for an empty
// list); present bytes of 0 are defaulted on the way.
CAdjustDef* ReferenceSource(const CAdjDefList& list, bool lastWhenNone)
{
    CAdjustDef* last = nullptr;
    for (POSITION at = list.GetHeadPosition(); at;)
    {
        last = static_cast<CAdjustDef*>(const_cast<CAdjDefList&>(list).GetNext(at));
        Vek::database::DefaultReferencePresent(last->def);
        if (last->def.reference[0] != 0 || last->def.reference[1] != 0)
            return last;
    }
    return lastWhenNone ? last : nullptr;
}
} // namespace

void CAdjDefList::GetReferencePosition(double (&coordinates)[3], int& datum, int& form, int& unit) const
{
    const CAdjustDef* source = ReferenceSource(*this, true);
    if (!source)
        return;
    for (int i = 0; i < 3; ++i)
        coordinates[i] = source->def.reference[i];
    datum = source->def.referenceDatum;
    form = source->def.referenceForm;
    unit = source->def.referenceUnit;
}

void CAdjDefList::GetReferenceLatLon(double& latitude, double& longitude, bool radians) const
{
    latitude = longitude = 0;
    const CAdjustDef* source = ReferenceSource(*this, false);
    if (!source)
        return;
    const double* p = source->def.reference;
    if (source->def.referenceForm == 0)
    {
        latitude = p[0];
        longitude = p[1];
        if (radians)
            DegreesToRadiansPair(latitude, longitude);
    }
    else if (source->def.referenceForm == 2)
    {
        latitude = std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]) * 0.99330562000986);
        longitude = std::atan2(p[1], p[0]);
        if (!radians)
            RadiansToDegreesPair(latitude, longitude);
    }
}

void CAdjDefList::SetReferencePosition(const double (&coordinates)[3], int datum, int form, int unit)
{
    for (POSITION at = GetHeadPosition(); at;)
    {
        sAdjustDef& r = static_cast<CAdjustDef*>(GetNext(at))->def;
        for (int i = 0; i < 3; ++i)
            r.reference[i] = coordinates[i];
        r.referenceDatum = datum;
        r.referenceForm = static_cast<uint8_t>(form);
        r.referenceUnit = static_cast<uint8_t>(unit);
        r.referencePresent = 1;
    }
}

void CAdjDefList::CopyReferencePosition(const CAdjustDef* source)
{
    if (!source)
        source = ReferenceSource(*this, false);
    if (!source)
    {
        const double zeros[3] = {0, 0, 0};
        SetReferencePosition(zeros, -1, 2, 25);
        return;
    }
    const sAdjustDef r = source->def;
    const double coordinates[3] = {r.reference[0], r.reference[1], r.reference[2]};
    SetReferencePosition(coordinates, r.referenceDatum, r.referenceForm, r.referenceUnit);
}
