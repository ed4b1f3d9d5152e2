// Units of measure: construction and copy rules, the predefined search, resolution and equivalence.
#include "geo2/items/units/unit_of_measure.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using namespace Vek::geo2;

TEST(UnitOfMeasure, ConstructionAndFactorRules)
{
    // A factor of 0 would make conversions meaningless, so the constructor replaces it with 1.0; a
    // negative factor is far enough from 0 and stays.
    EXPECT_EQ(unit_of_measure(0.0, 0).factor, 1.0);
    const unit_of_measure negative(-2.0, 1);
    EXPECT_EQ(negative.factor, -2.0);
    EXPECT_EQ(negative.kind, 1);
    unit_of_measure u(3.0, 1);
    // 1e-12 lies below the unit tolerance of about 1.57e-11, so the call is ignored and 3.0
    // remains.
    u.set_factor(1e-12);
    EXPECT_EQ(u.factor, 3.0);
    u.set_factor(0.5);
    EXPECT_EQ(u.factor, 0.5);
}

TEST(UnitOfMeasure, AliasesAreUtf8)
{
    EXPECT_EQ(unit_of_measure_degree().alias, "\xC2\xB0");
    EXPECT_EQ(unit_of_measure_microradian().alias, "\xC2\xB5rad");
    EXPECT_EQ(unit_of_measure_arcsecond().alias, "\"");
    EXPECT_EQ(unit_of_measure_unity().alias, " ");
    EXPECT_EQ(unit_of_measure_survey_unit().authority.name, "VEK");
    EXPECT_TRUE(unit_of_measure_survey_unit().alias.empty());
}

// A hit is recognised by its name; a miss returns the unnamed unit that went in, hence the empty
// names. The value 0.30480061 misses the US survey foot because it is about 4e-10 away, beyond the
// 1e-13 allowed.
TEST(UnitOfMeasure, PredefinedSearch)
{
    struct row
    {
        const char* label;
        double factor;
        int32_t kind;
        const char* name;
    };
    const row rows[] = {
        {"US survey foot within 1e-13", 0.3048006096012192, 1, "US survey foot"},
        {"not a US survey foot", 0.30480061, 1, ""},
        {"extended length kind", 0.3048006096012192, 11, "US survey foot"},
        {"unknown kind", 0.3048, 0, ""},
        {"kind beyond time", 1.0, 5, ""},
        {"centimetre is the unknown unit", 0.01, 1, "unknown"},
        {"arc-second", 4.84813681109536e-06, 2, "arcsecond"},
        {"degree, never sexagesimal dms", 0.017453292519943295, 12, "degree"},
        {"metre, never survey unit", 1.0, 1, "meter"},
        {"part per billion", 1e-9, 3, "part per billion"},
        {"year", 31556925.445, 14, "year"},
        {"zero factor", 0.0, 1, ""},
    };
    for (const auto& r : rows)
    {
        unit_of_measure unit(1.0, 0);
        // The factor is assigned directly because the constructor would turn the zero of the last
        // row into 1.0. The unit's own kind stays 0, which shows that the search goes by the kind
        // argument.
        unit.factor = r.factor;
        EXPECT_EQ(predefined_unit_of_measure(unit, r.kind).name, r.name) << r.label;
    }
}

TEST(UnitOfMeasure, Resolution)
{
    unit_of_measure centimetre(0.01, 0);
    const auto unknown = resolve_unit_of_measure(centimetre, 1);
    EXPECT_EQ(unknown.name, "unknown");
    EXPECT_EQ(unknown.alias, "??");
    EXPECT_EQ(unknown.authority.code, 1033);

    // No predefined length has the factor 2.5, so the name alone saves this unit from becoming
    // "user defined".
    unit_of_measure named(2.5, 1);
    named.name = "chain-ish";
    EXPECT_EQ(resolve_unit_of_measure(named, 1).name, "chain-ish");

    // With neither a name nor a kind to go by, the result falls back to a length and keeps its
    // factor.
    const auto user = resolve_unit_of_measure(unit_of_measure(2.5, 0), 0);
    EXPECT_EQ(user.name, "user defined");
    EXPECT_EQ(user.alias, "user");
    EXPECT_EQ(user.kind, 1);
    EXPECT_EQ(user.factor, 2.5);
    EXPECT_EQ(user.authority.code, -1);

    // An unusable factor becomes 1.0, but the requested kind 2 is still honoured.
    unit_of_measure zero(1.0, 0);
    zero.factor = 0.0;
    const auto angle = resolve_unit_of_measure(zero, 2);
    EXPECT_EQ(angle.name, "user defined");
    EXPECT_EQ(angle.kind, 2);
    EXPECT_EQ(angle.factor, 1.0);

    const auto foot = unit_of_measure_foot();
    // A fully identified unit is returned before the kind is looked at, so asking for an angle
    // still gives the foot.
    EXPECT_EQ(resolve_unit_of_measure(foot, 2).name, "foot");
}

TEST(UnitOfMeasure, Equivalence)
{
    EXPECT_FALSE(unit_of_measure_meter().is_equivalent(unit_of_measure_foot()));
    EXPECT_TRUE(unit_of_measure_meter().is_equivalent(unit_of_measure(1.0, 0)));
    // Both factors are 1.0, so only the two different known kinds keep these apart. In the next
    // check kind 10 counts as unknown, and the equal factors decide.
    EXPECT_FALSE(unit_of_measure_radian().is_equivalent(unit_of_measure_unity()));
    EXPECT_TRUE(unit_of_measure(1.0, 10).is_equivalent(unit_of_measure_unity()));
    EXPECT_TRUE(unit_of_measure_degree().is_equivalent(unit_of_measure_sexagesimal_dms()));
}

TEST(UnitOfMeasure, CopyAndMoveAssignmentOfTheKind)
{
    // Copying or moving, a unit of unknown kind takes the name and factor but leaves a known kind; a
    // known kind replaces the one held.
    for (const bool move : {false, true})
    {
        // The target starts as an angle, kind 2, so a kind wrongly overwritten by the unknown 0
        // would show.
        unit_of_measure target = unit_of_measure_degree();
        unit_of_measure unknown_kind(3.0, 0);
        unknown_kind.name = "three";
        if (move)
            target = std::move(unknown_kind);
        else
            target = unknown_kind;
        EXPECT_EQ(target.kind, 2) << (move ? "moved" : "copied");
        EXPECT_EQ(target.factor, 3.0) << (move ? "moved" : "copied");
        EXPECT_EQ(target.name, "three") << (move ? "moved" : "copied");
        unit_of_measure metre = unit_of_measure_meter();
        if (move)
            target = std::move(metre);
        else
            target = metre;
        // The second assignment brings a known kind, so the angle kept from the first one must now
        // give way to length.
        EXPECT_EQ(target.kind, unit_of_measure_meter().kind) << (move ? "moved" : "copied");
        EXPECT_EQ(target.factor, 1.0) << (move ? "moved" : "copied");
    }
}
} // namespace
