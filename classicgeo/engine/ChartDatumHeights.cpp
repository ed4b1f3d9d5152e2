/*
 * Turns heights between ellipsoidal and chart-datum references and keeps the heights of stored
 * positions in step. The scalar and directional variants lead to one array method, which works on
 * a copy of the point: to geographic coordinates in the chart datum, through the geoid and level
 * models, then to the output datum and kind. The record methods either ask that method for a
 * separation or take the separation from a reference record. Models must have been loaded
 * beforehand, since nothing here opens them. The status bits, the last separation and the log
 * latch are members that a reduction changes, so one object carries state from call to call.
 */
#include "classicgeo/engine/ChartDatum.h"
#include "classicgeo/engine/PositionRecords.h"

#include "classicgeo/geoid/GeoidModel.h"
#include "classicgeo/geoid/GeoidModelSelectionChecks.h"
#include "core/log/VLog.h"
#include "platform/unit/Unit.h"

#include <cmath>
#include <cstring>

namespace
{
// Shared by results and by the models' no-value answer, and compared exactly, so no arithmetic may
// be done on a returned separation before it has been tested.
constexpr double kFailure = -999.0;
// The catalogue's unit of a model file written in eastings and northings in metres.
constexpr int kFileUnitMetres = 2;
} // namespace

// The latch covers all reasons together: after one failure is logged, a different reason stays
// silent too, until a reduction gets through to its end.
void CChartDatum::ReportFailure(const char* reason)
{
    if (failureLogged)
        return;
    failureLogged = true;
    VLog::Log(VLog::Error, "No chart-datum height: %s", reason);
}

