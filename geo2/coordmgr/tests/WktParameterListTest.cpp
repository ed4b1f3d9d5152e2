// PARAMETER lists and the value-list readers of the WKT reader: normalised names, the scale factor of 0,
// Helmert levels and variants, polynomial coefficients kept inside their vectors, areas and definitions
// found by authority.
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_parameter_list;
using Vek::geo2::wkt::wkt_reader;

// Wraps the parameters in a dummy X element so that they parse as the children of one node, which
// child_at(0) then picks out. The parsed tree is a temporary that lasts only until the list has
// been read; the list is returned by value.
wkt_parameter_list list_of(const std::string& parameters)
{
    return Vek::geo2::wkt::read_parameter_list(*wkt_object("X[" + parameters + "]").child_at(0));
}

TEST(WktParameterList, NormalisesNamesAndKeepsOnlyRecordsWithAValueOrAUnit)
{
    const wkt_parameter_list list =
        list_of(R"(PARAMETER["Scale Factor",0,UNIT["unity",1]],PARAMETER["name only"],)"
                R"(PARAMETER["Height",UNIT["metre",1]],PARAMETER["False_Easting",500000.000])");
    // Four parameters go in and three stay: "name only" has neither value nor unit, while "Height"
    // is kept for its unit with an empty value.
    ASSERT_EQ(list.size(), 3u);
    // A scale factor of 0 is read as 1, but 0.9996 further down passes unchanged.
    EXPECT_EQ(list.get_or_empty("scale_factor").value, "1");
    EXPECT_FALSE(list.contains("name_only"));
    EXPECT_EQ(list.get_or_empty("height").value, "");
    // Lookup ignores case as well, and the value stays the text that was read, trailing zeros
    // included.
    EXPECT_EQ(list.get_or_empty("FALSE_EASTING").value, "500000.000");
    EXPECT_EQ(
        list_of(R"(PARAMETER["scale_factor",0.9996,UNIT["unity",1]])").get_or_empty("scale_factor").value,
        "0.9996");
    // The trailing x keeps the text from being a number, and the list records the name of the
    // parameter at fault.
    const wkt_parameter_list bad = list_of(R"(PARAMETER["scale_factor","0.9x",UNIT["unity",1]])");
    EXPECT_EQ(bad.unreadable, "scale_factor");
}

TEST(WktParameterList, ValuesConvertThroughTheirOwnUnit)
{
    const wkt_parameter_list list =
        list_of(R"(PARAMETER["a",10,UNIT["US survey foot",0.304800609601219]],PARAMETER["b",10])");
    // The unit's factor is applied to the value: 10 * 0.304800609601219 is 3.04800609601219
    // metres. Without a unit, as for b, the number comes back as it is, whatever unit is asked
    // for.
    EXPECT_NEAR(list.get_or_empty("a").value_in(unit_of_measure_meter()), 3.04800609601219, 1e-12);
    EXPECT_EQ(list.get_or_empty("b").value_in(unit_of_measure_foot()), 10.0);
}

TEST(WktParameterList, MatrixValuesRaiseTheirLevelAndNameTheVariant)
{
    wkt_reader reader;
    // The same values are passed to each call, so the level builds up: translations give 1, the
    // scale in ppm gives 2 and a rotation centre coordinate gives 3.
    Vek::geo2::wkt::matrix_values values;
    const wkt_parameter_list list =
        list_of(R"(PARAMETER["dx",1],PARAMETER["dy",2],PARAMETER["dz",3],PARAMETER["matrix","helmert_ra"])");
    for (const auto& record : list)
        reader.read_matrix_value(record, values);
    EXPECT_EQ(values.level, 1);
    EXPECT_EQ(values.variant, 1);
    EXPECT_EQ(values.translations[2], 3.0);
    reader.read_matrix_value(list_of(R"(PARAMETER["ppm",0.5])").get_or_empty("ppm"), values);
    EXPECT_EQ(values.level, 2);
    reader.read_matrix_value(list_of(R"(PARAMETER["cx",7,UNIT["foot",0.3048]])").get_or_empty("cx"), values);
    EXPECT_EQ(values.level, 3);
    EXPECT_EQ(values.length_unit.factor, 0.3048);
    EXPECT_EQ(reader.error, "");
    // Rates belong to read_matrix_rate, so this reader returns false and leaves a warning.
    EXPECT_FALSE(
        reader.read_matrix_value(list_of(R"(PARAMETER["rate_dx",1])").get_or_empty("rate_dx"), values));
    EXPECT_EQ(reader.error, "Warning: unidentified parameter in matrix value list. ");
}

