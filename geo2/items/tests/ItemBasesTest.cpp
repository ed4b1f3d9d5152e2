// The item bases: status, index, unit and area rules and the copy and move rules of the value types.
#include "geo2/items/bases/geodetic_item.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

// The smallest concrete geodetic item; its defaults count their calls.
class test_item : public geodetic_item
{
public:
    using geodetic_item::geodetic_item;
    // validate_unit calls this when the factor isn't positive, and this calls validate_unit in
    // turn. The metre must be assigned before that call: its factor of 1 ends the exchange,
    // whereas the old factor would start it again.
    void set_default_unit() override
    {
        ++default_unit_calls;
        unit = unit_of_measure_meter();
        validate_unit();
    }
    void set_default_area() override { apply_world_area(); }

    // Shows whether validate_unit had to fall back on the default or could keep the unit it found.
    int default_unit_calls = 0;
};

// An item starts without a status, and setting -1 returns it to that state. Status 11 counts both
// as having a status and as automatic.
TEST(ItemBases, StatusFromNameAndAutomatic)
{
    test_item item("x");
    EXPECT_EQ(item.name, "x");
    EXPECT_EQ(item.authority.code, -1);
    EXPECT_FALSE(item.has_status());
    EXPECT_FALSE(item.is_automatic());
    item.set_status(11);
    EXPECT_TRUE(item.has_status());
    EXPECT_TRUE(item.is_automatic());
    item.set_status(-1);
    EXPECT_FALSE(item.has_status());
    EXPECT_FALSE(item.is_automatic());
}

// Index and authority code both use -1 for "not set", so 0 remains free as an ordinary index.
TEST(ItemBases, IndexItemDefaultsAndCopies)
{
    authorized_index_item datum_reference;
    EXPECT_EQ(datum_reference.index, -1);
    EXPECT_EQ(datum_reference.authority.code, -1);
    datum_reference.name = "ETRS89";
    datum_reference.set_index(4);
    datum_reference.authority = authority("EPSG", 6258);
    const authorized_index_item copy(datum_reference);
    EXPECT_EQ(copy.name, "ETRS89");
    EXPECT_EQ(copy.index, 4);
    EXPECT_EQ(copy.authority.name, "EPSG");
    EXPECT_EQ(copy.authority.code, 6258);
}

// A positive factor keeps the unit, and a missing name is filled in if the factor fits a known
// length: 0.3048 becomes "foot", while 0.25 fits none and stays unnamed. A factor of 0 or below
// discards the whole unit, name included, for the default.
TEST(ItemBases, ValidateUnit)
{
    struct row
    {
        const char* label;
        unit_of_measure unit;
        const char* name;
        double factor;
        int default_calls;
    };
    unit_of_measure named_foot(0.3048, 1);
    // The constructor taking factor and kind leaves the name empty, so the name is added
    // separately.
    named_foot.name = "foot";
    const row rows[] = {
        {"named foot kept", named_foot, "foot", 0.3048, 0},
        {"unnamed length of a foot becomes foot", unit_of_measure(0.3048, 1), "foot", 0.3048, 0},
        {"unnamed length without a match stays", unit_of_measure(0.25, 1), "", 0.25, 0},
        {"no factor takes the default", unit_of_measure("odd", "", authority(), 1, 0.0), "meter", 1.0, 1},
        {"negative factor takes the default", unit_of_measure("odd", "", authority(), 1, -2.0), "meter", 1.0,
         1},
    };
    for (const auto& r : rows)
    {
        // A new item per row keeps the count of default calls from carrying over.
        test_item item("x");
        item.unit = r.unit;
        item.validate_unit();
        EXPECT_EQ(item.unit.name, r.name) << r.label;
        EXPECT_EQ(item.unit.factor, r.factor) << r.label;
        EXPECT_EQ(item.default_unit_calls, r.default_calls) << r.label;
    }
}

// Kind 0 says nothing about what is measured, so assigning such a unit replaces factor and name
// but leaves the kind of the target. Here the degree's kind 2 survives with the factor 2.0. Plain
// memberwise assignment would lose it.
TEST(ItemBases, UnitOfUnknownKindKeepsTheTargetsKind)
{
    test_item item("x");
    item.unit = unit_of_measure_degree();
    const unit_of_measure unknown_kind(2.0, 0);
    item.unit = unknown_kind;
    EXPECT_EQ(item.unit.kind, 2);
    EXPECT_EQ(item.unit.factor, 2.0);
    EXPECT_EQ(item.unit.name, "");
}

// Moving empties the texts of the source, but its numeric code stays, so a moved-from item must
// not be recognised by its code. The language itself promises only a valid state for a moved-from
// string, so the emptiness is pinned here for construction and assignment alike.
TEST(ItemBases, MovedFromAliasItemIsEmptyButKeepsItsCode)
{
    authorized_alias_item source("meter", "m");
    source.authority = authority("EPSG", 9001);
    const authorized_alias_item target(std::move(source));
    EXPECT_EQ(target.name, "meter");
    EXPECT_EQ(target.alias, "m");
    EXPECT_EQ(target.authority.name, "EPSG");
    EXPECT_TRUE(source.name.empty());
    EXPECT_TRUE(source.alias.empty());
    EXPECT_TRUE(source.authority.name.empty());
    EXPECT_EQ(source.authority.code, 9001);

    authorized_alias_item assigned;
    authorized_alias_item second("foot", "ft");
    second.authority = authority("EPSG", 9002);
    assigned = std::move(second);
    EXPECT_EQ(assigned.alias, "ft");
    EXPECT_EQ(assigned.authority.code, 9002);
    EXPECT_TRUE(second.alias.empty());
    EXPECT_TRUE(second.authority.name.empty());
}

// A base constructor can't reach the overrides in test_item, so this state comes from the bases
// themselves. The limits are in radians: west is minus pi and north is half of pi.
TEST(ItemBases, GeodeticItemStartsUnitlessOverTheWholeWorld)
{
    const test_item item("x");
    EXPECT_EQ(item.unit.kind, 0);
    EXPECT_EQ(item.unit.factor, 1.0);
    EXPECT_TRUE(item.unit.name.empty());
    EXPECT_TRUE(item.area.name.empty());
    EXPECT_EQ(item.area.authority.code, -1);
    EXPECT_EQ(item.area.west.value(), -3.141592653589793);
    EXPECT_EQ(item.area.north.value(), 1.5707963267948966);
}
} // namespace