// Works out n, the ellipsoidal height in the output datum minus the chart-datum height, and
// applies it as the mode says. With a model value of 40, dzG 0.5 and dzOut 0.2, n is 40 - 0.5 +
// 0.2 = 39.7, so a chart height of 10 becomes 49.7 and 49.7 becomes 10 again.
double CChartDatum::ApplyVerticalReference(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                           int radians, int mode)
{
    // These two cases return without a log entry and leave the status bits as they were.
    if (!point || GetShiftState() == 0)
        return kFailure;
    // An id of 0 or less means that no geoid model is selected, and the reduction then goes on
    // with a model value of zero.
    if (models.geoidModelId > 0 && !models.geoidModel)
    {
        ReportFailure("the geoid model is not open");
        return kFailure;
    }
    // A model of the selection that did not load has been dropped from it; without it the chart-datum
    // surface is unknown.
    if (modelStatus & (kGeoidFileMissing | kLevelFileMissing))
    {
        ReportFailure(modelStatus & kGeoidFileMissing ? "the geoid model did not load"
                                                      : "the level model did not load");
        return kFailure;
    }
    // A NaN never compares equal to kFailure, so a NaN separation would pass the later checks as a
    // success. The height must be finite even when only the separation is wanted.
    if (!(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])))
    {
        ReportFailure("a coordinate is not a number");
        return kFailure;
    }
    const int in = ResolveSystem(fromDatum), out = ResolveSystem(toDatum);
    const int c = models.chartDatum, g = models.geoidDatum, l = models.levelDatum;
    // Only the no-value bits belong to a single point and are cleared here; the file-missing bits
    // tested above stay set from loading.
    modelStatus &= ~(kGeoidNoValue | kLevelNoValue);

    // All steps change this copy, so every failure return below leaves the caller's point
    // untouched.
    double p[3] = {point[0], point[1], point[2]};
    double n = 0.0, dzIn = 0.0, dzG = 0.0;
    // A conversion the engine refuses leaves its point as it was: a grid position would then pass for
    // radians of latitude and longitude.
    const auto convert =
        [this](double* v, int fromKind, int toKind, int from, int to, double* change = nullptr)
    {
        double dz = 0.0;
        // Equal kind and datum count as done without asking the engine, with a height change of
        // zero.
        const bool done =
            (fromKind == toKind && from == to) || TryTransform(v, fromKind, toKind, from, to, true, dz);
        if (change)
            *change = dz;
        return done;
    };
    if (inKind == kGeographic && !radians)
        ToRadians(p);
    // The change of kind comes first and the datum change second, so that dzIn holds the height
    // change of the datum step alone.
    if (!convert(p, inKind, kGeographic, in, in) || !convert(p, kGeographic, kGeographic, in, c, &dzIn))
    {
        ReportFailure("the position has no geographic position in the chart datum");
        return kFailure;
    }

    // Each model is asked in its own datum, in grid coordinates when it takes them, at height 0.
    const auto query = [&](CGeoidModel* model, int datum, bool gridCoords, uint32_t noValue, double* change)
    {
        double q[3] = {p[0], p[1], p[2]};
        // The conversion runs before the test for a model because the geoid datum's height change
        // is needed even when no model is open. A refused conversion counts as a missing value
        // only if there is a model to ask.
        const bool there = convert(q, kGeographic, gridCoords ? kGrid : kGeographic, c, datum, change);
        if (!model)
            return;
        if (!there)
        {
            modelStatus |= noValue;
            return;
        }
        // The working point is in radians, while a model without grid coordinates is asked in
        // degrees.
        if (!gridCoords)
            ToDegrees(q);
        // The survey's grid coordinates are in the survey unit; a model whose entry says it is written in
        // eastings and northings in metres is asked in metres, a grid, TIN or line model alike (the
        // built-in local TIN models say metres too).
        else if (model->Info.FileUnit == kFileUnitMetres)
            for (int i = 0; i < 2; ++i)
                q[i] = UnitsToMeters(q[i]);
        const double value = model->GetGeoidHeight(q[0], q[1], 0.0);
        if (value == kFailure)
            modelStatus |= noValue;
        else
            n += value;
    };
    query(models.geoidModel, g, models.geoidGridCoords != 0, kGeoidNoValue, &dzG);
    // The level value adds to the geoid value in n, for example 40 and -0.5 give 39.5. Its datum's
    // height change is not collected, so only dzG corrects the sum.
    if (!(modelStatus & kGeoidNoValue) && models.levelModel)
        query(models.levelModel, l, models.levelGridCoords != 0, kLevelNoValue, nullptr);
    // A model without a value at the point leaves the chart-datum surface unknown there.
    if (modelStatus & (kGeoidNoValue | kLevelNoValue))
    {
        ReportFailure(modelStatus & kGeoidNoValue ? "the geoid model has no value at the position"
                                                  : "the level model has no value at the position");
        return kFailure;
    }
    // The first dzG was taken at the height in p, which is a chart height when reducing from the
    // chart datum. If the change is large, it is taken again at an ellipsoidal height: with p[2] -
    // dzIn = 10, n = 40 and dzG = 2 that height is 48. In kToChartDatum p[2] is already
    // ellipsoidal.
    if (std::fabs(dzG) > 1.0)
    {
        double t[3] = {p[0], p[1], mode == kToChartDatum ? p[2] : n + p[2] - dzIn - dzG};
        dzG =
            CDatumTrafo::Transform(t, kGeographic, models.geoidGridCoords ? kGrid : kGeographic, c, g, true);
    }
    // The models give the separation against the ellipsoid of the geoid datum; taking off the
    // height change from c to g refers it to the chart datum's ellipsoid.
    n -= dzG;

    // A chart height does not depend on an ellipsoid, so the change that the datum step added to
    // it is taken out before n makes it ellipsoidal. This must precede the conversion to the
    // output datum, which expects an ellipsoidal height.
    if (mode == kFromChartDatum)
        p[2] = p[2] - dzIn + n;
    double dzOut = 0.0;
    if (!convert(p, kGeographic, kGeographic, c, out, &dzOut))
    {
        ReportFailure("the position has no geographic position in the output datum");
        return kFailure;
    }
    // From here n refers to the output datum's ellipsoid, which is why kToChartDatum subtracts it
    // only after this step.
    n += dzOut;
    if (mode == kToChartDatum)
        p[2] -= n;
    if (!convert(p, kGeographic, outKind, out, out))
    {
        ReportFailure("the position has no grid position in the output datum");
        return kFailure;
    }
    if (outKind == kGeographic && !radians)
        ToDegrees(p);

    // The point is written in kSeparationOnly too, converted to the output datum and kind but
    // without a reduced height; a caller that wants to keep its point passes a copy.
    std::memcpy(point, p, sizeof p);
    failureLogged = false;
    separation = n;
    return n;
}

