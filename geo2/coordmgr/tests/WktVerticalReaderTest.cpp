// The vertical readers: VERT_CS, fixed offsets and geoid models of a vertical transformation, the
// geographic system the models refer to, and the messages of the vertical transformations that fail.
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/items/models/grid_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;

// Feeds WKT for vertical systems, height offsets and geoid models to a wkt_reader and checks the
// vertical_datum or geoid it fills, along with the reader's error text. The texts are assembled
// from the constants below, usually a TRANSFORM around a GEOGCS, a VERT_CS and one or more
// PARAM_MT models. The coordinate_manager supplies the geographic systems the models can refer to.
// Messages add up in reader.error over several calls, so tests that compare them use a new reader
// or count on the sum. Failed reads can leave a partly filled datum, which is checked as well.
const std::string wgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])";
// The system and its datum have different names on purpose, so a test can tell which of the two
// ended up in datum.name and which in datum.identity.
const std::string vert_cs = R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],)"
                            R"(AXIS["height",UP],UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";
// The offset is given in feet: 2.5 * 0.3048 = 0.762 metres, the value the tests expect from
// fixed_offset.
const std::string offset_model = R"(PARAM_MT["fixed height offset",PARAMETER["vertical_offset",2.5],)"
                                 R"(UNIT["foot",0.3048],AUTHORITY["EPSG","9616"]])";
const std::string geoid_model = R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM 2008"],)"
                                R"(PARAMETER["geoid_model_file","egm08.gtx"],PARAMETER["file_format","gtx"],)"
                                R"(PARAMETER["interpolation_method","bilinear"],)"
                                R"(PARAMETER["transformation_accuracy",0.5]])";

// The VERT_CS reader takes the element itself, not the container a parsed text is.
bool read_vertical_cs(wkt_reader& reader, const std::string& text, vertical_datum& datum)
{
    // A named object, so that the parsed tree outlives the call that reads an element inside it.
    const wkt_object parsed(text);
    return reader.read_vertical_cs(Vek::geo2::wkt::container_element(parsed), datum);
}

TEST(WktVerticalReader, VerticalSystem)
{
    wkt_reader reader;
    vertical_datum datum;
    ASSERT_TRUE(read_vertical_cs(reader, vert_cs, datum));
    EXPECT_EQ(datum.name, "Local Height Level");
    EXPECT_EQ(datum.identity.name, "Local Height Level Model");
    EXPECT_EQ(datum.unit.name, "meter");
    // The error is still empty after a successful read, so the text compared below comes from the
    // three failures alone.
    EXPECT_EQ(reader.error, "");

    EXPECT_FALSE(read_vertical_cs(reader, R"(VERT_CS["v",VERT_DATUM[]])", datum));
    EXPECT_FALSE(read_vertical_cs(reader, R"(VERT_CS[])", datum));
    EXPECT_FALSE(read_vertical_cs(reader, R"(GEOGCS["v"])", datum));
    // Each failed read appends its message to the earlier ones, so the three appear in call order:
    // empty VERT_DATUM, empty VERT_CS, wrong element type.
    EXPECT_EQ(reader.error, "Not enough parameters in vertical datum parameter list. "
                            "Not enough parameters in vertical_cs parameter list. "
                            "Not of type vertical_cs");
}

