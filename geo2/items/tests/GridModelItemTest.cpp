// Grid model definitions: presence marks, announcements, parameter texts both ways, codes, units, copies
// and equality.
#include "geo2/items/models/grid_model_item.h"
#include "geo2/items/models/grid_settings.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;
using id_t = grid_model_parameter_id_t;

// Counts the announcements that reach the derived model.
class counting_model : public grid_model_item
{
public:
    using grid_model_item::grid_model_item;
    // Replaces the inherited reaction with a count, so the tests see how often a change was
    // announced and nothing else happens.
    void update() override { ++updates; }
    // Set to zero after the base constructor has run. A virtual call made during that construction
    // would not reach the override either, so counting starts with the finished object.
    int updates = 0;
};

// Writing through one id changes what the other id reads, but has_value answers for the id that
// was used. Code that asks whether the source ellipsoid was given must therefore check both ids.
TEST(GridModelItem, EllipsoidIdsShareOneValueButKeepTheirOwnMarks)
{
    grid_model_parameters item;
    EXPECT_EQ(item.source_ellipsoid().name, "WGS 84");
    item.set_text(id_t::ellipsoid, "Bessel 1841", false);
    EXPECT_EQ(item.text(id_t::source_ellipsoid), "Bessel 1841");
    EXPECT_TRUE(item.has_value(id_t::ellipsoid));
    EXPECT_FALSE(item.has_value(id_t::source_ellipsoid));
}

// An id can be marked as set without being announced: the rows expecting 0 updates still expect
// has_value to be true.
TEST(GridModelItem, OnlyTheEllipsoidsAndTheFileLocationAnnounceAChange)
{
    struct row
    {
        id_t id;
        const char* text;
        int updates;
    };
    for (const row& r :
         {row{id_t::source_ellipsoid, "GRS 1980", 1}, row{id_t::ellipsoid, "GRS 1980", 1},
          row{id_t::target_ellipsoid, "GRS 1980", 1}, row{id_t::file_path, "/data", 1},
          row{id_t::file_name, "g.gtx", 1}, row{id_t::file_format, "gtx", 0},
          row{id_t::interpolation, "spline", 0}, row{id_t::data_mask, "5", 0}, row{id_t::name, "geoid", 0}})
    {
        // A fresh model per row starts the count at zero, so an expected 1 belongs to that row's
        // id alone.
        counting_model model;
        model.set_text(r.id, r.text, true);
        EXPECT_EQ(model.updates, r.updates) << static_cast<int>(r.id);
        EXPECT_TRUE(model.has_value(r.id)) << static_cast<int>(r.id);
        // With the last argument false the same call must leave the count where it was, also for
        // the ids that do announce.
        model.set_text(r.id, r.text, false);
        EXPECT_EQ(model.updates, r.updates) << "silent " << static_cast<int>(r.id);
    }
    counting_model model;
    // The cast selects the assignment of the base, which the implicitly declared assignment of
    // counting_model hides. However many fields it copies, one announcement is expected.
    static_cast<grid_model_item&>(model) = grid_model_parameters();
    EXPECT_EQ(model.updates, 1) << "assignment announces once";
}

TEST(GridModelItem, NumbersTheirDefaultsAndTexts)
{
    grid_model_parameters item;
    EXPECT_EQ(item.text(id_t::factors), "1.000000000000000");
    // Zero would wipe out whatever it multiplies, so the number is refused: the factor stays 1 and
    // no presence mark is set.
    item.set_value(id_t::factors, 0.0, false);
    EXPECT_FALSE(item.has_value(id_t::factors)) << "a zero factor is refused";
    EXPECT_EQ(item.factors()[2], 1.0);
    // A mask of 0 means that none was chosen, and reading it then yields the mask of the current
    // settings. The first check ties the result to the settings, the second pins the value they
    // have by default.
    item.set_value(id_t::data_mask, 0.0, false);
    EXPECT_EQ(item.data_mask(), current_grid_settings().grid_mask_value);
    EXPECT_EQ(item.data_mask(), -999.0);
    item.set_value(id_t::data_mask, 5.0, false);
    EXPECT_EQ(item.text(id_t::data_mask), "5.0000");
    // Text and number differ here: text that can't be read stores the factor 1 and sets the mark,
    // while the number 0 above left the mark unset.
    item.set_text(id_t::factors, "no number", false);
    EXPECT_EQ(item.factors()[2], 1.0);
    EXPECT_TRUE(item.has_value(id_t::factors)) << "an unreadable factor reads as 1";
    item.set_text(id_t::max_value, "12.5", false);
    EXPECT_EQ(item.value(id_t::max_value), 12.5);
    // Asking for the number of a text parameter gives 0.0, and an id outside the known ones gives
    // a fixed text, so neither call needs a check beforehand.
    EXPECT_EQ(item.value(id_t::name), 0.0);
    EXPECT_EQ(item.text(static_cast<id_t>(28)), "unknown parameter");
}

// Texts are normalised on the way in, so what comes out may differ: "meters" is shown as "metres"
// and "TIN" as "tin_shift".
TEST(GridModelItem, TextsOfEveryKindRoundTrip)
{
    struct row
    {
        id_t id;
        const char* text;
        const char* shown;
    };
    // One item serves all rows, so a rejected text is seen to replace the earlier value and not to
    // keep it. After status "3" the text "x" gives "0", and after format "NTV2" the text "ntv"
    // gives an empty format.
    grid_model_parameters item;
    for (const row& r :
         {row{id_t::name, "EGM96", "EGM96"}, row{id_t::status, "3", "3"}, row{id_t::status, "x", "0"},
          row{id_t::source_datum_name, "WGS 84", "WGS 84"}, row{id_t::file_format, "NTV2", "ntv2"},
          row{id_t::file_format, "ntv", ""}, row{id_t::file_unit, "meters", "metres"},
          row{id_t::file_type, "TIN", "tin_shift"}, row{id_t::file_type, "spline", "grid_shift"},
          row{id_t::interpolation, "Spline", "spline"},
          row{id_t::model_type, "geoid height model", "Geoid Height Model"},
          row{id_t::model_type, "Geoid", "default"}, row{id_t::default_accuracy, "0.05", "0.0500"},
          row{id_t::model_unit_name, "degree", "degree"},
          row{id_t::model_unit_factor, "0", "1.000000000000000"}})
    {
        item.set_text(r.id, r.text, false);
        EXPECT_EQ(item.text(r.id), r.shown) << static_cast<int>(r.id) << " " << r.text;
    }
}

