/*
 * Collects the parameters of a conversion under their projection parameter names. Packed angles
 * are unpacked to degrees; lengths keep their stored unit, whose code is added under
 * kUnitParameterKey.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/items/angles/packed_angles.h"

namespace Vek::geo2
{
namespace
{
constexpr epsg_code kPackedDmsUnit = 9110;
constexpr epsg_code kPackedDmsIntegerUnit = 9121;
// A nudge that keeps a packed value such as 0.3 from unpacking as 0.2999... minutes.
constexpr double kPackedNudge = 5e-16;

bool IsLinearUnit(epsg_code unit)
{
    return unit >= 9001 && unit <= 9099;
}
} // namespace

EpsgDatabase::ProjectionParameterMap EpsgDatabase::GetConversionParameters(epsg_code conversionCode)
{
    ProjectionParameterMap parameters;
    EpsgStatement statement({conversionCode});
    if (!Prepare(statement,
                 "SELECT parameter_code,parameter_value,uom_code FROM epsg_coordoperationparamvalue "
                 "WHERE coord_op_code=?"))
        return parameters;
    // One code stands for all lengths of the conversion; if the rows differ, the last linear unit
    // read is the one recorded.
    epsg_code linearUnit = 0;
    while (statement.Step())
    {
        const epsg_code parameter = statement.Int(0);
        if (parameter == 0)
            continue;
        double x = statement.Real(1);
        const epsg_code unit = statement.Int(2);
        // In the packed form 30.3 means 30 degrees 30 minutes and becomes 30.5. The nudge is
        // proportional to x, so it also works for negative angles.
        if (unit == kPackedDmsUnit)
            x = packed_dms_to_degrees(x + x * kPackedNudge);
        else if (unit == kPackedDmsIntegerUnit)
            x = packed_dms_integer_to_degrees(x + x * kPackedNudge);
        else if (IsLinearUnit(unit))
            linearUnit = unit;
        // Parameters without a projection parameter name are left out of the map.
        if (const std::string name = GetProjectionParameterName(parameter); !name.empty())
            parameters[name] = x;
    }
    if (linearUnit != 0)
        parameters[kUnitParameterKey] = static_cast<double>(linearUnit);
    return parameters;
}
} // namespace Vek::geo2