TEST(WktVerticalReader, ModelsReferToTheRegisteredGeographicSystem)
{
    wkt_reader reader;
    coordinate_manager manager;
    // Registered first to occupy index 0. WGS 84 then gets a later index, and a reader that simply
    // took the first datum would be caught.
    manager.add_geodetic_datum(geodetic_datum(datum_ellipsoid_grs_1980(), datum_meridian()));
    const int32_t wgs84_index =
        manager.add_geodetic_datum(geodetic_datum(datum_ellipsoid_wgs_84(), datum_meridian()));
    vertical_datum datum;
    ASSERT_TRUE(reader.read_vertical_transformation(wkt_object(R"(TRANSFORM["WGS 84 to LHL",)" + wgs84 + "," +
                                                               vert_cs + "," + offset_model + "," +
                                                               geoid_model + R"(,AUTHORITY["EPSG","5703"]])"),
                                                    datum, manager))
        << reader.error;
    // The models keep the order of the text, the offset before the geoid. The assertion also
    // guards the access to models()[1] below.
    ASSERT_EQ(datum.models().size(), 2u);
    // The reader converts with the UNIT inside the model: 2.5 feet become 0.762 metres.
    EXPECT_NEAR(datum.fixed_offset(-1), 2.5 * 0.3048, 1e-12);
    const vertical_model& geoid = *datum.models()[1];
    EXPECT_EQ(geoid.geodetic_datum_name, "WGS 84");
    EXPECT_EQ(geoid.geodetic_datum_index, wgs84_index);
    EXPECT_EQ(geoid.default_accuracy(), 0.5);
    // Two authorities are in play: 9616 belongs to the offset method and stays with its model,
    // while 5703 stands directly in the TRANSFORM and goes to the transformation reference.
    EXPECT_EQ(datum.models()[0]->method_authority().code, 9616);
    EXPECT_EQ(datum.name, "Local Height Level");
    EXPECT_EQ(datum.transformation_reference().name, "WGS 84 to LHL");
    EXPECT_EQ(datum.transformation_reference().authority.code, 5703);
    // Still two, so the GEOGCS in the text was matched with the registered datum and not added as
    // a third one.
    EXPECT_EQ(manager.geodetic_datums().size(), 2u);
}

TEST(WktVerticalReader, HorizontalReferenceAndFailures)
{
    struct row
    {
        std::string text;
        // Whether a geodetic datum is registered before reading. It becomes datum 0, which serves
        // as the horizontal reference when the text has no GEOGCS.
        bool with_datum;
        bool read;
        std::string error;
        const char* label;
    };
    // The blank at the end is part of the message, as it separates messages that are joined.
    // Comparisons here are exact.
    const std::string no_geographic =
        "No geographic CRS found - Vertical to vertical transformations are not currently supported. ";
    // The first two rows differ only in the registered datum: with one the read succeeds, without
    // it there is no horizontal reference. Two vertical systems fail even though datum 0 exists.
    // An empty error is not proof of success, since the fixed offset without a value returns false
    // and leaves no message.
    const std::vector<row> rows{
        {R"(TRANSFORM["t",)" + vert_cs + "," + offset_model + "]", true, true, "", "datum 0 of the manager"},
        {R"(TRANSFORM["t",)" + vert_cs + "," + offset_model + "]", false, false, no_geographic, "no datum 0"},
        {R"(TRANSFORM["t",)" + vert_cs + "," + vert_cs + "," + offset_model + "]", true, false, no_geographic,
         "two vertical systems"},
        {R"(TRANSFORM["t",)" + wgs84 + "," + vert_cs + ",CONCAT_MT[]]", true, false,
         "No models in concat_mt list of vertical transformation. ", "empty CONCAT_MT"},
        {R"(TRANSFORM["t",GEOGCS["Unknown"],)" + vert_cs + "]", true, false,
         "Vertical transformation referred to a non-existent horizontal CRS. ", "unknown empty GEOGCS"},
        {R"(TRANSFORM["t",)" + wgs84 + "," + vert_cs + R"(,PARAM_MT["Fixed_Height_Offset"],VERT_CS["x"]])",
         true, false, "", "a fixed offset without its value fails silently"},
        {R"(TRANSFORM["t",)" + wgs84 + R"(,PARAM_MT["vertical_offset",PARAMETER["vertical_offset",1]],)" +
             R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","a.gtx"]]])",
         true, false, "Could not construct geoid object - file type or interpolation method not supported. ",
         "a geoid without interpolation"},
        {R"(PARAM_MT["x"])", true, false, "Vertical transformation not of type transform. ",
         "not a TRANSFORM"},
        {R"(TRANSFORM["t"])", true, false, "No elements in vertical transformation. ", "no children"},
    };
    for (const row& r : rows)
    {
        // New for every row: messages would otherwise pile up in the error, and a datum from an
        // earlier row would provide the missing horizontal reference.
        wkt_reader reader;
        coordinate_manager manager;
        if (r.with_datum)
            manager.add_geodetic_datum(geodetic_datum(datum_ellipsoid_grs_1980(), datum_meridian()));
        vertical_datum datum;
        EXPECT_EQ(reader.read_vertical_transformation(wkt_object(r.text), datum, manager), r.read) << r.label;
        EXPECT_EQ(reader.error, r.error) << r.label;
    }
}