// Adapter for separate coordinates. A null z is taken as height 0 and the resulting height is
// dropped. Unlike the array form, it leaves the coordinates alone in kSeparationOnly.
double CChartDatum::ReduceValues(double* x, double* y, double* z, int inKind, int outKind, int fromDatum,
                                 int toDatum, int radians, int mode)
{
    if (!x || !y)
        return kFailure;
    double point[3] = {*x, *y, z ? *z : 0.0};
    const double n = ApplyVerticalReference(point, inKind, outKind, fromDatum, toDatum, radians, mode);
    if (n == kFailure || mode == kSeparationOnly)
        return n;
    *x = point[0];
    *y = point[1];
    if (z)
        *z = point[2];
    return n;
}

double CChartDatum::ApplyVerticalReference(double* x, double* y, double* z, int inKind, int outKind,
                                           int fromDatum, int toDatum, int radians, int mode)
{
    return ReduceValues(x, y, z, inKind, outKind, fromDatum, toDatum, radians, mode);
}

double CChartDatum::Transform(double* point, int inKind, int outKind, int fromDatum, int toDatum, int radians)
{
    return ApplyVerticalReference(point, inKind, outKind, fromDatum, toDatum, radians, kFromChartDatum);
}

double CChartDatum::Transform(double* x, double* y, double* z, int inKind, int outKind, int fromDatum,
                              int toDatum, int radians)
{
    return ReduceValues(x, y, z, inKind, outKind, fromDatum, toDatum, radians, kFromChartDatum);
}

double CChartDatum::TransformToChartDatum(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                          int radians)
{
    return ApplyVerticalReference(point, inKind, outKind, fromDatum, toDatum, radians, kToChartDatum);
}

double CChartDatum::TransformToChartDatum(double* x, double* y, double* z, int inKind, int outKind,
                                          int fromDatum, int toDatum, int radians)
{
    return ReduceValues(x, y, z, inKind, outKind, fromDatum, toDatum, radians, kToChartDatum);
}

// Goes straight to the base class, so the models, the stored separation and the log latch play no
// part, and the result is that of the base class instead of a separation.
double CChartDatum::TransformEllipsoidal(double* point, int inKind, int outKind, int fromDatum, int toDatum,
                                         int radians)
{
    return CDatumTrafo::Transform(point, inKind, outKind, fromDatum, toDatum, radians != 0);
}

double CChartDatum::TransformEllipsoidal(double* x, double* y, double* z, int inKind, int outKind,
                                         int fromDatum, int toDatum, int radians)
{
    return CDatumTrafo::Transform3(x, y, z, inKind, outKind, fromDatum, toDatum, radians != 0);
}

bool HasRecordPosition(const sPositionResult* record)
{
    return record && record->positionFlag != 0 &&
           (record->latitude != 0.0 || record->longitude != 0.0 || record->easting != 0.0 ||
            record->northing != 0.0);
}

namespace
{
// The record's grid heights follow the reference's separation; the distance between them is kept as the
// reference has it.
double FollowSeparation(sPositionResult* record, const sPositionResult* reference, bool write)
{
    // With a reference of ellipsoidal 50, chart 10 and copy 9, the separation is 40; a record at
    // ellipsoidal 52 gets chart height 12 and copy 11.
    const double separation = reference->ellipsoidalHeight - reference->chartHeight;
    if (write)
    {
        record->chartHeight = record->ellipsoidalHeight - separation;
        record->gridHeightCopy = record->chartHeight - (reference->chartHeight - reference->gridHeightCopy);
    }
    return separation;
}
} // namespace

double CopyChartHeight(sPositionResult* record, const sPositionResult* reference, int mode)
{
    if (!record || !reference)
        return kFailure;
    return FollowSeparation(record, reference, mode == CChartDatum::kToChartDatum);
}

