/*
 * Finds EPSG codes for vertical datums and vertical coordinate systems from words in their names.
 * Two recognisers run through name families in a fixed order, sharing several family tests, and
 * the first family that holds decides. What they leave open goes to the database's name maps. Some
 * systems are recognised only by their datum; direction and unit, read from the same name, then
 * select the system.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgWordTests.h"

namespace Vek::geo2
{
namespace
{
// "référence" with each accented letter stored as the replacement character, as texts that went
// through a lossy code page carry it.
constexpr std::string_view kReplacedReference = "r\xEF\xBF\xBD"
                                                "f\xEF\xBF\xBD"
                                                "rence des altitudes fran\xEF\xBF\xBD"
                                                "aises";

// Keeps the lower-case name beside its first word, so that each test works on prepared text.
struct NameForms
{
    std::string lower;
    // For short marks that are too common as substrings: "nap" would also be found inside
    // "naples".
    std::string first;

    explicit NameForms(const std::string& name) : lower(LowerCopy(name))
    {
        // Without a space or underscore the search yields npos, and substr then takes the whole
        // name.
        first = lower.substr(0, lower.find_first_of(" _"));
    }
    bool has(std::string_view part) const { return HasWord(lower, part); }
    bool hasAny(std::initializer_list<std::string_view> parts) const { return HasAnyWord(lower, parts); }
};

// The first key the name holds picks its code; 0 when it holds none, which sends it to the name look-up.
epsg_code ByYear(const NameForms& n, std::initializer_list<std::pair<std::string_view, epsg_code>> rows)
{
    // Keys are plain substrings tried in the order given, so a key contained in another has to
    // come after it.
    for (const auto& [key, code] : rows)
        if (n.has(key))
            return code;
    return 0;
}

bool IsEgm(const NameForms& n)
{
    return n.hasAny({"egm", "earth gravitational model"});
}
bool IsOrdnance(const NameForms& n)
{
    return n.hasAny({"ordnance", "odn", "newlyn", "osgm", "ostn"});
}
bool IsNorthAmerican(const NameForms& n)
{
    return n.hasAny({"north american vertical datum", "national geodetic vertical datum", "navd", "ngvd"});
}
bool IsCanadian(const NameForms& n)
{
    return n.hasAny({"canadian geodetic vertical datum", "cgvd"});
}
bool IsFrenchIgn69(const NameForms& n)
{
    // LowerCopy changes only A to Z and leaves other bytes as they are, which is why the damaged
    // spelling can be matched byte for byte.
    return (n.has("raf") && n.has("09")) || n.has("reference des altitudes francaises") ||
           n.has(kReplacedReference) || n.has("francaises");
}
bool IsEvrf(const NameForms& n)
{
    return n.hasAny({"european vertical reference frame", "evrf"});
}
bool IsJapanese(const NameForms& n)
{
    return n.hasAny({"jgd", "jsld", "japan"});
}
bool IsAmsterdam(const NameForms& n)
{
    return n.first == "nap" || n.has("amsterdam");
}

// The recognised code; -1 when no row holds, 0 when a row holds but leaves the code to the fallback.
epsg_code RecogniseVerticalDatum(const NameForms& n)
{
    // "egm2008" holds "08" and gives 1027. A name without a listed year gives 0, which ends the
    // recognition here but leaves the name look-up open.
    if (IsEgm(n))
        return ByYear(n, {{"08", 1027}, {"96", 5171}, {"84", 5203}});
    if (IsOrdnance(n))
        return n.has("orkney") ? 5138 : n.has("offshore") ? 1164 : 5101;
    if (n.has("poolbeg"))
        return 5152;
    if (n.hasAny({"belfast", "lough"}))
        return 5131;
    if (n.has("taw") && n.has("dng"))
        return 5110;
    if (IsNorthAmerican(n))
        return ByYear(n, {{"29", 5102}, {"88", 5103}});
    // Without "28", a Canadian name gets 1127, whether or not it states a year.
    if (IsCanadian(n))
        return n.has("28") ? 5114 : 1127;
    if (n.has("lallemand"))
        return 5118;
    // Needs "ign" too; an NGF name without it goes on to the tests below.
    if (n.hasAny({"nivellement general de la france", "ngf"}) && n.has("ign"))
        return ByYear(n, {{"69", 5119}, {"78", 5120}});
    if (IsFrenchIgn69(n))
        return 5119;
    if (n.has("rac") && n.has("09"))
        return 5120;
    if (IsEvrf(n))
        return ByYear(n, {{"2007", 5215}, {"2000", 5129}});
    if (n.hasAny({"australia", "ahd"}))
        return n.has("tasmania") ? 5112 : 5111;
    if (n.hasAny({"dvr", "danish", "dansk"}))
        return n.hasAny({"normal", "nul", "null"}) ? 5132 : 5206;
    if (IsJapanese(n))
        return ByYear(n, {{"69", 5122}, {"72", 1129}, {"00", 1130}, {"11", 1131}});
    if (n.hasAny({"shd", "singapore"}))
        return 1140;
    if (n.first == "n60" || n.has("helsinki"))
        return 5116;
    if (IsAmsterdam(n))
        return 5109;
    if (n.hasAny({"dhhn", "deutsche"}))
        return ByYear(n, {{"92", 5181}, {"85", 5182}, {"16", 1170}, {"12", 1161}});
    if (n.hasAny({"prvd", "puerto rico"}))
        return 1123;
    // "2000" has to precede "00", which it contains: "rikets 2000" gives 5208, while a name with
    // "1900" falls through to "00" and 5209.
    if (n.has("rikets"))
        return ByYear(n, {{"2000", 5208}, {"70", 5117}, {"00", 5209}});
    if (n.hasAny({"nzvd", "zealand"}))
        return ByYear(n, {{"09", 1039}, {"16", 1169}});
    return -1;
}

// A recognised system: its code, or the datum it stands on, whose system the unit and direction choose.
struct SystemOrDatum
{
    // At most one of the two is set. Both stay 0 when no family holds or when the family's year is
    // not listed.
    epsg_code system = 0;
    epsg_code datum = 0;
};

SystemOrDatum System(epsg_code code)
{
    return {code, 0};
}
SystemOrDatum Datum(epsg_code code)
{
    return {0, code};
}

SystemOrDatum RecogniseVerticalSystem(const NameForms& n)
{
    if (IsEgm(n))
        return System(ByYear(n, {{"08", 3855}, {"96", 5773}, {"84", 5798}}));
    if (IsOrdnance(n))
        return System(n.has("orkney") ? 5740 : n.has("offshore") ? 7707 : 5701);
    // Only the datum is settled here; FindVerticalCrsCodeByName picks the system from the
    // direction and unit in the name.
    if (n.has("poolbeg"))
        return Datum(5152);
    if (n.has("belfast"))
        return System(5732);
    if (n.has("taw") && n.has("dng"))
        return System(5710);
    // "navd88 depth (ftus)" gives datum 5103 here, and the caller then asks for its system with
    // DOWN and unit 9003.
    if (IsNorthAmerican(n))
        return Datum(ByYear(n, {{"29", 5102}, {"88", 5103}}));
    if (IsCanadian(n))
        return System(n.has("28") ? 5713 : 6647);
    if (n.has("lallemand"))
        return System(5719);
    if (n.has("ngf") && n.has("ign"))
        return System(ByYear(n, {{"69", 5720}, {"78", 5721}}));
    if (IsFrenchIgn69(n))
        return System(5720);
    if (n.has("rac") && n.has("09"))
        return System(5721);
    if (IsEvrf(n))
        return System(ByYear(n, {{"2007", 5621}, {"2000", 5730}}));
    if (n.hasAny({"australia", "ahd"}))
        return System(n.has("tasmania") ? 5712 : 5711);
    if (n.hasAny({"dvr", "danish"}))
        return System(5799);
    if (IsJapanese(n))
        return System(ByYear(n, {{"69", 5723}, {"72", 6693}, {"00", 6694}, {"11", 6695}}));
    if (n.hasAny({"shd", "singapore"}))
        return System(6916);
    if (n.has("n60") || (n.has("finn") && n.has("60")))
        return System(5717);
    if (IsAmsterdam(n))
        return System(5709);
    if (n.hasAny({"dhhn", "deutsche"}))
        return System(ByYear(n, {{"92", 5783}, {"85", 5784}}));
    // "rh" alone is too short to identify a family, so a year must be present before the row may
    // claim the name. "rh2000" holds "00" as well, and the order of the keys gives it 5613 rather
    // than 5615.
    if (n.has("rh") && (n.has("00") || n.has("70")))
        return System(ByYear(n, {{"2000", 5613}, {"70", 5718}, {"00", 5615}}));
    if (n.hasAny({"nn", "normalnull"}))
        return System(ByYear(n, {{"2000", 5941}, {"54", 5776}}));
    if (n.hasAny({"fvr09", "faroe"}))
        return System(5317);
    // Looks the same to the caller as a family without a listed year: in both cases the datum is
    // searched by name next.
    return {};
}

// The unit a vertical system's name states, metres when it states none.
epsg_code UnitOfName(const NameForms& n)
{
    // The suffixes include a separator or brackets, so a word that merely ends in "m", such as
    // "datum", is not read as metres.
    if (EndsWithAny(n.lower, {"(m)", "_m", " m"}) || n.hasAny({"meter", "metre"}))
        return 9001;
    if (n.has("br36"))
        return 9095;
    // Has to come before the plain feet: "us survey foot" holds "foot" too and would otherwise
    // give 9002.
    if (EndsWithAny(n.lower, {"(ftus)", "_ftus", " ftus"}) || n.hasAny({"usft", "survey"}))
        return 9003;
    if (EndsWithAny(n.lower, {"(ft)", "_ft", " ft"}) || n.hasAny({"feet", "foot"}))
        return 9002;
    return 9001;
}
} // namespace

epsg_code EpsgDatabase::FindVerticalDatumCodeByName(const std::string& name) const
{
    // Both 0 and -1 fail the test below and lead to the look-up by name, so callers never see -1
    // from the recogniser.
    const epsg_code code = RecogniseVerticalDatum(NameForms(name));
    if (code > 0)
        return code;
    return FindCodeByName(verticalDatumCodesByName, name);
}

// Tries a system recognised directly, then a system chosen through the datum, and last the
// system's name in the map.
epsg_code EpsgDatabase::FindVerticalCrsCodeByName(const std::string& name)
{
    const NameForms forms(name);
    SystemOrDatum found = RecogniseVerticalSystem(forms);
    if (found.system != 0)
        return found.system;
    // A recognised datum is kept; the map is asked only when the recogniser gave none.
    if (found.datum == 0)
        found.datum = FindCodeByName(verticalDatumCodesByName, name);
    if (found.datum != 0)
    {
        // Heights are assumed unless the name says "depth".
        const std::string direction = forms.has("depth") ? "DOWN" : "UP";
        // A datum without a system for this direction and unit does not end the search; the name
        // map still follows.
        if (const epsg_code code = FindVerticalCrsForDatum(found.datum, direction, UnitOfName(forms)))
            return code;
    }
    return FindCodeByName(verticalCrsCodesByName, name);
}
} // namespace Vek::geo2
