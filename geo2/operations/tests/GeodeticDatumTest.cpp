// Geodetic datums and their operations: the datum item, comparison modes and predefined datums; the
// geodetic datum operation with its meridian; a conversion chain that links in its missing datum step and
// a geographic to geocentric to geographic walk between two datums; fixed shifts and engineering datums.
#include "OffsetOperation.h"
#include "TableOwner.h"
#include "geo2/operations/affine/affine.h"
#include "geo2/operations/datums/engineering_datum_operation.h"
#include "geo2/operations/datums/fixed_shift_operation.h"
#include "geo2/operations/datums/geodetic_datum.h"
#include "geo2/operations/datums/geodetic_datum_operation.h"
#include "geo2/operations/sequences/conversion_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Vek::geo2;
using fixtures::offset_operation;

TEST(GeodeticDatum, DefaultsAndNames)
{
    // Construction alone gives a datum no operation; the tests below obtain one through
    // rebuild_operation. The empty name does not mean an empty datum, since the ellipsoid,
    // meridian and unit are already filled in.
    const geodetic_datum plain;
    EXPECT_TRUE(plain.name.empty());
    EXPECT_TRUE(plain.identity.name.empty());
    EXPECT_EQ(plain.ellipsoid.name, "WGS 84");
    EXPECT_EQ(plain.prime_meridian.name, "Greenwich");
    EXPECT_EQ(plain.unit.name, "degree");
    EXPECT_EQ(plain.operation_type(), 1);
    EXPECT_EQ(plain.owned_operation(), nullptr);

    // With no name argument, the ellipsoid's name serves for both the datum and its identity.
    const geodetic_datum bessel(datum_ellipsoid_bessel_1841(), datum_meridian_greenwich());
    EXPECT_EQ(bessel.name, "Bessel 1841");
    EXPECT_EQ(bessel.identity.name, "Bessel 1841");

    // A predefined datum has two authority codes at two levels: 4326 on the datum itself and 6326
    // on its identity, each beside a name of its own. Code that looks a datum up by number has to
    // read the right level.
    const geodetic_datum wgs84 = geodetic_datum_wgs_84();
    EXPECT_EQ(wgs84.name, "WGS 84");
    EXPECT_EQ(wgs84.authority.code, 4326);
    EXPECT_EQ(wgs84.identity.name, "World Geodetic System 1984");
    EXPECT_EQ(wgs84.identity.authority.name, "EPSG");
    EXPECT_EQ(wgs84.identity.authority.code, 6326);
    EXPECT_EQ(geodetic_datum_grs_1980().identity.authority.code, 6019);

    // A code text that does not start with a digit leaves -1 as the code, but the authority's name
    // is stored all the same, so a name alone does not prove a usable code.
    datum_item item("x");
    item.set_authority("EPSG", "x6326");
    EXPECT_EQ(item.identity.authority.code, -1);
    EXPECT_EQ(item.identity.authority.name, "EPSG");
}

TEST(GeodeticDatum, ComparisonModes)
{
    // is_equal allows no difference here, while matches takes a tolerance: 0.1 mm is 0.0001 m, a
    // tenth of the 0.001 passed, so the same pair is unequal and yet matches in mode 2.
    const geodetic_datum wgs84 = geodetic_datum_wgs_84();
    const geodetic_datum grs80 = geodetic_datum_grs_1980();
    EXPECT_FALSE(wgs84.is_equal(grs80)) << "the semi-minor axes differ by 0.1 mm";
    EXPECT_TRUE(wgs84.matches(std::string(), grs80, 2, 0.001));

    // Only the datum's own name changes in these steps, so they show which field each check reads:
    // is_wgs84 still succeeds after the renaming, while is_itrf turns from false to true with the
    // name. Both itrf2014 and ITRF2008 are accepted, so letter case does not matter.
    geodetic_datum renamed = wgs84;
    renamed.name = "Local";
    EXPECT_TRUE(renamed.is_wgs84(1, 0.001)) << "the words are looked for in the ellipsoid's name";
    EXPECT_FALSE(renamed.is_itrf(1, 0.001));
    renamed.name = "itrf2014";
    EXPECT_TRUE(renamed.is_itrf(1, 0.001));
    EXPECT_TRUE(
        geodetic_datum("ITRF2008", datum_ellipsoid_grs_1980(), datum_meridian_greenwich()).is_itrf(3, 1e-4));

    // The datum is compared with itself, so name, ellipsoid and meridian agree in both calls and
    // the mode alone makes the difference.
    const geodetic_datum paris("NTF", datum_ellipsoid_clarke_1880_ign(), datum_meridian_paris());
    EXPECT_TRUE(paris.matches(std::string("NTF"), paris, 3, 0.001));
    EXPECT_FALSE(paris.matches(std::string("NTF"), paris, 4, 0.001))
        << "off Greenwich never matches in mode 4";
}

