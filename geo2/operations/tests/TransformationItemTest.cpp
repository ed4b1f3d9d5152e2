// The transformation item's parameters (ids, texts, flags, units by coordinate type), the transformation
// base's reversal and method naming, the transformation definition, and the null transformation.
#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Vek::geo2;
using pid = transformation_parameter_id_t;

// A concrete transformation that counts its updates, as the kinds' update hooks would act.
class counting_transformation : public transformation
{
public:
    counting_transformation() = default;
    // Passes a fixed kind and the radian type to the base, so the first two offsets are angles and
    // the third is a height.
    counting_transformation(double first, double second, double third, double scale_value)
        : transformation(transformation_kind_code::geographic_offsets, coordinate_type::geographic_radians,
                         first, second, third, scale_value)
    {
    }
    // Copies the count of updates as well, unlike the assignment below.
    counting_transformation(const counting_transformation&) = default;
    // Keeps its own count, so that the update an assignment runs shows.
    counting_transformation& operator=(const counting_transformation& other)
    {
        // The base assignment calls update(), which raises this object's count. A defaulted
        // operator would then copy the other's count over it: after b = a with both at 0, b would
        // show 0 instead of 1.
        transformation::operator=(other);
        return *this;
    }

    std::unique_ptr<operation> create_operation() const override
    {
        // The operation has no connection with the offsets; the definition tests only need
        // something that can be built and carries names.
        return std::make_unique<null_transformation_operation>(coordinate_type::geocentric_metres);
    }
    int32_t operation_type() const override { return operation_kind::null_transformation; }
    std::unique_ptr<transformation> clone() const override
    {
        return std::make_unique<counting_transformation>(*this);
    }
    std::unique_ptr<transform> create_transform() const override { return std::make_unique<identity>(); }
    bool is_identity() const override { return true; }
    // This code and the name below are the fallbacks that method_authority() and method_name()
    // give while the item has no method of its own.
    int32_t method_code() const override { return 9619; }
    std::string own_method_name() const override { return "Geographic offsets"; }
    // Only counts. A virtual call from the base constructor would not reach this override, so each
    // object that isn't a copy starts at 0.
    void update() override { ++updates; }

    int updates = 0;
};

TEST(TransformationItem, ParameterTextsAndFlags)
{
    // The ids 7 and 9 are unused and 25 lies past the known ones. The queries must accept them all
    // and answer with a neutral text, 0 or false.
    counting_transformation fresh;
    EXPECT_EQ(fresh.text(pid::unused_7), "unknown parameter");
    EXPECT_EQ(fresh.text(pid::unused_9), "unknown parameter");
    EXPECT_EQ(fresh.text(static_cast<pid>(25)), "unknown parameter");
    EXPECT_EQ(fresh.value(pid::transformation_kind), 0.0);
    EXPECT_EQ(fresh.value(static_cast<pid>(25)), 0.0);
    // The ellipsoids count as given from the start, while an offset counts only once it has been
    // set.
    EXPECT_TRUE(fresh.has_value(pid::source_ellipsoid));
    EXPECT_FALSE(fresh.has_value(pid::first_offset));
    EXPECT_FALSE(fresh.has_value(static_cast<pid>(25)));

    counting_transformation offsets(0.25, -0.5, 12.5, 1.0);
    EXPECT_TRUE(offsets.has_value(pid::first_offset));
    EXPECT_TRUE(offsets.has_value(pid::scale));
    EXPECT_FALSE(offsets.has_value(pid::transformation_kind)) << "kind and type are stored without a mark";
    EXPECT_EQ(offsets.transformation_kind(), transformation_kind_code::geographic_offsets);
    // Offsets are written with four decimals, the scale with fifteen, since a scale differs from 1
    // only far behind the point.
    EXPECT_EQ(offsets.text(pid::first_offset), "0.2500");
    EXPECT_EQ(offsets.text(pid::third_offset), "12.5000");
    EXPECT_EQ(offsets.text(pid::scale), "1.000000000000000");
    // The type is written in decimal: 274 is 0x112, geographic radians.
    EXPECT_EQ(offsets.text(pid::coordinate_type), "274");
    EXPECT_EQ(offsets.text(pid::source_ellipsoid), offsets.source_ellipsoid().name);
    // The kind follows the coordinate type: in a geographic type the first offset is an angle (2)
    // and the third a length (1).
    EXPECT_EQ(offsets.kind(pid::first_offset), 2);
    EXPECT_EQ(offsets.kind(pid::third_offset), 1);
    EXPECT_EQ(offsets.kind(pid::scale), 3);
    EXPECT_EQ(offsets.kind(pid::accuracy), 1);
    EXPECT_EQ(offsets.kind(pid::variant), 0);

    offsets.authority = authority("EPSG", 1234);
    EXPECT_TRUE(offsets.has_value(pid::authority_code));
    // The code 1234 is still there; the name alone decides whether the authority counts as given.
    offsets.authority.name.clear();
    EXPECT_FALSE(offsets.has_value(pid::authority_name)) << "a code without a name is no authority";
}

