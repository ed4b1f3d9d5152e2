// The method, unit and parameter mix-ins of transformation, projection and model definitions.
#include "geo2/items/methods/geodetic_model_item.h"
#include "geo2/items/methods/method_units_item.h"
#include "geo2/items/methods/parameter_item.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace Vek::geo2;

// Makes the model concrete. Its file unit hook is empty, so the units hold what a test or the base
// class put there.
class test_model : public geodetic_model_item
{
public:
    using geodetic_model_item::geodetic_model_item;
    void set_units_from_file_unit() override {}
    void set_default_area() override { apply_world_area(); }
};

class test_method_units : public method_units_item
{
public:
    // Left empty, so the units seen in the tests are those chosen by the base class.
    void apply_coordinate_type_units() override {}
};

// The values index arrays, so they must start at 0 without gaps, and count must stay last because
// it gives the number of parameters.
enum class test_id : int32_t
{
    name,
    offset,
    rotation,
    scale,
    count
};

// Holds its values in an array; only the rotation is announced.
class test_parameters : public parameter_item<test_id>
{
public:
    double value(test_id id) const override { return values[static_cast<size_t>(id)]; }
    // Stores the value before marking it, so that an update() triggered by mark_set would already
    // see the new number.
    void set_value(test_id id, double v, bool announce) override
    {
        values[static_cast<size_t>(id)] = v;
        mark_set(id, announce);
    }
    void set_text(test_id id, const std::string& text, bool announce) override
    {
        // std::stod throws on text that doesn't start with a number. As it runs before the call,
        // nothing is stored or marked in that case.
        set_value(id, std::stod(text), announce);
    }
    std::string text(test_id id) const override { return std::to_string(value(id)); }
    int32_t kind(test_id id) const override
    {
        // One kind per id in enum order: 0 for the name, 11 for an extended length, 2 for an angle
        // and 3 for a scale. A new id needs an entry here and in values.
        constexpr std::array<int32_t, 4> kinds{0, 11, 2, 3};
        return kinds[static_cast<size_t>(id)];
    }
    void update() override { ++updates; }
    // Filters the announcements: update() is expected only when a call asks to announce and
    // concerns the rotation.
    bool affects(test_id id) const override { return id == test_id::rotation; }

    std::array<double, 4> values{};
    int updates = 0;
};

TEST(MethodItems, MethodEqualityAndGetters)
{
    test_model a("geoid");
    a.method = authorized_alias_item("Geographic3D to GravityRelatedHeight", "gtx", authority("EPSG", 1088));
    test_model b("other");
    b.method = a.method;
    // The cast restricts the comparison to the method, so the different model names don't matter.
    // A changed authority code is enough to make the methods unequal.
    EXPECT_TRUE(static_cast<const method_item&>(a) == b);
    b.method.authority.code = 1089;
    EXPECT_FALSE(static_cast<const method_item&>(a) == b);
    EXPECT_EQ(a.method_name(), "Geographic3D to GravityRelatedHeight");
    EXPECT_EQ(a.method_alias(), "gtx");
    EXPECT_EQ(a.method_authority().code, 1088);
}

TEST(MethodItems, ModelStartsUnitless)
{
    const test_model m("geoid");
    EXPECT_EQ(m.name, "geoid");
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.method.authority.code, -1);
    EXPECT_EQ(m.first_unit.kind, 0);
    EXPECT_EQ(m.first_unit.factor, 1.0);
    EXPECT_TRUE(m.area.name.empty());
}

TEST(MethodItems, ModelUnits)
{
    test_model m("geoid");
    m.set_first_unit(unit_of_measure_arcsecond());
    // A factor of 0 means "leave it": only the name changes, while factor and kind remain those of
    // the arcsecond.
    m.set_first_unit("foot", 0);
    EXPECT_EQ(m.first_unit.name, "foot");
    EXPECT_EQ(m.first_unit.factor, 4.84813681109536e-06);
    EXPECT_EQ(m.first_unit.kind, 2);

    unit_of_measure own = unit_of_measure_foot();
    own.name = "survey feet";
    m.set_second_unit(own);
    EXPECT_EQ(m.second_unit.name, "survey feet");
    // The argument decides what happens to a name that differs from the known one: 0 keeps "survey
    // feet", and 1 replaces it with "foot", found through the factor.
    m.validate_second_unit(0);
    EXPECT_EQ(m.second_unit.name, "survey feet");
    m.validate_second_unit(1);
    EXPECT_EQ(m.second_unit.name, "foot");

    // Factors of 0 and below are both unusable. The two units have different defaults, the degree
    // for the first and the metre for the second.
    m.second_unit.factor = 0.0;
    m.first_unit.factor = -1.0;
    m.validate_units();
    EXPECT_EQ(m.first_unit.name, "degree");
    EXPECT_EQ(m.second_unit.name, "meter");

    // An empty name is looked up from the factor, so 0.3048 alone is enough to get the foot.
    m.set_second_unit("", 0.3048);
    EXPECT_EQ(m.second_unit.name, "foot");
}