TEST(WktVerticalReader, ModelsBeforeAFailureStayAndLaterChildrenAreNotRead)
{
    // Fails because it names no interpolation method, the same cause as in the table above.
    const std::string failing = R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","a.gtx"]])";
    wkt_reader reader;
    coordinate_manager manager;
    vertical_datum datum;
    EXPECT_FALSE(reader.read_vertical_transformation(wkt_object(R"(TRANSFORM["t",)" + wgs84 + "," + vert_cs +
                                                                ",CONCAT_MT[" + offset_model + "," + failing +
                                                                R"(],VERT_CS["never read"]])"),
                                                     datum, manager));
    // A false result does not mean an untouched datum. The offset read before the failure is kept,
    // and so is the name from the first VERT_CS. The second VERT_CS would have replaced that name
    // had it been read.
    EXPECT_EQ(datum.models().size(), 1u);
    EXPECT_EQ(datum.name, "Local Height Level");

    vertical_datum both;
    // Clears what the failed read may have left, so that a failure of the next read prints only
    // its own message.
    reader.error.clear();
    // Here the VERT_CS comes after the models, and both models are still attached, so the order of
    // these children does not matter.
    ASSERT_TRUE(reader.read_vertical_transformation(wkt_object(R"(TRANSFORM["t",)" + wgs84 + ",CONCAT_MT[" +
                                                               offset_model + "," + geoid_model + "]," +
                                                               vert_cs + "]"),
                                                    both, manager))
        << reader.error;
    EXPECT_EQ(both.models().size(), 2u);
}

TEST(WktVerticalReader, AuthorityIsTakenFromTheLastAuthorityOnly)
{
    wkt_reader reader;
    // No datum is registered in advance. A GEOGCS that spells out its DATUM and SPHEROID is
    // enough, unlike the bare GEOGCS["Unknown"] in the failure table.
    coordinate_manager manager;
    vertical_datum datum;
    ASSERT_TRUE(reader.read_vertical_transformation(
        wkt_object(R"(TRANSFORM["t",)" + wgs84 + "," + vert_cs + "," + offset_model +
                   R"(,AUTHORITY["EPSG","5703"],AUTHORITY["EPSG"]])"),
        datum, manager))
        << reader.error;
    // The last AUTHORITY has no code, and the reader does not fall back on 5703 from the one
    // before it. What remains is the code of a default authority.
    EXPECT_EQ(datum.transformation_reference().authority.code, authority().code);
}

