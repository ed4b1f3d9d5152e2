// WKT coordinate-system definitions identified through the EPSG dataset: their codes, the VDATUM height
// unit in the code, WGS 84 equivalence, renaming, and identified systems compared by code.
#include "epsg/tests/EpsgTestDatasets.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;

// The tests build definitions directly over the shared dataset, without a manager or a catalogue,
// so the codes seen here come from identification alone.
class WktCrsIdentification : public ::testing::Test
{
protected:
    // Opened once for the suite, since the tests only hand the pointer on to the definitions they
    // build.
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    static Vek::geo2::EpsgDatabase* db;
};
Vek::geo2::EpsgDatabase* WktCrsIdentification::db = nullptr;

// The geographic system with a VDATUM of the given height unit.
std::string WithVdatum(const std::string& unit)
{
    std::string text = wgs84_geographic;
    // Inserting before the last character puts the VDATUM inside the closing bracket, as the last
    // child of the geographic system and not as an object after it.
    text.insert(text.size() - 1, R"(,VDATUM["Mean Sea Level",)" + unit + "]");
    return text;
}

TEST_F(WktCrsIdentification, SystemsTakeTheirIdentifiedCodes)
{
    const struct
    {
        const char* label;
        std::string text;
        int64_t code;
        bool projected;
        bool wgs84Equivalent;
    } rows[] = {
        {"UTM 31 north", wgs84_utm(31), 32631, true, false},
        {"UTM 17 north", wgs84_utm(17), 32617, true, false},
        {"WGS 84 geographic", wgs84_geographic, 4326, false, true},
        {"ED50 with its shift", ed50_towgs84, 4230, false, false},
    };
    for (const auto& row : rows)
    {
        const WktCrs crs(db, row.text);
        ASSERT_TRUE(crs.IsValid()) << row.label << ": " << crs.Error();
        EXPECT_TRUE(crs.IsIdentified()) << row.label;
        EXPECT_EQ(crs.Code(), row.code) << row.label;
        // Without a VDATUM unit there is nothing to add to the identified code, so both codes are
        // the same.
        EXPECT_EQ(crs.SecondCode(), row.code) << row.label;
        EXPECT_EQ(crs.IsProjected(), row.projected) << row.label;
        EXPECT_EQ(crs.IsWgs84Equivalent(), row.wgs84Equivalent) << row.label;
        bool unique = false;
        // Of these rows only ED50 has a datum transformation to find, its TOWGS84 node. The
        // projected rows and WGS 84 itself have none.
        EXPECT_EQ(crs.DatumTransformationNode(unique) == nullptr, row.wgs84Equivalent || row.projected)
            << row.label;
    }
}

TEST_F(WktCrsIdentification, TheVdatumHeightUnitIsPartOfTheCode)
{
    // The two systems are alike except for the height unit, so a difference between their codes
    // can only come from it.
    const WktCrs metres(db, WithVdatum(R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])"));
    const WktCrs feet(db, WithVdatum(R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])"));
    ASSERT_TRUE(metres.IsValid()) << metres.Error();
    ASSERT_TRUE(feet.IsValid()) << feet.Error();
    EXPECT_TRUE(metres.HasVdatumUnit());
    // The code is the identified one plus the unit's EPSG code times the step, here 4326 + 9001 *
    // step. Feet, with 9002, therefore lie exactly one step higher.
    EXPECT_EQ(metres.Code(), 4326 + 9001 * WktCrs::kVdatumUnitCodeStep);
    EXPECT_EQ(feet.Code() - metres.Code(), WktCrs::kVdatumUnitCodeStep);
    // The second code leaves the height unit out, so it still names the plain system.
    EXPECT_EQ(feet.SecondCode(), 4326);
    EXPECT_DOUBLE_EQ(feet.VerticalFactor(), 0.3048);
}

TEST_F(WktCrsIdentification, IdentifiedSystemsCompareByCode)
{
    // The same zone written with an authority: another text, the same system.
    std::string withAuthority = wgs84_utm(31);
    // The AUTHORITY becomes the last child of the projected system, because it goes in before the
    // final bracket.
    withAuthority.insert(withAuthority.size() - 1, R"(,AUTHORITY["EPSG","32631"])");
    const WktCrs plain(db, wgs84_utm(31));
    const WktCrs stated(db, withAuthority);
    // Makes sure that the identity found below cannot come from two equal texts.
    ASSERT_NE(plain.Text(), stated.Text());
    // The transformer is given the addresses of the local definitions, which are declared before
    // it and so outlive it.
    WktTransformer same(db, nullptr, &plain, &stated, 0);
    ASSERT_TRUE(same.IsValid());
    EXPECT_TRUE(same.IsIdentity(false));

    // Zone 32 differs from zone 31 in its central meridian, 9 instead of 3 degrees, and has a code
    // of its own.
    const WktCrs otherZone(db, wgs84_utm(32));
    WktTransformer different(db, nullptr, &plain, &otherZone, 0);
    ASSERT_TRUE(different.IsValid());
    EXPECT_FALSE(different.IsIdentity(false));
}