TEST(TransformationItem, SetTextParsesByKindAndKeepsDefaults)
{
    struct row
    {
        pid id;
        const char* text;
        double expected;
        const char* label;
    };
    const row rows[] = {
        {pid::scale, "abc", 1.0, "a scale that is no number is 1"},
        {pid::scale, "1.5e-3", 1.5e-3, "a scale"},
        {pid::first_offset, "abc", 0.0, "an offset that is no number is 0"},
        {pid::second_offset, "-3.25 deg", -3.25, "the leading number of an offset"},
        {pid::accuracy, "0.75", 0.75, "the accuracy"},
    };
    for (const row& r : rows)
    {
        // Starts from values that differ from the defaults, 9 and 2, so that a default in the
        // result shows that the text was applied and not skipped.
        counting_transformation item(9, 9, 9, 2.0);
        item.set_text(r.id, r.text, false);
        EXPECT_DOUBLE_EQ(item.value(r.id), r.expected) << r.label;
    }

    counting_transformation item;
    // Like a scale, a factor that is no number becomes 1, which leaves lengths unchanged. A
    // readable 0 is treated differently: it is refused and the former factor stays.
    item.set_text(pid::length_unit_factor, "abc", false);
    EXPECT_EQ(item.length_unit.factor, 1.0);
    item.set_text(pid::length_unit_factor, "0.3048", false);
    EXPECT_EQ(item.length_unit.factor, 0.3048);
    item.set_text(pid::length_unit_factor, "0", false);
    EXPECT_EQ(item.length_unit.factor, 0.3048) << "a factor of 0 is refused";
    item.set_text(pid::length_unit_name, "foot", false);
    EXPECT_EQ(item.length_unit.name, "foot");
    EXPECT_EQ(item.length_unit.kind, unit_kind::unknown) << "written directly, neither kind nor validation";

    item.set_text(pid::name, "ED50 to WGS 84", false);
    item.set_text(pid::status, "3", false);
    item.set_text(pid::authority_code, "1133", false);
    // The text is no number, and yet the parameter is marked as given. The constructor stores the
    // kind without a mark, so the way it was set makes a difference.
    item.set_text(pid::transformation_kind, "x", false);
    item.set_text(pid::variant, "7", false);
    EXPECT_EQ(item.name, "ED50 to WGS 84");
    EXPECT_EQ(item.status, 3);
    EXPECT_EQ(item.authority.code, 1133);
    EXPECT_TRUE(item.has_value(pid::transformation_kind)) << "a kind parsed from text is marked";
    EXPECT_EQ(item.variant(), 0) << "the variant is not set by text";
}