TEST(MethodItems, MethodUnits)
{
    test_method_units u;
    EXPECT_EQ(u.length_unit.name, "meter");
    EXPECT_EQ(u.angle_unit.name, "degree");
    EXPECT_EQ(u.scale_unit.name, "unity");

    u.set_angle_unit("", 4.84813681109536e-06);
    EXPECT_EQ(u.angle_unit.name, "arcsecond");
    EXPECT_EQ(u.angle_unit.kind, 2);

    // Neither the current factor nor the one passed in is usable, so the default length unit is
    // restored.
    u.length_unit.factor = 0.0;
    u.set_length_unit("", 0.0);
    EXPECT_EQ(u.length_unit.name, "meter");

    // A name given by the caller is kept, and the unit retains kind 3 as a scale.
    u.set_scale_unit("parts", 1e-6);
    EXPECT_EQ(u.scale_unit.name, "parts");
    EXPECT_EQ(u.scale_unit.kind, 3);

    // The kind is left at 0 on purpose: the setter has to supply kind 1, and the factor supplies
    // the name.
    unit_of_measure unnamed_foot(0.3048, 0);
    u.set_length_unit(unnamed_foot);
    EXPECT_EQ(u.length_unit.name, "foot");
    EXPECT_EQ(u.length_unit.kind, 1);
}

TEST(MethodItems, ParameterFlagsAndKinds)
{
    test_parameters p;
    EXPECT_EQ(test_parameters::parameter_count, 4);
    // Ids outside the range, below 0 or equal to count, are answered with false, so no flag beyond
    // the four is consulted.
    EXPECT_FALSE(p.has_value(static_cast<test_id>(-1)));
    EXPECT_FALSE(p.has_value(test_id::count));
    EXPECT_FALSE(p.has_value(test_id::offset));
    // Announcing was requested, but affects() rejects the offset, so the mark is set and update()
    // isn't called.
    p.set_value(test_id::offset, 2.5, true);
    EXPECT_TRUE(p.has_value(test_id::offset));
    EXPECT_EQ(p.updates, 0);
    p.set_text(test_id::rotation, "0.25", true);
    EXPECT_EQ(p.value(test_id::rotation), 0.25);
    EXPECT_EQ(p.updates, 1);
    p.set_value(test_id::rotation, 0.5, false);
    EXPECT_EQ(p.updates, 1);

    // Kind 11 answers to both questions, as a length and as an extended kind, while the plain
    // angle kind 2 isn't extended.
    EXPECT_TRUE(p.is_length(test_id::offset));
    EXPECT_TRUE(p.is_extended_kind(test_id::offset));
    EXPECT_TRUE(p.is_angle(test_id::rotation));
    EXPECT_FALSE(p.is_extended_kind(test_id::rotation));
    EXPECT_TRUE(p.is_scale(test_id::scale));
    EXPECT_FALSE(p.is_time(test_id::name));
}

// An id of -1 fills an unused place and is passed over, while the other two ids are still marked.
TEST(MethodItems, MarkSetOfThreeIds)
{
    test_parameters p;
    p.mark_set(test_id::name, test_id::scale, static_cast<test_id>(-1), true);
    EXPECT_TRUE(p.has_value(test_id::name));
    EXPECT_TRUE(p.has_value(test_id::scale));
    EXPECT_FALSE(p.has_value(test_id::rotation));
    EXPECT_EQ(p.updates, 0);
    // The rotation is one of the three, so the whole call announces once and not once per id.
    p.mark_set(test_id::offset, test_id::rotation, test_id::scale, true);
    EXPECT_EQ(p.updates, 1);
    // With count among the ids nothing is announced, although the rotation is there too. changed()
    // ignores count in the same way.
    p.mark_set(test_id::offset, test_id::rotation, test_id::count, true);
    EXPECT_EQ(p.updates, 1);
    p.changed(test_id::count);
    EXPECT_EQ(p.updates, 1);
}
} // namespace