TEST_F(WktCrsIdentification, ACodeGivesTheDatasetsSystem)
{
    const struct
    {
        const char* label;
        Vek::geo2::epsg_code code;
        bool projected;
    } rows[] = {
        {"UTM 31 north", 32631, true},
        {"WGS 84 geographic", 4326, false},
    };
    for (const auto& row : rows)
    {
        // Starts as the empty system, which is valid in itself. The code and the manager checked
        // below must therefore come from FromEpsgCode.
        WktCrs crs(db, "");
        ASSERT_TRUE(crs.FromEpsgCode(row.code)) << row.label << ": " << crs.Error();
        EXPECT_TRUE(crs.IsIdentified()) << row.label;
        EXPECT_EQ(crs.Code(), row.code) << row.label;
        EXPECT_EQ(crs.IsProjected(), row.projected) << row.label;
        EXPECT_NE(crs.Manager(), nullptr) << row.label;
    }
}

TEST_F(WktCrsIdentification, AnUnknownCodeLeavesAnInvalidSystemNotTheEmptyOne)
{
    // Starts from a valid system, so the failed call has a code, a tree and a manager to remove.
    WktCrs crs(db, wgs84_utm(31));
    EXPECT_FALSE(crs.FromEpsgCode(999999));
    EXPECT_FALSE(crs.IsValid());
    // 0 means no system, whereas the empty system has kEmptySystemCode. A failed lookup must not
    // pass for the empty system, which counts as valid.
    EXPECT_EQ(crs.Code(), 0);
    EXPECT_EQ(crs.Error(), "The WKT string is not valid.");
    EXPECT_EQ(crs.Manager(), nullptr);

    // Without a dataset even a code as common as 4326 cannot be resolved.
    WktCrs withoutDataset(nullptr, "");
    EXPECT_FALSE(withoutDataset.FromEpsgCode(4326));
    EXPECT_EQ(withoutDataset.Code(), 0);
}

// The system as the dataset writes it, as a tree's compact text.
std::string DatasetText(Vek::geo2::EpsgDatabase* db, Vek::geo2::epsg_code code, int32_t nameStyle)
{
    std::string errors;
    // Parsing the text and writing it again gives it the same compact form that a definition's
    // Text has, so differences in layout do not disturb the comparison.
    return Vek::geo2::wkt::wkt_object(db->GetCrsWkt(code, false, nameStyle, errors)).to_string(false);
}

// The text with the first object's name replaced.
std::string Renamed(std::string text, const std::string& oldName, const std::string& newName)
{
    // Only the first occurrence changes, and the caller's text is untouched because the parameter
    // is a copy. Text that is not found makes replace throw std::out_of_range, so a changed
    // fixture does not pass unnoticed.
    return text.replace(text.find(oldName), oldName.size(), newName);
}

TEST_F(WktCrsIdentification, AssumedSystemsBecomeTheDatasetsStandIns)
{
    // The name alone decides here: the first text still describes UTM zone 31 and the second still
    // ED50, yet they end as 3395 and 4326.
    const struct
    {
        const char* label;
        std::string text;
        Vek::geo2::epsg_code code;
        bool projected;
    } rows[] = {
        {"assumed UTM", Renamed(wgs84_utm(31), "WGS 84 / UTM zone 31N", "WP_Assumed_UTM"), 3395, true},
        {"assumed geographic", Renamed(ed50_towgs84, "ED50", "WG_Assumed_Geographic"), 4326, false},
    };
    for (const auto& row : rows)
    {
        const WktCrs crs(db, row.text);
        ASSERT_TRUE(crs.IsValid()) << row.label << ": " << crs.Error();
        EXPECT_EQ(crs.Code(), row.code) << row.label;
        EXPECT_EQ(crs.IsProjected(), row.projected) << row.label;
        // The second text came with a TOWGS84 node, which disappears along with the rest of the
        // ED50 definition.
        EXPECT_EQ(crs.Find("TOWGS84"), nullptr) << row.label;
    }
    // The whole text is the dataset's, written in name style 1; the plain WGS 84 test below
    // expects style 0.
    EXPECT_EQ(WktCrs(db, rows[0].text).Text(), DatasetText(db, 3395, 1));
}

