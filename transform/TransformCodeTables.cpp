/*
 * Turns EPSG codes into the transformation and geoid model that lead a system to WGS 84, and
 * supplies small conversions for the transform classes. The lookups keep no state: a result
 * depends on the arguments and, for a few codes, on area overlaps or a search in the dataset. Both
 * default lookups first require a WGS 84 equivalent geographic code and then switch on the plain
 * source or vertical code, with 0 meaning no default. A null dataset is allowed; it only removes
 * the choices that depend on area.
 */
#include "transform/TransformCodeTables.h"

#include "transform/TransformNames.h"

#include "geo2/operations/transformations/transformation_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int64_t kUserArea = Vek::geo2::EpsgDatabase::kUserDefinedAreaCode;
// Compared with a strict greater-than, so an overlap of exactly 0.75 does not count as covering
// the area.
constexpr double kMostOfTheArea = 0.75;

// The lower half of a code whose upper half is 0; -1 otherwise.
int64_t PlainCode(int64_t code)
{
    // No table lists -1, so a code with anything in its upper half matches nothing: 4326 stays
    // 4326, while (1 << 32) + 4326 becomes -1. Negative codes end as -1 too.
    return (code >> 32) == 0 ? code : -1;
}

double Overlap(Vek::geo2::EpsgDatabase* epsg, int64_t a, int64_t b)
{
    // Without a dataset the overlap is 0, which never passes the threshold, so callers fall
    // through to their defaults.
    return epsg ? epsg->AreaOverlapFraction(a, b) : 0.0;
}

// NAD27: the transformation of the first listed area that covers most of the area worked in.
int64_t Nad27Transformation(Vek::geo2::EpsgDatabase* epsg, int64_t areaCode)
{
    // Answered before the loop, so this area costs no dataset query.
    if (areaCode == 1349)
        return 1241;
    // Order matters, because the first area past the threshold wins even if a later one overlaps
    // more.
    constexpr std::array<std::pair<int64_t, int64_t>, 6> byArea = {
        {{2374, 1241}, {2373, 1243}, {1332, 1455}, {1333, 1456}, {1331, 1457}, {1061, 1313}}};
    for (const auto& [area, transformation] : byArea)
        if (Overlap(epsg, areaCode, area) > kMostOfTheArea)
            return transformation;
    return 1241;
}
} // namespace

bool IsWgs84EquivalentCode(int64_t code)
{
    static constexpr std::array<int64_t, 10> fixed = {4326, 4269, 4258, 6318, 4759,
                                                      6783, 6322, 6325, 4140, 4617};
    // The array size must equal the number of entries. A larger size would be filled up with
    // zeros, and code 0 would then count as WGS 84. Codes that also stand in the first list, such
    // as 4258, do no harm.
    static constexpr std::array<int64_t, 72> table = {
        4130, 4176, 4764, 4172, 4190, 4694, 5340, 4667, 4283, 4762, 5264, 5354, 5246, 4617, 4558,
        4640, 5489, 6135, 5360, 4686, 4046, 5365, 4761, 5393, 4180, 4258, 5593, 4173, 4151, 4171,
        4624, 4747, 4659, 5324, 4755, 3889, 4670, 6706, 4758, 4612, 4737, 4166, 4674, 4661, 4669,
        4702, 4470, 4483, 6365, 4023, 4749, 4167, 4269, 5371, 5546, 5373, 4763, 5013, 4627, 4075,
        4765, 4148, 4170, 4081, 4463, 4619, 3824, 5252, 5381, 4189, 4055, 4163};
    const int64_t plain = PlainCode(code);
    return std::ranges::find(fixed, plain) != fixed.end() || std::ranges::find(table, plain) != table.end();
}

int64_t DefaultTransformationCode(Vek::geo2::EpsgDatabase* epsg, int64_t sourceCode, int64_t targetCode,
                                  int64_t areaCode, int64_t& secondCode)
{
    // Cleared before any return, so a result of 0 cannot leave a second code from an earlier call.
    secondCode = 0;
    if (!IsWgs84EquivalentCode(targetCode))
        return 0;
    switch (PlainCode(sourceCode))
    {
    case 4267:
        secondCode = 1188;
        return Nad27Transformation(epsg, areaCode);
    case 4139:
        secondCode = 1188;
        return 1461;
    case 4135:
        secondCode = 1188;
        return 1454;
    case 4152:
    {
        if (!epsg)
            return 0;
        std::string version;
        // The one source code here whose transformation comes from a dataset search over the area
        // instead of a constant.
        const int64_t found =
            epsg->FindTransformationWithOverlap(4269, 4152, areaCode, 1, version, kMostOfTheArea);
        // The second step is given only with a first one; otherwise both codes stay 0.
        if (found != 0)
            secondCode = 1188;
        return found;
    }
    case 4202:
        secondCode = 1150;
        return 1803;
    case 4203:
        secondCode = 1150;
        return 1804;
    case 4277:
        secondCode = 1149;
        return 7709;
    default:
        return 0;
    }
}