TEST(TransformationItem, ScaleVariantAndAnnouncements)
{
    counting_transformation item;
    // A scale of 0 has no inverse, so it is not taken: scale and inverse stay at 1 and no mark is
    // set.
    item.set_scale(0.0, true);
    EXPECT_EQ(item.scale(), 1.0);
    EXPECT_EQ(item.inverse_scale(), 1.0);
    EXPECT_FALSE(item.has_value(pid::scale));
    item.set_scale(2.0, true);
    EXPECT_EQ(item.inverse_scale(), 0.5);

    // The item already has variant 0. Setting a stored value again does nothing for the variant
    // but still marks the kind, so the two setters can't be swapped for one another.
    item.set_variant(0, true);
    EXPECT_FALSE(item.has_value(pid::variant)) << "the stored variant neither marks nor announces";
    item.set_transformation_kind(0, false);
    EXPECT_TRUE(item.has_value(pid::transformation_kind)) << "the stored kind is marked again";

    // The count runs on through the next steps, so their order matters. Neither offsets with
    // announcement nor an ellipsoid without it raise it; only the ellipsoid with announcement
    // does.
    item.set_offsets({1, 2, 3}, true);
    EXPECT_EQ(item.updates, 0) << "offsets affect nothing of the item";
    item.set_source_ellipsoid(datum_ellipsoid_international_1924(), false);
    EXPECT_EQ(item.updates, 0);
    item.set_target_ellipsoid(datum_ellipsoid_bessel_1841(), true);
    EXPECT_EQ(item.updates, 1) << "an ellipsoid changed with announcement runs the update";
}

TEST(TransformationItem, CoordinateTypeUnits)
{
    struct row
    {
        int32_t type;
        const char* length;
        const char* angle;
    };
    // An empty text means that the type leaves that unit alone. 0x4014 has empty texts too, but it
    // does set a length unit, which the loop checks separately.
    const row rows[] = {
        {0x1011, "metre", ""}, {0x0112, "", "radian"}, {0x0212, "", "degree"},      {0x0412, "", "grad"},
        {0x2014, "foot", ""},  {0x4014, "", ""},       {0x8014, "survey unit", ""}, {0x0312, "", ""},
    };
    for (const row& r : rows)
    {
        // A new item for each row, so that the units start without names and one left untouched
        // can be recognised by its empty name.
        counting_transformation item;
        item.set_coordinate_type(r.type, false);
        item.apply_coordinate_type_units();
        const std::string label = "type " + std::to_string(r.type);
        if (r.type == 0x4014)
        {
            EXPECT_EQ(item.length_unit.name, "US survey foot") << label;
            EXPECT_EQ(item.length_unit.factor, 0.304800609601219) << label;
            // Without this the empty length text would lead to the check that no length unit was
            // set, which is wrong for this type.
            continue;
        }
        // For the metre only "met" is searched for, which fits both spellings, metre and meter.
        if (*r.length)
            EXPECT_NE(item.length_unit.name.find(r.length == std::string("metre") ? "met" : r.length),
                      std::string::npos)
                << label;
        else
            EXPECT_TRUE(item.length_unit.name.empty()) << label << ": the length unit stays";
        if (*r.angle)
            EXPECT_EQ(item.angle_unit.name, r.angle) << label;
        else
            EXPECT_TRUE(item.angle_unit.name.empty()) << label << ": the angle unit stays";
    }
    counting_transformation grad;
    grad.set_coordinate_type(0x0412, false);
    grad.apply_coordinate_type_units();
    EXPECT_EQ(grad.angle_unit.authority.code, 9105);
    // 400 grads make a full circle, so one grad is 2π/400 = π/200 radians.
    EXPECT_DOUBLE_EQ(grad.angle_unit.factor, M_PI / 200.0);
}

TEST(TransformationItem, CopiesAssignmentAndEquality)
{
    counting_transformation a(1, 2, 3, 4.0);
    a.set_accuracy(0.5, false);
    a.name = "a";
    counting_transformation copy(a);
    EXPECT_TRUE(copy == a);
    // The inverse scale travels with the copy: 1/4 = 0.25.
    EXPECT_EQ(copy.inverse_scale(), 0.25);
    EXPECT_TRUE(copy.has_value(pid::accuracy));

    counting_transformation b;
    b = a;
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.updates, 1) << "assignment runs the update once";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both items are built from the same values, so only the rule that NaN differs from itself
    // keeps them apart. Code that looks for changes with == will see such an item as changed.
    counting_transformation n1(nan, 0, 0, 1.0);
    counting_transformation n2(nan, 0, 0, 1.0);
    EXPECT_FALSE(n1 == n2) << "offsets that are not numbers never compare equal";
}