TEST_F(WktCrsIdentification, PlainWgs84TakesTheDatasetsTextUnlessItHasAVdatumUnit)
{
    const std::string datasetText = DatasetText(db, 4326, 0);
    const WktCrs plain(db, wgs84_geographic);
    ASSERT_TRUE(plain.IsValid()) << plain.Error();
    // Makes sure that the fixture's text really differs from the dataset's, since otherwise the
    // next check would pass without any replacement.
    ASSERT_NE(Vek::geo2::wkt::wkt_object(wgs84_geographic).to_string(false), datasetText);
    EXPECT_EQ(plain.Text(), datasetText);
    EXPECT_EQ(plain.Code(), 4326);

    const WktCrs withVdatum(db, WithVdatum(R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])"));
    ASSERT_TRUE(withVdatum.IsValid()) << withVdatum.Error();
    // The dataset's text has no VDATUM, so taking it over would lose the height unit. That is why
    // such a system keeps its own text.
    EXPECT_NE(withVdatum.Find("VDATUM"), nullptr);
    EXPECT_NE(withVdatum.Text(), datasetText);
}

TEST_F(WktCrsIdentification, AShiftToWgs84BecomesATransformObject)
{
    WktCrs crs(db, ed50_towgs84);
    ASSERT_TRUE(crs.ConvertToWgs84Node());
    EXPECT_EQ(crs.Find("TOWGS84"), nullptr);
    // The tree's children are the top-level objects: the system comes first and the new TRANSFORM
    // second.
    ASSERT_EQ(crs.Tree()->child_count(), 2u);
    const Vek::geo2::wkt::wkt_object& transform = *crs.Tree()->child_at(1);
    EXPECT_TRUE(transform.is_keyword("TRANSFORM"));
    EXPECT_EQ(transform.name(), "ED50_to_WGS84");
    // In order: the source system, the target system and the parameters of the step between them.
    ASSERT_EQ(transform.child_count(), 3u);
    EXPECT_EQ(transform.child_at(0)->name(), "ED50");
    EXPECT_EQ(transform.child_at(1)->to_string(false), DatasetText(db, 4326, 0));
    const Vek::geo2::wkt::wkt_object& shift = *transform.child_at(2);
    EXPECT_TRUE(shift.is_keyword("PARAM_MT"));
    EXPECT_EQ(shift.name(), "position_vector");
    const struct
    {
        // TOWGS84 lists three shifts, three rotations and a scale, and the parameters keep that
        // order. Rotations and scale appear even when they are 0.
        const char* name;
        double value;
    } parameters[] = {{"dx", -87}, {"dy", -98}, {"dz", -121}, {"ex", 0}, {"ey", 0}, {"ez", 0}, {"ppm", 0}};
    ASSERT_EQ(shift.child_count(), std::size(parameters));
    for (size_t i = 0; i < std::size(parameters); ++i)
    {
        EXPECT_EQ(shift.child_at(i)->name(), parameters[i].name) << i;
        // Index 0 of a parameter is its name, so the number is read at index 1.
        EXPECT_DOUBLE_EQ(shift.child_at(i)->double_value(1), parameters[i].value) << parameters[i].name;
    }
    // The WKT reader takes the new object as the system's way to WGS 84.
    EXPECT_TRUE(crs.BuildCoordinateManager(false)) << crs.Error();
}

TEST_F(WktCrsIdentification, AShiftOfNothingIsDroppedAndABadValueThrows)
{
    WktCrs zero(db, Renamed(ed50_towgs84, "-87,-98,-121", "0,0,0"));
    // The call succeeds although no TRANSFORM is added: a shift of nothing needs no step, and only
    // the system is left in the tree.
    ASSERT_TRUE(zero.ConvertToWgs84Node());
    EXPECT_EQ(zero.Find("TOWGS84"), nullptr);
    EXPECT_EQ(zero.Tree()->child_count(), 1u);

    // The constructor accepts the text; the value "x" is read as a number only during the
    // conversion, which then throws.
    WktCrs bad(db, Renamed(ed50_towgs84, "-87,-98,-121", "-87,x,-121"));
    EXPECT_THROW(bad.ConvertToWgs84Node(), std::invalid_argument);

    // A definition without a system has nothing to convert, which is reported as false and not
    // thrown.
    WktCrs none;
    EXPECT_FALSE(none.ConvertToWgs84Node());
}

TEST_F(WktCrsIdentification, RenameGivesTheSystemNodesTheNewName)
{
    WktCrs crs(db, wgs84_utm(31));
    // An empty name is refused, and the definition can still be renamed afterwards.
    EXPECT_FALSE(crs.Rename(""));
    ASSERT_TRUE(crs.Rename("Site grid"));
    EXPECT_EQ(crs.Name(), "Site grid");
    // The base geographic system has a name of its own and keeps it.
    EXPECT_EQ(crs.Find("GEOGCS")->name(), "WGS 84");

    // There is no system node that could take the name.
    WktCrs empty;
    EXPECT_FALSE(empty.Rename("Site grid"));
}
} // namespace