TEST(GeodeticDatum, CopyOwnsNoOperationAssignmentClonesIt)
{
    // rebuild_operation creates the operation and returns it; from here on wgs84 owns one, which
    // the copy and the assignment below treat differently.
    geodetic_datum wgs84 = geodetic_datum_wgs_84();
    ASSERT_NE(wgs84.rebuild_operation(), nullptr);
    // Copy construction takes the names but leaves the operation behind. Code that needs an
    // operation on the copy has to rebuild it there.
    const geodetic_datum copy(wgs84);
    EXPECT_EQ(copy.owned_operation(), nullptr);
    EXPECT_EQ(copy.name, "WGS 84");
    geodetic_datum assigned;
    assigned = wgs84;
    // Null is ruled out first, because the inequality on the next line would also hold for a null
    // pointer and would then prove no clone.
    ASSERT_NE(assigned.owned_operation(), nullptr);
    EXPECT_NE(assigned.owned_operation(), wgs84.owned_operation());
    EXPECT_EQ(assigned.identity.authority.code, 6326);
}

TEST(GeodeticDatumOperation, MeridianRotation)
{
    const geodetic_datum greenwich = geodetic_datum_wgs_84();
    // The Greenwich meridian adds no rotation, so the operation has to give exactly the bare
    // ellipsoid conversion.
    geodetic_datum_operation plain(greenwich);
    const point3 p{0.1, 0.8, 250.0};
    EXPECT_EQ(plain.forward(position_item("WGS 84", 0x112, p)).coordinate,
              geographic_to_geocentric(greenwich.ellipsoid).apply(p));

    const geodetic_datum paris("NTF (Paris)", datum_ellipsoid_clarke_1880_ign(), datum_meridian_paris());
    geodetic_datum_operation rotated(paris);
    // Longitudes on this datum count from Paris, the geocentric axes from Greenwich. The operation
    // therefore adds m to the longitude before converting, 0.1 becoming 0.1 + m; latitude and
    // height stay as they are.
    const double m = paris.prime_meridian.longitude;
    const point3 xyz = rotated.forward(position_item("NTF (Paris)", 0x112, p)).coordinate;
    EXPECT_EQ(xyz, geographic_to_geocentric(paris.ellipsoid).apply({p[0] + m, p[1], p[2]}));
    // Clearing the stored positions makes the reverse a computation of its own, not an answer from
    // what forward left behind.
    rotated.clear_positions();
    const point3 back = rotated.reverse(position_item("NTF (Paris)", 0x1011, xyz)).coordinate;
    // On a radius of about 6.4e6 m, 1e-12 radians is some 6 micrometres; the height is allowed 0.1
    // mm.
    EXPECT_NEAR(back[0], p[0], 1e-12);
    EXPECT_NEAR(back[1], p[1], 1e-12);
    EXPECT_NEAR(back[2], p[2], 1e-4);
    EXPECT_EQ(rotated.name(), "NTF (Paris)");
}