TEST(Transformation, ReverseExchangesEllipsoidsAndDatums)
{
    counting_transformation t;
    t.set_source_ellipsoid(datum_ellipsoid_international_1924(), false);
    // The two sides differ in name, index and ellipsoid, and only the target has an authority set,
    // so a field left out of the exchange would show.
    t.set_target_ellipsoid(datum_ellipsoid_wgs_84(), false);
    t.source_datum.name = "ED50";
    t.source_datum.index = 3;
    t.target_datum.name = "WGS 84";
    t.target_datum.index = 0;
    t.target_datum.authority = authority("EPSG", 6326);
    t.reverse();
    EXPECT_EQ(t.source_ellipsoid(), datum_ellipsoid_wgs_84());
    EXPECT_EQ(t.target_ellipsoid(), datum_ellipsoid_international_1924());
    EXPECT_EQ(t.source_datum.name, "WGS 84");
    EXPECT_EQ(t.source_datum.index, 0);
    EXPECT_EQ(t.source_datum.authority.code, 6326);
    EXPECT_EQ(t.target_datum.name, "ED50");
    EXPECT_EQ(t.target_datum.index, 3);
    EXPECT_EQ(t.updates, 0) << "the exchange neither marks nor announces";
}

TEST(Transformation, MethodNameAndAuthorityFallBackToTheKinds)
{
    // Without a method of its own the item answers from own_method_name() and method_code(), with
    // EPSG as the authority. Once the method is filled in, its name and authority take precedence.
    counting_transformation t;
    EXPECT_EQ(t.method_name(), "Geographic offsets");
    EXPECT_EQ(t.method_authority().name, "EPSG");
    EXPECT_EQ(t.method_authority().code, 9619);
    t.method.name = "Own name";
    t.method.authority = authority("VEK", 5);
    EXPECT_EQ(t.method_name(), "Own name");
    EXPECT_EQ(t.method_authority().code, 5);
}

TEST(TransformationDefinition, NamesFromDatums)
{
    transformation_definition d;
    // The third argument asks for the definition's name to be formed from the two datum names, as
    // "source to target".
    d.set_datum_names("ED50", "WGS 84", true);
    EXPECT_EQ(d.name, "ED50 to WGS 84");
    d.set_datum_names("", "WGS 84", true);
    EXPECT_EQ(d.name, "ED50 to WGS 84") << "an empty source keeps the name";
    d.set_datum_names("ED50", "", true);
    EXPECT_EQ(d.name, "") << "an empty target clears it";

    d.name = "Own";
    d.set_transformation(new counting_transformation, false);
    // With false the definition keeps its own name, but the datum names still go on to the
    // transformation it owns.
    d.set_datum_names("A", "B", false);
    EXPECT_EQ(d.name, "Own");
    EXPECT_EQ(d.owned_transformation()->source_datum.name, "A");
    EXPECT_EQ(d.owned_transformation()->target_datum.name, "B");
    d.set_datum_indices(4, 7);
    EXPECT_EQ(d.owned_transformation()->target_datum.index, 7);
}