TEST(GridModelItem, CodeFallsBackToTheItemsOwnAuthority)
{
    // A code given with the name also fills in the authority, as VEK with the same number.
    const grid_model_parameters vek("model", 1000);
    EXPECT_EQ(vek.authority.name, "VEK");
    EXPECT_EQ(vek.authority.code, 1000);
    EXPECT_EQ(vek.code(), 1000);

    counting_model epsg;
    epsg.set_text(id_t::authority_name, "EPSG", false);
    epsg.set_text(id_t::authority_code, "5773", false);
    EXPECT_TRUE(epsg.has_value(id_t::authority_code));
    // The code of a foreign authority is not taken as the model's own: EPSG 5773 is set, yet
    // code() stays 0 until set_code gives 17. That call in turn leaves the EPSG authority alone.
    EXPECT_EQ(epsg.code(), 0);
    epsg.set_code(17, false);
    EXPECT_EQ(epsg.code(), 17);
    EXPECT_EQ(epsg.authority.name, "EPSG") << "an existing authority stays";

    grid_model_parameters unread;
    unread.set_text(id_t::authority_code, "", false);
    // An authority code counts as present only together with an authority name, and neither is
    // given here.
    EXPECT_FALSE(unread.has_value(id_t::authority_code)) << "no name, no code";
}

TEST(GridModelItem, FormatsAndFileUnitsSetTheModelUnits)
{
    grid_model_parameters item;
    // The format brings its file unit with it: EENNDD selects unit code 3, the metre, which then
    // becomes both model units.
    item.set_file_format("EENNDD", false);
    EXPECT_EQ(item.file_format(), 11);
    EXPECT_EQ(item.file_unit(), 3);
    EXPECT_EQ(item.first_unit.name, "meter");
    EXPECT_EQ(item.second_unit.name, "meter");

    grid_model_parameters geographic;
    // The value unit has to be set before the file unit for this check, since it shows that
    // set_file_unit changes the first unit and spares a second one that already has a name.
    geographic.set_value_unit(unit_of_measure_foot());
    geographic.set_file_unit(1, false);
    EXPECT_EQ(geographic.first_unit.name, "degree");
    EXPECT_EQ(geographic.second_unit.name, "foot") << "a named value unit stays";
    // Applying the file unit explicitly overrides that protection and turns the foot back into the
    // metre.
    geographic.set_units_from_file_unit();
    EXPECT_EQ(geographic.second_unit.name, "meter") << "unless the file unit is applied";

    geographic.set_file_unit(unit_of_measure_foot(), false);
    // The foot has no grid unit code, so 255 is reported, but the unit itself still reaches
    // first_unit.
    EXPECT_EQ(geographic.file_unit(), 255);
    EXPECT_EQ(geographic.first_unit.name, "foot");
    // Without a file name there is no model file. Once name and path are both set they are joined
    // with a slash.
    EXPECT_EQ(geographic.model_file(), "");
    geographic.set_file_name("g.gtx", false);
    geographic.set_file_path("/data/geoid", false);
    EXPECT_EQ(geographic.model_file(), "/data/geoid/g.gtx");
}

TEST(GridModelItem, CopiesCarryFactorsOnlyWhenSetAndEqualityIgnoresDatumNames)
{
    grid_model_parameters item({{id_t::name, "g"}, {id_t::file_name, "g.gtx"}, {id_t::factors, "2"}});
    EXPECT_EQ(item.factors()[2], 2.0);
    grid_model_parameters copy(item);
    EXPECT_TRUE(copy == item);
    EXPECT_TRUE(copy.has_value(id_t::factors));
    // Datum names and the extra name stay out of the comparison, so two definitions that differ in
    // nothing else are equal.
    copy.set_source_datum_name("ED50", false);
    copy.set_extra_name("extra", false);
    EXPECT_TRUE(copy == item);

    struct row
    {
        const char* label;
        // A plain function pointer suffices because the lambdas in the rows capture nothing.
        void (*change)(grid_model_parameters&);
    };
    for (const row& r :
         {row{"name", [](grid_model_parameters& m) { m.name = "h"; }},
          row{"status", [](grid_model_parameters& m) { m.status = 2; }},
          row{"file", [](grid_model_parameters& m) { m.set_file_name("h.gtx", false); }},
          row{"ellipsoid", [](grid_model_parameters& m) { m.set_target_ellipsoid("Bessel 1841", false); }},
          row{"unit", [](grid_model_parameters& m) { m.set_value_unit(unit_of_measure_foot()); }},
          row{"accuracy", [](grid_model_parameters& m) { m.set_default_accuracy(0.1, false); }},
          row{"kind", [](grid_model_parameters& m) { m.set_model_type(1, false); }}})
    {
        // Each change is made to a new copy of the unchanged item, so a single differing field has
        // to be enough to break equality.
        grid_model_parameters changed(item);
        r.change(changed);
        EXPECT_TRUE(changed != item) << r.label;
    }
}
} // namespace