// The chain of datum 0 lacks the step between its geocentric shift and its projection: linking inserts the
// geodetic datum operation; then a point walks geographic on WGS 84 to geocentric, through a geocentric
// step into Bessel 1841, and back to geographic.
TEST(GeodeticDatumOperation, ChainInsertsTheDatumStepAndWalksBetweenDatums)
{
    geodetic_datum wgs84 = geodetic_datum_wgs_84();
    geodetic_datum bessel(datum_ellipsoid_bessel_1841(), datum_meridian_greenwich());
    const std::shared_ptr<operation> datum_a = wgs84.rebuild_operation();
    const std::shared_ptr<operation> datum_b = bessel.rebuild_operation();
    // The index is what ties an operation to its datum: 0 for WGS 84 and 1 for Bessel 1841. The
    // table, the geocentric step and the transformation below all use these numbers.
    datum_a->set_index(0);
    datum_b->set_index(1);

    // This shift ends in 0x1011 and the projection starts from 0x112, so the two cannot be joined
    // directly. Their offsets are zero because only the linking matters for them.
    auto shift_a = std::make_shared<offset_operation>(0x1011, 0x1011, "WGS 84", "WGS 84", point3{0, 0, 0},
                                                      operation_kind::transformation_matrix);
    shift_a->set_index(0);
    auto projection = std::make_shared<offset_operation>(0x112, 0x1014, "WGS 84", "WGS 84", point3{0, 0, 0},
                                                         operation_kind::map_projection);
    projection->set_index(0);
    conversion_table conversions;
    conversions.add_operation(0, shift_a);
    conversions.add_operation(0, projection);
    // The datum step is added after the other two, so its place between them comes from the
    // linking in prepare_all and not from the order of adding.
    conversions.add_operation(0, datum_a);
    EXPECT_TRUE(conversions.prepare_all());
    const operation_list& chain = conversions.entry(0)->list();
    // Three operations went in and the linked list has four entries. The size is asserted before
    // the list is indexed.
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1], datum_a) << "inserted between the shift and the projection";

    auto helmert =
        std::make_shared<offset_operation>(0x1011, 0x1011, "WGS 84", "Bessel 1841", point3{-582, -105, -414},
                                           operation_kind::transformation_matrix);
    // The step leads from datum 0 to datum 1, matching the pair given to the transformation.
    helmert->set_indices(0, 1, false);
    datum_transformation transformation(0, 1);
    // The steps are added in walking order. datum_a runs forward, geographic to geocentric;
    // datum_b is added the same way but has to run in reverse, since the walk enters it at its
    // geocentric end.
    transformation.add(datum_a);
    transformation.add(helmert);
    transformation.add(datum_b);

    const point3 p{0.12, 0.91, 45.0};
    // The source is given by its type alone, the target by datum index and type.
    const position_item result = transformation.convert_point(p, 0x112, 1, 0x112);
    EXPECT_EQ(result.type, 0x112);
    EXPECT_EQ(result.index, 1);
    EXPECT_TRUE(result.is_defined());
    // The expected point is composed by hand from the two ellipsoid conversions and the offsets,
    // without any of the operations under test.
    const point3 xyz = geographic_to_geocentric(wgs84.ellipsoid).apply(p);
    const point3 expected =
        geocentric_to_geographic(bessel.ellipsoid).apply({xyz[0] - 582, xyz[1] - 105, xyz[2] - 414});
    EXPECT_NEAR(result.coordinate[0], expected[0], 1e-14);
    EXPECT_NEAR(result.coordinate[1], expected[1], 1e-14);
    EXPECT_NEAR(result.coordinate[2], expected[2], 1e-6);

    // The same point again: every step answers from its stored result.
    const uint64_t reused = datum_a->reused_results + datum_b->reused_results;
    transformation.convert_point(p, 0x112, 1, 0x112);
    // The counters are cumulative, hence the comparison with the sum read before the call. The 2
    // is one reuse in each datum step, forward in datum_a and reverse in datum_b.
    EXPECT_EQ(datum_a->reused_results + datum_b->reused_results, reused + 2);
}

// An operation asked for a neighbouring kind finds its owner's geodetic datum operation for it.
TEST(GeodeticDatumOperation, OwnerDerivesTheGeocentricAndGeographicForms)
{
    fixtures::table_owner owner;
    geodetic_datum wgs84 = geodetic_datum_wgs_84();
    const std::shared_ptr<operation> datum = wgs84.rebuild_operation();
    datum->set_index(0);
    owner.table.add_operation(0, datum);
    auto projection = std::make_shared<offset_operation>(0x112, 0x1014, "WGS 84", "WGS 84", point3{0, 0, 0},
                                                         operation_kind::map_projection);
    projection->set_index(0);
    // The projection is given the owner but is not entered in its table, which holds just the
    // datum operation under index 0 for it to find.
    projection->set_owner(&owner);

    const point3 p{0.4, -0.6, 12.0};
    position_item item("", 0, 0x112, p);
    // compatible rewrites its first argument in place, both type and coordinate; the second only
    // describes the wanted index and type.
    EXPECT_TRUE(projection->compatible(item, position_item("", 0, 0x1011)));
    EXPECT_EQ(item.type, 0x1011);
    EXPECT_EQ(item.coordinate, geographic_to_geocentric(wgs84.ellipsoid).apply(p));
    // This call starts from the geocentric item the previous one left, so the order of the two
    // matters: together they make a round trip.
    EXPECT_TRUE(projection->compatible(item, position_item("", 0, 0x112)));
    EXPECT_EQ(item.type, 0x112);
    EXPECT_NEAR(item.coordinate[1], p[1], 1e-14);
    EXPECT_FALSE(projection->compatible(item, position_item("", 7, 0x1011)))
        << "no datum operation for datum 7";
}

