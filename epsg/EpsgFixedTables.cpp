// The fixed alias tables of datum and parameter names, and the rewriting of a datum name into the dataset's
// own form.
#include "core/text/StringFunctions.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_keywords.h"
#include <cctype>
#include <utility>

namespace Vek::geo2
{
namespace
{
using TextPair = std::pair<const char*, const char*>;

// Older catalogue names and abbreviations of datums, as the dataset writes them.
constexpr TextPair kDatumNameAliases[] = {
    {"Ireland TM 1965", "Geodetic Datum of 1965"},
    {"Amoco Trinidad", "Naparima 1955"},
    {"Australia AGD 1966", "Australian Geodetic Datum 1966"},
    {"Camacupa Angola", "Camacupa"},
    {"Cape Arc 1950", "Arc 1950"},
    {"Dutch Datum (RD)", "Amersfoort"},
    {"Bellevue IGN", "Bellevue"},
    {"Naparima", "Naparima 1972"},
    {"New Zealand 1949", "New Zealand Geodetic Datum 1949"},
    {"OS GB 1936", "OSGB 1936"},
    {"OS GB 1970", "OSGB 1970 (SN)"},
    {"South America 1969", "South American Datum 1969"},
    {"Tristan Astro 1968", "Tristan 1968"},
    {"Christmas Island", "Christmas Island Datum 1985"},
    {"Yof Astro 1967", "Yoff"},
    {"ETRS89 (EUREF89)", "European Terrestrial Reference System 1989"},
    {"Amer. Samoa 1962", "American Samoa 1962"},
    {"Antigua Astro 1943", "Antigua 1943"},
    {"Ascension 1958", "Ascension Island 1958"},
    {"Australia AGD 1984", "Australian Geodetic Datum 1984"},
    {"Australia GDA 1994", "Geocentric Datum of Australia 1994"},
    {"Austria MGI", "Militar-Geographische Institut"},
    {"Ayabelle", "Ayabelle Lighthouse"},
    {"Azores Meteo 1939", "Azores Occidental Islands 1939"},
    {"Azores Sao Braz", "Azores Oriental 1940"},
    {"Batavia (Djakarta)", "Batavia (Jakarta)"},
    {"Belgium 1950", "Reseau National Belge 1950"},
    {"Belgium 1972", "Reseau National Belge 1972"},
    {"Bogota", "Bogota 1975"},
    {"Kusaie Astro 1951", "Kusaie 1951"},
    {"Cayman LC5 1961", "Sister Islands Geodetic Datum 1961"},
    {"Chatham Astro 1971", "Chatham Islands Datum 1971"},
    {"China GDZ 1980", "Xian 1980"},
    {"Chua Astro", "Chua"},
    {"Cocos Anna 1 1965", "Cocos Islands 1965"},
    {"Corrego Alegre", "Corrego Alegre 1961"},
    {"Czech. S-JTSK", "System Jednotne Trigonometricke Site Katastralni"},
    {"Finland KKJ 1970", "Kartastokoordinaattijarjestelma (1966)"},
    {"Glonass PZ90", "Parametrop Zemp 1990"},
    {"Greek GRS 1987", "Greek Geodetic Reference System 1987"},
    {"Hartebeesthoek1994", "Hartebeesthoek94"},
    {"Hj\xC3\xB6rsey 1955", "Hjorsey 1955"},
    {"Hungarian HD 1972", "Hungarian Datum 1972"},
    {"Hu-Tzu-Shan", "Hu Tzu Shan 1950"},
    {"Indian India Nepal", "Nepal 1981"},
    {"Indonesian 1974", "Indonesian Datum 1974"},
    {"Iraq Kuwait 1992", "Iraq-Kuwait Boundary Datum 1992"},
    {"IwoJima Astro 1945", "Iwo Jima 1945"},
    {"Johnston 1961", "Johnston Island 1961"},
    {"Kerguelen 1949", "IGN 1962 Kerguelen"},
    {"Malaysia GDM 2000", "Geodetic Datum of Malaysia 2000"},
    {"Lisbon D73", "Lisbon 1937"},
    {"Lithuania LKS 1994", "Lithuania 1994 (ETRS89)"},
    {"Luxembourg NT", "Luxembourg 1930"},
    {"Madrid 1870", "Madrid 1870 (Madrid)"},
    {"Marcus Astro 1952", "Marcus Island 1952"},
    {"Martinique", "Martinique 1938"},
    {"Mayotte Combani", "Combani 1950"},
    {"Midway Astro 1961", "Midway 1961"},
    {"New French NTF", "Nouvelle Triangulation Francaise"},
    {"North Sahara 1959", "Nord Sahara 1959"},
    {"Oman 1993", "PDO Survey Datum 1993"},
    {"Portugal 1973", "Datum 73"},
    {"Rauenberg", "Rauenberg Datum/83"},
    {"Romania 1933", "Dealul Piscului 1933"},
    {"Romania 1970", "Dealul Piscului 1970"},
    {"S-42 Pulkovo 1942", "Pulkovo 1942"},
    {"Samoa Islands 1962", "American Samoa 1962"},
    {"Singapore", "SVY21"},
    {"St.Helena DOS 71/4", "St. Helena 1971"},
    {"Stockholm RT 1938", "Stockholm 1938"},
    {"Stockholm RT 1990", "Rikets koordinatsystem 1990"},
    {"Swiss CH1903+", "CH1903+"},
    {"Swiss CHTRF95", "Swiss Terrestrial Reference Frame 1995"},
    {"Tern Astro 1961", "Tern Island 1961"},
    {"Yemen 1996", "Yemen National Geodetic Network 1996"},
    {"SIRGAS 2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
    {"SIRGAS 1995", "Sistema de Referencia Geocentrico para America del Sur 1995"}};

// Datum names that WKT texts of other software write with the "D_" prefix.
constexpr TextPair kWktDatumNameAliases[] = {
    {"D_North_American_1983_CSRS98", "NAD83 Canadian Spatial Reference System"},
    {"D_Swiss_TRF_1995", "Swiss Terrestrial Reference Frame 1995"},
    {"D_North_American_1983_HARN", "NAD83 (High Accuracy Reference Network)"},
    {"D_NAD_1983_NSRS2007", "NAD83 (National Spatial Reference System 2007)"},
    {"D_European_1950_ED77", "European Datum 1950(1977)"},
    {"D_S_JTSK", "System Jednotne Trigonometricke Site Katastralni"},
    {"D_Yemen_NGN_1996", "Yemen National Geodetic Network 1996"},
    {"D_NZGD_2000", "New Zealand Geodetic Datum 2000"},
    {"D_SIRGAS", "Sistema de Referencia Geocentrico para las AmericaS 2000"},
    {"D_Pulkovo_1942_Adj_1983", "Pulkovo 1942(83)"},
    {"D_Pulkovo_1942_Adj_1958", "Pulkovo 1942(58)"},
    {"D_Australian_1966", "Australian Geodetic Datum 1966"},
    {"D_Australian_1984", "Australian Geodetic Datum 1984"},
    {"D_Lisbon", "Lisbon 1937"},
    {"D_Belge_1950", "Reseau National Belge 1950"},
    {"D_European_1950", "European Datum 1950"},
    {"D_European_1987", "European Datum 1987"},
    {"D_Hungarian_1972", "Hungarian Datum 1972"},
    {"D_Indonesian_1974", "Indonesian Datum 1974"},
    {"D_Provisional_S_American_1956", "Provisional South American Datum 1956"},
    {"D_Mporaloko", "M'poraloko"},
    {"D_North_American_1927", "North American Datum 1927"},
    {"D_North_American_Michigan", "NAD27 Michigan"},
    {"D_North_American_1983", "North American Datum 1983"},
    {"D_South_American_1969", "South American Datum 1969"},
    {"D_Belge_1972", "Reseau National Belge 1972"},
    {"D_NAD_1927_Definition_1976", "North American Datum 1927 (1976)"},
    {"D_NAD_1927_CGQ77", "North American Datum 1927 (CGQ77)"},
    {"D_RGFG_1995", "Reseau Geodesique Francais Guyane 1995"},
    {"D_RGR_1992", "Reseau Geodesique de la Reunion 1992"},
    {"D_European_1979", "European Datum 1979"},
    {"D_SIRGAS_2000", "Sistema de Referencia Geocentrico para las AmericaS 2000"}};

// Conversion methods whose projected systems the catalogue export leaves out.
constexpr epsg_code kExcludedMethodCodes[] = {1041, 1042, 1043, 1052, 9816, 9819, 9827,
                                              9831, 9832, 9834, 9835, 9836, 9837, 9838};

// Abbreviations spelled out before the North American datums are looked at.
constexpr TextPair kFirstAbbreviations[] = {{"ED", "European Datum "},
                                            {"WGS", "World Geodetic System "},
                                            {"CSRS", "Canadian Spatial Reference System "},
                                            {"NSRS", "National Spatial Reference System "},
                                            {"HARN", "High Accuracy Reference Network "}};

// The realisations of NAD83 keep their datum abbreviated, as the dataset names them.
constexpr const char* kNadRealisations[] = {"Canadian Spatial Reference System",
                                            "National Spatial Reference System",
                                            "High Accuracy Reference Network", "Michigan"};

// Each replacement ends in a blank because the year usually follows the abbreviation directly:
// "AGD66" has become "AGD1966" by now and turns into "Australian Geodetic Datum 1966". The entries
// are applied from top to bottom to the whole name, so a new entry also searches the text that
// earlier ones have put in. Matching is by exact capitals and ignores word boundaries, so a short
// new abbreviation can hit the inside of a longer one.
constexpr TextPair kLaterAbbreviations[] = {{"SAD", "South American Datum "},
                                            {"ATS", "Average Terrestrial System "},
                                            {"AGD", "Australian Geodetic Datum "},
                                            {"GDA", "Geocentric Datum of Australia "},
                                            {"RGF", "Reseau Geodesique Francais "},
                                            {"NTF", "Nouvelle Triangulation Francaise "},
                                            {"MGI", "Militar-Geographische Institut "},
                                            {"NGN", "National Geodetic Network "},
                                            {"QND", "Qatar National Datum "},
                                            {"JGD", "Japanese Geodetic Datum "},
                                            {"CSG", "Centre Spatial Guyanais "},
                                            {"TWD", "Taiwan Datum "},
                                            {"GDM", "Geodetic Datum of Malaysia "},
                                            {"ITRF", "International Terrestrial Reference Frame "},
                                            {"ETRS", "European Terrestrial Reference System "},
                                            {"ETRF", "European Terrestrial Reference System "},
                                            {"DHDN", "Deutsches Hauptdreiecksnetz "},
                                            {"RSRGD", "Ross Sea Region Geodetic Datum "},
                                            {"NZGD", "New Zealand Geodetic Datum "},
                                            {"IGM", "Istituto Geografico Militaire "},
                                            {"RGSPM", "Reseau Geodesique de Saint Pierre et Miquelon "},
                                            {"POSGAR", "Posiciones Geodesicas Argentinas "},
                                            {"REGVEN", "Red Geodesica Venezolana "},
                                            {"S-JTSK", "System Jednotne Trigonometricke Site Katastralni "},
                                            {"ITRF", "International Terrestrial Reference Frame "}};

// Replaces every occurrence; the replacements themselves are not searched again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement may contain the text it
    // replaces without looping. An empty search text must not be passed: it is found at any
    // position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Wraps the library test so that names with UTF-8 characters can be scanned byte by byte.
bool IsDigit(char c)
{
    // The bytes of a character outside ASCII are negative where char is signed, and std::isdigit
    // is undefined for negative values other than EOF, hence the cast.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Only the first pair of digits decides: a two-digit year there is written with its century, a longer
// number keeps every pair of the name as it is.
void ExpandTwoDigitYear(std::string& name)
{
    // Writing the bound as i + 1 < size, not as size - 1, keeps an empty name from wrapping
    // around; names of fewer than two characters skip the loop.
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (IsDigit(name[i]) && IsDigit(name[i + 1]))
        {
            // A third digit means the number is already longer than a two-digit year. In "Pulkovo
            // 1942(83)" the first pair is "19" followed by "4", so the name stays as it is and the
            // "83" in brackets is not touched.
            if (i + 2 < name.size() && IsDigit(name[i + 2]))
                return;
            // The pair is copied before the name changes, since it serves both as the search text
            // and as the end of the replacement.
            const std::string year = name.substr(i, 2);
            // The century is fixed: "ED77" becomes "ED1977". For the pair "19" the replacement
            // "1919" contains the pair itself, which works because ReplaceAll skips what it has
            // inserted.
            ReplaceAll(name, year, "19" + year);
            return;
        }
}

// Expects a name whose years are already written with four digits, whose underscores are blanks
// and whose CSRS, NSRS and HARN are spelled out. A plain datum gets its full name, while a
// realisation gets the short form with a two-digit year, so "NAD 1927 Michigan" becomes "NAD27
// Michigan".
void SpellOutNorthAmericanDatum(std::string& name)
{
    // The phrase may stand anywhere in the name, and one match is enough.
    bool realisation = false;
    for (const char* text : kNadRealisations)
        realisation = realisation || name.find(text) != std::string::npos;
    if (!realisation)
    {
        // "NAD83" arrives here as "NAD1983" and leaves as "North American Datum 1983"; the blank
        // at the end of the replacement separates the year.
        ReplaceAll(name, "NAD", "North American Datum ");
        return;
    }
    // A realisation that does not begin with the abbreviation has no short form to restore and is
    // left unchanged.
    if (!StringStartsWith(name, "NAD", false))
        return;
    // Takes back the century that ExpandTwoDigitYear may have added, and also shortens years that
    // came with four digits.
    ReplaceAll(name, "1927", "27");
    ReplaceAll(name, "1983", "83");
    // Closes the gap left by an underscore or blank in the source: "NAD 83 ..." becomes "NAD83
    // ...". The length is checked first so that index 3 exists.
    if (name.size() > 3 && name[3] == ' ')
        name.erase(3, 1);
}
} // namespace

// Has to run before CanonicalDatumName can use the aliases listed above; a name that is not found
// in the tables goes through the rewriting rules instead.
void EpsgDatabase::FillFixedTables()
{
    // Assigning through the index replaces an entry already stored under the same alias, so the
    // fixed name wins over one entered earlier.
    for (const auto& [alias, name] : kDatumNameAliases)
        datumNameAliases[alias] = name;
    // The array holds addresses and the keywords are read while this method runs, so those strings
    // must have been constructed before the call. Several names may share a keyword: the longitude
    // and latitude offsets use the same ones as the X and Y rotations, so the mapping cannot be
    // reversed without knowing the method.
    const std::pair<const char*, const std::string*> parameterAliases[] = {
        {"X_Axis_Translation", &wkt::param_dx},
        {"Y_Axis_Translation", &wkt::param_dy},
        {"Z_Axis_Translation", &wkt::param_dz},
        {"X_Axis_Rotation", &wkt::param_ex},
        {"Y_Axis_Rotation", &wkt::param_ey},
        {"Z_Axis_Rotation", &wkt::param_ez},
        {"Longitude_Offset", &wkt::param_ex},
        {"Latitude_Offset", &wkt::param_ey},
        {"Scale_Difference", &wkt::param_ppm},
        {"Ordinate_1_OF_Evaluation_Point", &wkt::param_cx},
        {"Ordinate_2_OF_Evaluation_Point", &wkt::param_cy},
        {"Ordinate_3_OF_Evaluation_Point", &wkt::param_cz},
        {"Rate_OF_Change_OF_X_Axis_Translation", &wkt::param_rate_dx},
        {"Rate_OF_Change_OF_Y_Axis_Translation", &wkt::param_rate_dy},
        {"Rate_OF_Change_OF_Z_Axis_Translation", &wkt::param_rate_dz},
        {"Rate_OF_Change_OF_X_Axis_Rotation", &wkt::param_rate_ex},
        {"Rate_OF_Change_OF_Y_Axis_Rotation", &wkt::param_rate_ey},
        {"Rate_OF_Change_OF_Z_Axis_Rotation", &wkt::param_rate_ez},
        {"Rate_OF_Change_OF_Scale_Difference", &wkt::param_rate_ppm},
        {"Parameter_Reference_Epoch", &wkt::param_t_0},
        {"Transformation_Reference_Epoch", &wkt::param_t_trans}};
    for (const auto& [name, keyword] : parameterAliases)
        wktParameterNameAliases[name] = *keyword;
    // The keys keep their "D_" prefix because CanonicalDatumName looks a name up before it strips
    // anything.
    for (const auto& [alias, name] : kWktDatumNameAliases)
        wktDatumNameAliases[alias] = name;
    excludedMethodCodes.insert(std::begin(kExcludedMethodCodes), std::end(kExcludedMethodCodes));
}

// Changes the name in place. A match of the whole name in an alias table settles it; otherwise the
// steps below rewrite it one after another, and their result is not looked up in the tables again.
// An empty name passes through the rewriting steps unchanged.
void EpsgDatabase::CanonicalDatumName(std::string& name) const
{
    // The general aliases are asked first and therefore win if both tables hold the same name.
    for (const auto* aliases : {&datumNameAliases, &wktDatumNameAliases})
        if (const auto found = aliases->find(name); found != aliases->end())
        {
            // The stored name is final and must not run through the steps below, which could spoil
            // it: "Portugal 1973" gives "Datum 73", which the year step would turn into "Datum
            // 1973".
            name = found->second;
            return;
        }
    // Must come before the North American step, which shortens the years of realisations again;
    // run afterwards, it would turn "NAD27 Michigan" into "NAD1927 Michigan".
    ExpandTwoDigitYear(name);
    // The length test leaves a name that consists of the prefix alone as it is, so stripping
    // cannot produce an empty name.
    if (name.size() > 2 && StringStartsWith(name, "D_", false))
        name.erase(0, 2);
    // Tested after "D_" has gone, so a name that carries both prefixes in that order loses both.
    if (name.size() > 3 && StringStartsWith(name, "WD_", false))
        name.erase(0, 3);
    // Follows the prefix tests, which need the underscore, and precedes the North American step,
    // whose phrases and gap test expect blanks.
    for (char& c : name)
        if (c == '_')
            c = ' ';
    // Spelling out CSRS, NSRS and HARN here is what lets the next step recognise a realisation:
    // "NAD 1983 HARN" must already contain "High Accuracy Reference Network" by then, or it would
    // be taken for the plain datum.
    for (const auto& [text, replacement] : kFirstAbbreviations)
        ReplaceAll(name, text, replacement);
    SpellOutNorthAmericanDatum(name);
    for (const auto& [text, replacement] : kLaterAbbreviations)
        ReplaceAll(name, text, replacement);
}
} // namespace Vek::geo2