int64_t DefaultGeoidModelId(Vek::geo2::EpsgDatabase* epsg, int64_t verticalCode, int64_t geographicCode,
                            int64_t areaCode)
{
    if (!IsWgs84EquivalentCode(geographicCode))
        return 0;
    switch (PlainCode(verticalCode))
    {
    case 3855:
        return 15;
    case 5773:
        return 4;
    case 5798:
        return 14;
    case 5709:
        return 2;
    case 5783:
        return 9;
    case 5701:
        // This model is given only when area 2792 covers more than 0.75 of the area worked in;
        // without a dataset the result is 0.
        return Overlap(epsg, areaCode, 2792) > kMostOfTheArea ? 30 : 0;
    case 5613:
        return 28;
    case 5718:
        return 27;
    case 5799:
        return 26;
    case 5711:
        return 12;
    case 5713:
        return 84;
    case 6647:
        return 87;
    case 5730:
        return 5;
    case 5621:
        return 18;
    case 5720:
        return 61;
    case 5721:
        return 62;
    // Four vertical codes share one model.
    case 5703:
    case 6358:
    case 6357:
    case 6360:
        return 92;
    default:
        return 0;
    }
}

bool IsNad83HarnCode(int64_t code)
{
    return code == 4152;
}

bool IsBritishGridCode(int64_t code)
{
    return code == 27700 || code == 7405;
}

// Keeps the low eight bits and derives the flags above them anew; higher bits of the mask are
// dropped. For example 0x112 keeps 0x12 and gains 0x100, giving 0x112 again, while 0x24 gives
// 0x1024, since 0x1000 is added once even when both of its bits are set.
uint32_t PositionKindToType(uint32_t mask)
{
    uint32_t type = mask & 0xFF;
    if (mask & 0x2)
        type += 0x100;
    if (mask & (0x4 | 0x20))
        type += 0x1000;
    return type;
}

std::string Wgs84DatumName(const Vek::geo2::coordinate_manager* manager)
{
    if (!manager)
        return {};
    if (manager->geodetic_datum_index(wgs84_datum_name) != -1)
        return wgs84_datum_name;
    if (manager->geodetic_datum_index(wgs84_fallback_datum_name) != -1)
        return wgs84_fallback_datum_name;
    return manager->reference_datum_name();
}

void RemoveAuthorities(Vek::geo2::wkt::wkt_object& tree)
{
    tree.remove_all("AUTHORITY");
}

double NormalisedLongitude(double longitude)
{
    // The remainder rounds ties to the even multiple, so 190 gives -170 and 180 stays 180, but 540
    // gives -180. The next line turns that last case into 180, so a positive longitude never ends
    // at -180.
    const double wrapped = std::remainder(longitude, 360.0);
    return wrapped == -180.0 && longitude > 0.0 ? 180.0 : wrapped;
}

bool HelmertToWgs84Parameters(const Vek::geo2::transformation& transformation, double (&parameters)[7])
{
    const auto* matrix = dynamic_cast<const Vek::geo2::transformation_matrix*>(&transformation);
    // On false the caller's array is left untouched.
    if (!matrix || matrix->transformation_kind() != Vek::geo2::transformation_kind_code::helmert)
        return false;
    // Each ratio converts from the matrix's own unit to the one TOWGS84 uses, so values already in
    // that unit are multiplied by 1.
    const double metres = matrix->length_unit.factor / Vek::geo2::unit_of_measure_meter().factor;
    const double arcSeconds = matrix->angle_unit.factor / Vek::geo2::unit_of_measure_arcsecond().factor;
    const double partsPerMillion =
        matrix->scale_unit.factor / Vek::geo2::unit_of_measure_part_per_million().factor;
    // The matrix keeps its rotations in its own convention; TOWGS84 reads them as position vector ones.
    const double sense = matrix->convention == Vek::geo2::rotation_convention::position_vector ? 1.0 : -1.0;
    // Fills slots 0 to 2 with translations and 3 to 5 with rotations; slot 6 takes the scale.
    // Outside the position-vector convention a rotation of 0.5 arc-seconds is written as -0.5.
    for (size_t k = 0; k < 3; ++k)
    {
        parameters[k] = matrix->translation[k] * metres;
        parameters[k + 3] = sense * matrix->rotation[k] * arcSeconds;
    }
    parameters[6] = matrix->scale_difference * partsPerMillion;
    return true;
}