TEST(WktParameterList, RatesAndEpochs)
{
    wkt_reader reader;
    Vek::geo2::wkt::matrix_rates rates;
    // The dx at the end is no rate; it causes the warning without disturbing the two values read
    // before it.
    for (const auto& record : list_of(R"(PARAMETER["rate_ey",0.2],PARAMETER["t_0",2010],PARAMETER["dx",1])"))
        reader.read_matrix_rate(record, rates);
    EXPECT_EQ(rates.rotation_rates[1], 0.2);
    EXPECT_EQ(rates.t_0, 2010.0);
    EXPECT_EQ(reader.error, "Warning: unidentified parameter in matrix rates list. ");
}

TEST(WktParameterList, PolynomialCoefficientsStayInsideTheirVectors)
{
    wkt_reader reader;
    Vek::geo2::wkt::polynomial_values values;
    // A coefficient before "dim" has no room yet.
    for (const auto& record :
         list_of(R"(PARAMETER["au0v0",9],PARAMETER["dim",3],PARAMETER["au0v0",1],)"
                 R"(PARAMETER["bu2v1",2],PARAMETER["au3v0",3],PARAMETER["bu1v99999999999",4],)"
                 R"(PARAMETER["tgt_factor",0.5])"))
        reader.read_poly_value(record, values);
    // A dim of 3 gives each vector 3 * 3 = 9 places, and the powers of u and v select place u * 3
    // + v. So bu2v1 lands at 2 * 3 + 1 = 7, while au3v0 would need place 9, one past the end.
    ASSERT_EQ(values.a.size(), 9u);
    EXPECT_EQ(values.a[0], 1.0);
    EXPECT_EQ(values.b[7], 2.0);
    EXPECT_EQ(values.target_factor, 0.5);
    EXPECT_EQ(reader.error,
              "Warning: polynomial coefficient au0v0 out of range. Warning: polynomial coefficient "
              "au3v0 out of range. ");

    // A negative size is refused, and so is 100000, which would ask for 10,000,000,000
    // coefficients in each vector. The vectors must still be empty afterwards.
    const std::string dims[] = {"-1", "100000"};
    for (const std::string& dim : dims)
    {
        wkt_reader bounded;
        Vek::geo2::wkt::polynomial_values untouched;
        EXPECT_FALSE(bounded.read_poly_value(list_of(R"(PARAMETER["dim",)" + dim + "]").get_or_empty("dim"),
                                             untouched))
            << dim;
        EXPECT_TRUE(untouched.a.empty()) << dim;
    }
}

TEST(WktParameterList, AreasAndDefinitionsFoundByTheirDirectAuthority)
{
    area_of_use_degrees area;
    ASSERT_TRUE(Vek::geo2::wkt::read_area(
        wkt_object(R"(AREA["Europe",BBOX[-10,2,49,61],AUTHORITY["EPSG","1298"]])"), area));
    // The box lists west, east, south, north, so both longitudes come before the latitudes.
    EXPECT_EQ(area.west.value(), -10.0);
    EXPECT_EQ(area.east.value(), 2.0);
    EXPECT_EQ(area.south.value(), 49.0);
    EXPECT_EQ(area.north.value(), 61.0);
    EXPECT_EQ(area.authority.code, 1298);
    EXPECT_FALSE(Vek::geo2::wkt::read_area(wkt_object(R"(AREA["no box"])"), area));

    // In the first text the code 7030 belongs to the DATUM and not to the SPHEROID inside it, so
    // it must not match. The second text carries the code on the spheroid itself.
    const std::vector<std::string> texts = {
        R"(DATUM["D",SPHEROID["Airy",6377563.396,299.3249646],AUTHORITY["EPSG","7030"]])",
        R"(SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]])",
    };
    wkt_reader reader;
    // Starts as another ellipsoid, so that the name checked below can only come from the
    // definition that was found.
    datum_ellipsoid shape = datum_ellipsoid_airy_1830();
    ASSERT_TRUE(reader.read_authorized_spheroid(texts, "EPSG", 7030, shape));
    EXPECT_EQ(shape.name, "WGS 84");
    EXPECT_FALSE(reader.read_authorized_spheroid({texts[0]}, "EPSG", 7030, shape));
    EXPECT_EQ(reader.error, "Not enough parameters in authorized definition. ");
}
} // namespace