TEST(FixedShiftOperation, ShiftsBothWaysAndRejectsOtherDatums)
{
    // Forward adds the shift and reverse subtracts it: 1 + 10 = 11, 2 - 20 = -18, 3 + 0.5 = 3.5.
    // The input is named x and the operation d, yet it is accepted, because both have index 3.
    fixed_shift_operation shift({10, -20, 0.5}, "d", 3);
    const position_item& out = shift.forward(position_item("x", 3, 0x1014, {1, 2, 3}));
    EXPECT_EQ(out.coordinate, (point3{11, -18, 3.5}));
    EXPECT_EQ(shift.reverse(out).coordinate, (point3{1, 2, 3}));
    // Kind and index 3 are enough for find here; the type 0x1234 does not prevent the match. A
    // wrong index gives null.
    EXPECT_EQ(shift.find(operation_kind::fixed_shift, 0x1234, 3), &shift);
    EXPECT_EQ(shift.find_by_name(operation_kind::fixed_shift, 0, "d"), &shift);
    EXPECT_EQ(shift.find_by_kind_index(operation_kind::fixed_shift, 4), nullptr);

    shift.clear_positions();
    // The name and values are those of the accepted input above; only the index 4 makes it
    // undefined.
    EXPECT_FALSE(shift.forward(position_item("x", 4, 0x1014, {1, 2, 3})).is_defined());
}

// Changing the transform used to leave the old result in place for a repeated input.
TEST(EngineeringDatumOperation, SetTransformDropsTheStoredResult)
{
    // The two translations act on different axes, so the result tells which one was used: (101, 2,
    // 3) for the first, (1, 102, 3) for the second.
    const affine first(make_translation(100, 0, 0));
    const affine second(make_translation(0, 100, 0));
    engineering_datum_operation local(&first);
    local.set_index(2);
    const position_item grid("", 2, 0x1014, {1, 2, 3});
    EXPECT_EQ(local.forward(grid).coordinate, (point3{101, 2, 3}));
    EXPECT_EQ(local.target.type, 0x101C);
    EXPECT_EQ(local.forward(grid).coordinate, (point3{101, 2, 3}));
    EXPECT_EQ(local.reused_results, 1u);
    local.set_transform(&second);
    EXPECT_EQ(local.forward(grid).coordinate, (point3{1, 102, 3}));
    // The count stays at 1 although the input is the same, which proves that the result was
    // computed anew.
    EXPECT_EQ(local.reused_results, 1u);
    // The operation is handed the pointer it already holds, and has to keep both the transform and
    // the stored result. The reverse below still undoes the second translation.
    local.set_transform(local.forward_transform());
    EXPECT_TRUE(local.target.is_defined()) << "the held transform changes nothing";
    EXPECT_EQ(local.reverse(position_item("", 2, 0x1018, {1, 102, 3})).coordinate, (point3{1, 2, 3}));

    EXPECT_FALSE(local.forward(position_item("", 5, 0x1014, {1, 2, 3})).is_defined()) << "another datum";
    // A copy holds a transform of its own; the two operations do not share a pointer.
    const engineering_datum_operation copy(local);
    EXPECT_NE(copy.forward_transform(), local.forward_transform());
}

// Without a grid the projected values are no engineering position, in either direction.
TEST(EngineeringDatumOperation, WithoutAGridRejectsInsteadOfRelabelling)
{
    engineering_datum_operation none(nullptr);
    // The index is set to match the inputs, so the rejections below come from the absent transform
    // and not from a different datum.
    none.set_index(2);
    const position_item& local = none.forward(position_item("", 2, 0x1014, {4, 5, 6}));
    EXPECT_FALSE(local.is_defined());
    // validity is a set of bits, so the flag is tested with a mask and other bits may be set
    // beside it.
    EXPECT_NE(local.validity & validity::rejected, 0);
    EXPECT_FALSE(none.reverse(position_item("", 2, 0x1018, {4, 5, 6})).is_defined());
}
} // namespace