// The node's own datum serves as input and output, and a negative one is refused. The separation
// is added to the sum of the two stored height values, and the node is written only in
// kToChartDatum.
double CChartDatum::ComputeChartHeight(sFixedNodeDef* node, int mode)
{
    if (!node || node->datum < 0)
        return kFailure;
    double point[3] = {};
    FixedNodeToPoint(point, node, -1, true);
    const double n =
        ApplyVerticalReference(point, node->kind, kGeographic, node->datum, node->datum, 1, kSeparationOnly);
    if (n == kFailure)
        return kFailure;
    if (mode == kToChartDatum)
        node->height = node->heightValue2 + node->heightValue1 + n;
    return n;
}

double CChartDatum::ComputeChartHeight(sPositionResult* record, int mode)
{
    if (!record)
        return kFailure;
    double point[3];
    ResultToPoint(point, record, kGeographic, true);
    const double n = ApplyVerticalReference(point, kGeographic, kGeographic, 0, 0, 1, kSeparationOnly);
    if (n == kFailure)
        return kFailure;
    if (mode == kToChartDatum)
    {
        // The gap must be read before chartHeight is overwritten, or the copy would lose its
        // distance: from 10 and 9 to a new chart height of 12, the copy becomes 11.
        const double gap = record->chartHeight - record->gridHeightCopy;
        record->chartHeight = record->ellipsoidalHeight - n;
        record->gridHeightCopy = record->chartHeight - gap;
    }
    return n;
}

// The geographic position has to be refreshed first, because ComputeChartHeight starts from it and
// would otherwise use the separation of an old place.
double CChartDatum::UpdateChartHeight(sPositionResult* record)
{
    if (!HasRecordPosition(record))
        return kFailure;
    GridToGeographicResult(record, nullptr, 0);
    UpdateResultWgs84(record, kGeographic, 0);
    return ComputeChartHeight(record, kToChartDatum);
}

// No model is asked here: the separation comes from the reference, so this also works with no
// model open. Only the reference must hold a position; the record need only be non-null.
double CChartDatum::UpdateChartHeightFrom(sPositionResult* record, const sPositionResult* reference)
{
    if (!HasRecordPosition(reference) || !record)
        return kFailure;
    GridToGeographicResult(record, reference, 0);
    UpdateResultWgs84(record, kGeographic, 0);
    return FollowSeparation(record, reference, true);
}

// Level 2 is searched through all systems before level 1, from the highest index down: a level 2
// match at index 0 wins over a level 1 match at index 2. No systems gives -999, no match gives -1.
int CChartDatum::FindWgs84DatumIndex() const
{
    const int n = GetShiftState();
    if (n == 0)
        return -999;
    for (int level : {2, 1})
        for (int index = n - 1; index >= 0; --index)
            if (IsWgs84System(index, level))
                return index;
    return -1;
}

// Searches upwards, so the lowest matching index wins, and gives -999 both without systems and
// without a match.
int CChartDatum::FindGrs80DatumIndex() const
{
    const int n = GetShiftState();
    if (n == 0)
        return -999;
    for (int index = 0; index < n; ++index)
        if (IsGrs80System(index, 2))
            return index;
    return -999;
}

// The GRS 80 test comes first and decides if both flags hold. Index 0 stands for no model or
// neither flag, while a failed search passes its negative value on.
int CChartDatum::GetGeoidModelDatumIndex() const
{
    if (!models.geoidModel)
        return 0;
    if (models.geoidModel->HasGrs80Datum())
        return FindGrs80DatumIndex();
    if (models.geoidModel->HasSatelliteDatum())
        return FindWgs84DatumIndex();
    return 0;
}

int CChartDatum::GetModelDatumIndex(int selector) const
{
    switch (selector)
    {
    case 0:
        return 0;
    case -2:
        return 1;
    case -3:
        return FindGrs80DatumIndex();
    default:
        return -999;
    }
}

// Replaces only -3 by an index; 0 and -2 are accepted as they stand. When the search for -3 fails,
// the selector has already been overwritten with the negative result, whereas other refused values
// stay unchanged.
bool CChartDatum::ResolveModelDatumSelector(int& selector) const
{
    if (selector == 0 || selector == -2)
        return true;
    if (selector != -3)
        return false;
    selector = FindGrs80DatumIndex();
    return selector >= 0;
}