TEST(WktVerticalReader, GeoidModels)
{
    struct row
    {
        std::string text;
        int32_t type;
        std::string reference;
        int32_t code;
        const char* label;
    };
    // The reference is the name the model is tied to, and it depends on what the text offers: the
    // model_datum_name if given, the ellipsoid for a height correction, the file name for a local
    // grid, or a fixed name for the local model with code 900. The other rows expect code 0.
    const std::vector<row> rows{
        {R"(PARAM_MT["Geoid_Height_Model",PARAMETER["interpolation_method","tin"],)"
         R"(PARAMETER["model_datum_name","ETRS89"],PARAMETER["geoid_model_file","a.vgf"]])",
         vertical_model_kind::geoid_height_model, "ETRS89", 0, "named model with a TIN"},
        {R"(PARAM_MT["gtx",PARAMETER["interpolation_method","pro"],PARAMETER["geoid_model_file","a.pro"]])",
         vertical_model_kind::geoid_height_model, "Local Geoid Height Model", 900, "local model"},
        {R"(PARAM_MT["gtx",PARAMETER["interpolation_method","bilinear"],PARAMETER["geoid_model_file","b.gtx"]])",
         vertical_model_kind::geoid_height_model, "b.gtx", 0, "local grid"},
        {R"(PARAM_MT["Height_Correction_Model",PARAMETER["interpolation_method","spline"],)"
         R"(PARAMETER["ellipsoid","GRS 1980"]])",
         vertical_model_kind::height_correction_model, "GRS 1980", 0, "height correction"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        std::unique_ptr<geoid> read;
        // Starts with a value no row expects, so a type the reader fails to set shows up as a
        // mismatch.
        int32_t type = -1;
        std::string reference;
        // Unlike read_vertical_cs, this reader is handed the parsed text directly, without taking
        // the element out of its container first.
        ASSERT_TRUE(reader.read_geoid_model(wkt_object(r.text), read, type, reference))
            << r.label << reader.error;
        EXPECT_EQ(type, r.type) << r.label;
        EXPECT_EQ(reference, r.reference) << r.label;
        EXPECT_EQ(read->code(), r.code) << r.label;
    }
}

// The data mask of a bilinear geoid model read with the parameters given.
double mask_read(const std::string& parameters)
{
    wkt_reader reader;
    std::unique_ptr<geoid> read;
    int32_t type = 0;
    std::string reference;
    const bool made = reader.read_geoid_model(
        wkt_object(R"(PARAM_MT["Geoid_Height_Model",PARAMETER["interpolation_method","bilinear"])" +
                   parameters + "]"),
        read, type, reference);
    return made ? read->data_mask() : std::nan("");
}

TEST(WktVerticalReader, DataMasks)
{
    // Taken from the current settings rather than written as a number, so the test follows
    // whatever mask is configured.
    const double setting = current_grid_settings().grid_mask_value;
    // The mask of a model with no data_mask parameter, used as the reference for masks that cannot
    // be read.
    const double unset = mask_read("");
    struct row
    {
        std::string text;
        double mask;
    };
    // Unreadable masks are left unset rather than thrown out of the reader.
    const std::vector<row> rows{
        {"9999", setting},       {"0", setting}, {"999999.5", setting}, {"-32767", -32767.0},
        {"-32767abc", -32767.0}, {"abc", unset}, {"1e999999", unset},   {"-", unset}};
    for (const row& r : rows)
    {
        // Declared outside the assertion so that the value is available to the comparison after
        // it.
        double mask = 0.0;
        EXPECT_NO_THROW(mask = mask_read(R"(,PARAMETER["data_mask",")" + r.text + R"("])")) << r.text;
        EXPECT_EQ(mask, r.mask) << r.text;
    }
}

TEST(WktVerticalReader, SetUpsStoreTheirVerticalDatum)
{
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.read_crs_text(
        wgs84 + R"(,TRANSFORM["t",)" + wgs84 + "," + vert_cs + "," + offset_model + "]", manager, false))
        << reader.error;
    // The vertical datum is looked up by the name of its geographic system, not by its own name,
    // Local Height Level.
    const vertical_datum* stored = manager.vertical_datum_by_name("WGS 84");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, "Local Height Level");
    // The GEOGCS at the start of the text is the first datum in this manager, hence index 0.
    EXPECT_EQ(stored->geodetic_datum_index, 0);
    EXPECT_NEAR(stored->fixed_offset(-1), 0.762, 1e-12);

    // A compound system has no TRANSFORM and so no models, yet its VERT_CS is still stored under
    // the geographic system it is combined with.
    coordinate_manager compound;
    ASSERT_TRUE(reader.read_crs_text(R"(COMPD_CS["c",)" + wgs84 + "," + vert_cs + "]", compound, false))
        << reader.error;
    ASSERT_NE(compound.vertical_datum_by_name("WGS 84"), nullptr);
}

TEST(WktVerticalReader, ModelNameTests)
{
    using namespace Vek::geo2::wkt;
    // Model names are compared loosely: upper case, blanks and hyphens make no difference. The
    // bare word geoid is still not enough to count as a geoid model.
    EXPECT_TRUE(is_vertical_offset_model_name("FIXED height-offset"));
    EXPECT_TRUE(is_geoid_model_name("height correction model"));
    EXPECT_FALSE(is_geoid_model_name("geoid"));
    EXPECT_EQ(grid_model_parameter_id("ellipsoid"), 7);
    EXPECT_EQ(grid_model_parameter_id("shift_model_file"), 14);
    // Parameter names, in contrast, must match in case. An unknown name gives -1, which a caller
    // has to check before using the id.
    EXPECT_EQ(grid_model_parameter_id("Shift_Model_File"), -1);
}
} // namespace