TEST(TransformationDefinition, OwnershipAndOperations)
{
    transformation_definition d;
    // Without a transformation there is nothing to build, and all three give null instead of
    // throwing.
    EXPECT_EQ(d.build_operation(), nullptr);
    EXPECT_EQ(d.create_operation(), nullptr);
    EXPECT_EQ(d.cached_operation(), nullptr);

    auto* given = new counting_transformation;
    d.set_transformation(given, false);
    // The definition already owns this pointer. Deleting the old transformation before storing the
    // new one would leave it with a dangling pointer.
    d.set_transformation(given, false);
    EXPECT_EQ(d.owned_transformation(), given) << "handing over the owned pointer changes nothing";

    d.set_datum_names("ED50", "WGS 84", true);
    operation* built = d.build_operation();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(d.cached_operation(), built);
    EXPECT_EQ(built->source.name, "ED50");
    EXPECT_EQ(built->target.name, "WGS 84");

    // The copy gets its own transformation but no operation; it has to build one before
    // cached_operation() gives anything.
    const transformation_definition copy(d);
    EXPECT_NE(copy.owned_transformation(), given) << "a copy clones";
    EXPECT_EQ(copy.cached_operation(), nullptr);

    // Reverses the owned transformation in place, so given stays valid and shows the exchanged
    // names. The operation is fetched again afterwards and not read through built, which may no
    // longer be the current one.
    d.reverse_with_operation();
    EXPECT_EQ(d.name, "WGS 84 to ED50");
    ASSERT_NE(d.cached_operation(), nullptr);
    EXPECT_EQ(d.cached_operation()->source.name, "WGS 84");
    EXPECT_EQ(given->source_datum.name, "WGS 84");

    counting_transformation kept;
    // The object is on the stack, so the definition must not take it over and delete it later;
    // true makes it store a clone. This replaces the transformation given points to, so given is
    // not used from here on.
    d.set_transformation(&kept, true);
    EXPECT_NE(d.owned_transformation(), &kept) << "take_copy stores a clone";
}

TEST(TransformationDefinition, AutomaticStatus)
{
    transformation_definition d;
    d.set_transformation(new counting_transformation, false);
    EXPECT_FALSE(d.is_automatic());
    d.status = automatic_status;
    EXPECT_TRUE(d.is_automatic());
    // Clears the definition's own status, so that the second answer can come only from the
    // transformation. Either of the two is enough.
    d.status = 0;
    d.owned_transformation()->set_status(automatic_status);
    EXPECT_TRUE(d.is_automatic());
}

TEST(TransformationOperation, GeographicInputNeedsItsDatumOperation)
{
    // The step works in geocentric metres and the input is geographic, so it needs the datum's
    // operation first, which it looks for through its owner. No owner is set here, and the
    // conversion throws instead of returning an unconverted point.
    null_transformation_operation op(coordinate_type::geocentric_metres);
    const position_item geographic("ED50", 0, coordinate_type::geographic_radians, {0.1, 0.8, 0});
    try
    {
        op.convert(geographic);
        FAIL() << "no owner, no datum operation";
    }
    catch (const undefined_result& e)
    {
        EXPECT_STREQ(e.what(), "geo2::error: result not defined");
    }
}

TEST(NullTransformation, ChangesNothing)
{
    null_transformation t(coordinate_type::geocentric_metres);
    EXPECT_TRUE(t.is_identity());
    EXPECT_EQ(t.method_code(), 0);
    EXPECT_EQ(t.own_method_name(), "");
    EXPECT_EQ(t.create_transform()->apply({1, 2, 3}), (point3{1, 2, 3}));
    auto op = t.create_operation();
    EXPECT_EQ(op->kind, operation_kind::null_transformation);
    // Neither the name nor the type fits the operation, and it takes the point all the same. The
    // result is a reference, so it is checked before the next conversion can overwrite it.
    const position_item& result = op->forward(position_item("elsewhere", 0x0212, {1, 2, 3}));
    EXPECT_EQ(result.coordinate, (point3{1, 2, 3}));
    EXPECT_TRUE(op->source.is_defined() && op->target.is_defined()) << "no endpoint test";
    // The reverse returns the operation's own source item, not a copy, and leaves its input in
    // target. A caller who needs the value beyond the next conversion has to copy it.
    EXPECT_EQ(&op->reverse(position_item("x", 0x1011, {4, 5, 6})), &op->source);
    EXPECT_EQ(op->target.coordinate, (point3{4, 5, 6}));
}
} // namespace
