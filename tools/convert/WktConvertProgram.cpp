#include "tools/convert/WktConvertProgram.h"

#include "core/system/StandardOptions.h"
#include "core/system/UserFile.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "tools/convert/BallparkRoute.h"
#include "tools/convert/GeocentricEnd.h"
#include "tools/convert/GridConversion.h"
#include "tools/convert/GridTransformation.h"
#include "tools/convert/LineFilter.h"
#include "tools/convert/TransformationChoice.h"
#include "transform/TransformCodeTables.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace
{
constexpr const char* kProgram = "vek_wkt_convert";
constexpr const char* kNotAPoint = "Not a point";
constexpr const char* kGeocentricShiftError =
    "a geocentric system (X Y Z) converts to and from systems of its own datum only: heights are not carried "
    "through a datum shift";
constexpr const char* kGeocentricError =
    "a geocentric system (X Y Z) is converted through its ellipsoid, which this one does not give";
// Where Debian's proj-data installs PROJ's grids.
constexpr const char* kDefaultGridFolder = "/usr/share/proj";
constexpr const char* kGridFolderVariable = "VEK_GRID_FOLDER";
constexpr const char* kMakeDataset = "build one from Debian's proj.db with: vek_make_epsg_dataset DATASET";
constexpr const char* kUsage =
    "Usage: vek_wkt_convert [OPTION...] SOURCE TARGET\n"
    "Converts points from one WKT coordinate system to another. SOURCE and TARGET are WKT 1 texts\n"
    "(GEOGCS, PROJCS, GEOCCS, COMPD_CS, VERT_CS; WKT 2 is not read: projinfo -o WKT1_GDAL EPSG:n writes an\n"
    "EPSG system as WKT 1), or @FILE for a file holding one; an empty text is the empty system, which\n"
    "passes points through. It reads one point a line from standard input, \"x y\" or \"x y height\" in the\n"
    "source's units (longitude before latitude), and writes one line for each: \"x y height\" in the\n"
    "target's units, or the transformer's status text for a point it cannot convert (\"Not a point\" for a\n"
    "line that holds no two numbers or a height that is none), the line and the reason on standard error.\n"
    "A blank line holds no point: it is passed over and answered with no line.\n"
    "A definition's own TOWGS84 wins over the dataset's transformations. Between two datums that no shift\n"
    "joins, or none of whose shifts in the dataset meets both systems' areas of use, the points are\n"
    "converted as if the datums were one, keeping latitude and longitude (PROJ's ballpark), and standard\n"
    "error says so. A geocentric\n"
    "system (GEOCCS) reads and writes X Y Z in metres, through the geographic system of its datum with\n"
    "ellipsoidal heights; the other system must lie on the same datum. Heights are not converted between\n"
    "vertical systems: where the two systems' height parts differ, standard error says so and the height\n"
    "is written as given.\n"
    "\n"
    "Options:\n"
    "  --epsg DATASET   identifies the systems in the EPSG dataset file DATASET and chooses the datum step\n"
    "                   point by point: the most accurate of its transformations whose area of use holds\n"
    "                   the point (a point outside all of them is refused, naming them; without it only the\n"
    "                   texts' own shifts are used). \"vek_make_epsg_dataset\n"
    "                   DATASET\" builds the file from PROJ's proj.db\n"
    "  --grids FOLDER   where grid files are looked up after the geodetic data folders (default:\n"
    "                   $VEK_GRID_FOLDER, else /usr/share/proj, where Debian's proj-data installs them).\n"
    "                   Where the transformation PROJ takes with its grids needs a grid file that is in\n"
    "                   none of them, the tool says which and converts with the next one, as PROJ does,\n"
    "                   both ways alike; where there is none, it refuses the points, as it refuses a\n"
    "                   point outside the grids\n"
    "  --grid-fallback  converts those points with the dataset's best transformation without grid files\n"
    "                   instead, and says once which (code, name, accuracy)\n"
    "  -h, --help       prints this help and ends\n"
    "  --version        prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  every point converted\n"
    "  1  the systems cannot be set up, a point failed (the status text on standard error), or standard\n"
    "     output cannot be written\n"
    "  2  a bad command line, or a file or standard input that cannot be read\n"
    "\n"
    "Examples:\n"
    "  $ echo \"3 51 10\" | vek_wkt_convert @wgs84.wkt @wgs84_utm31.wkt\n"
    "  $ vek_make_epsg_dataset epsg.db\n"
    "  $ vek_wkt_convert --epsg epsg.db @wgs84.wkt @ed50_utm31_towgs84.wkt\n";

struct Options
{
    std::string dataset;
    std::string grids;
    bool gridFallback = false;
    std::vector<std::string> definitions;
};

// False with the reason for an option that is unknown or lacks its value, or not two systems.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error)
{
    const char* folder = std::getenv(kGridFolderVariable);
    options.grids = folder && *folder ? folder : kDefaultGridFolder;
    int k = 1;
    for (; k < argc; ++k)
    {
        const std::string option = argv[k];
        if (option == "--")
        {
            ++k;
            break;
        }
        if (!option.starts_with("--"))
            break;
        if (option == "--grid-fallback")
        {
            options.gridFallback = true;
            continue;
        }
        if (option != "--epsg" && option != "--grids")
        {
            error = "unknown option " + option;
            return false;
        }
        if (k + 1 >= argc)
        {
            error = option + " needs a value";
            return false;
        }
        (option == "--epsg" ? options.dataset : options.grids) = argv[++k];
    }
    options.definitions.assign(argv + k, argv + argc);
    if (options.definitions.size() != 2)
    {
        error = "a SOURCE and a TARGET are needed";
        return false;
    }
    return true;
}

// A WKT text has its node's brackets; an argument without them and without '@' is an EPSG code or a file
// name given as the text, which the user is told how to write.
bool ReadDefinition(const std::string& name, const std::string& argument, std::string& text,
                    std::string& reason)
{
    if (!argument.starts_with("@"))
    {
        if (!argument.empty() && argument.find_first_of("[(") == std::string::npos)
        {
            std::error_code error;
            const bool file = std::filesystem::is_regular_file(argument, error);
            reason =
                name + " \"" + argument + "\" is no WKT text: " +
                (file ? "to read the file, write @" + argument
                      : std::string("give a WKT text, or @FILE for a file that holds one (EPSG codes are "
                                    "not taken: write out the system's WKT)"));
            return false;
        }
        text = argument;
        return true;
    }
    if (!Vek::cli::ReadUserFile(argument.substr(1), text, reason))
        return false;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return true;
}

// The keyword a text begins with (letters, digits and '_' before its first bracket); empty when the text
// does not begin so.
std::string RootKeyword(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    size_t end = start;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    const size_t bracket = text.find_first_not_of(" \t\r\n", end);
    if (end == start || bracket == std::string::npos || (text[bracket] != '[' && text[bracket] != '('))
        return {};
    return text.substr(start, end - start);
}

// False with the reason for a text that is no WKT 1 system: a WKT 2 one (projinfo's default), a PROJ string,
// or any other text, which the reader would otherwise fail on without a word of why.
bool IsWkt1System(const std::string& name, const std::string& argument, const std::string& text,
                  std::string& reason)
{
    static constexpr std::string_view kWkt1Systems[] = {"GEOGCS", "PROJCS", "GEOCCS", "COMPD_CS", "VERT_CS"};
    static constexpr const char* kWriteWkt1 =
        "this program reads WKT 1 (GEOGCS, PROJCS, GEOCCS, COMPD_CS, VERT_CS): write the system as WKT 1, "
        "with projinfo -o WKT1_GDAL EPSG:n for an EPSG system";
    if (text.empty())
        return true;
    std::string keyword = RootKeyword(text);
    for (char& c : keyword)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::find(std::begin(kWkt1Systems), std::end(kWkt1Systems), keyword) != std::end(kWkt1Systems))
        return true;
    const std::string what = keyword.empty() ? std::string("no WKT text")
                             : keyword.ends_with("CRS") || keyword == "CONVERSION" || keyword == "ENSEMBLE"
                                 ? "a WKT 2 text (" + keyword + "), which is not read"
                                 : "no WKT 1 system (it begins with " + keyword + ")";
    const std::string given = argument.starts_with("@") ? " file " + argument.substr(1) : "";
    reason = name + given + " is " + what + ": " + kWriteWkt1;
    return false;
}

// The name of the system's vertical part; empty without one.
std::string VerticalName(const WktCrs& crs)
{
    const Vek::geo2::wkt::wkt_object* vertical = crs.Find("VERT_CS");
    return vertical ? vertical->name() : std::string();
}

// This program passes no geoid models to the transformer, so a height between two different vertical systems
// (or to or from none) is written as it was read: the user is told so once, instead of reading a geoid height
// as an ellipsoidal one.
void NoteUnconvertedHeights(const WktCrs& source, const WktCrs& target)
{
    const std::string from = VerticalName(source);
    const std::string to = VerticalName(target);
    if (from == to)
        return;
    if (to.empty())
        std::fprintf(stderr,
                     "vek_wkt_convert: the target has no height system: heights in %s are written as given, "
                     "its geoid model is not applied\n",
                     from.c_str());
    else if (from.empty())
        std::fprintf(stderr,
                     "vek_wkt_convert: the source has no height system: heights are written as given, not in "
                     "%s\n",
                     to.c_str());
    else
        std::fprintf(stderr, "vek_wkt_convert: heights in %s are written as given, not converted to %s\n",
                     from.c_str(), to.c_str());
}

// A system of geocentric X Y Z, which the transformer does not take itself: it converts positions given by
// longitude, latitude and height or by grid coordinates.
bool IsGeocentric(const WktCrs& crs)
{
    return crs.Tree() && crs.Tree()->find("GEOCCS") && !crs.Tree()->find("GEOGCS");
}

// Whether both systems lie on one datum. A geocentric end's height passes the transformer as it is, which
// is right only where no datum shift lies between the two.
bool OnOneDatum(const WktCrs& one, const WktCrs& other)
{
    const Vek::geo2::wkt::wkt_object* first = one.Find("DATUM");
    const Vek::geo2::wkt::wkt_object* second = other.Find("DATUM");
    if (first == nullptr || second == nullptr)
        return false;
    Vek::geo2::wkt::wkt_object firstCopy = *first;
    Vek::geo2::wkt::wkt_object secondCopy = *second;
    for (Vek::geo2::wkt::wkt_object* copy : {&firstCopy, &secondCopy})
        while (const Vek::geo2::wkt::wkt_object* authority = copy->find("AUTHORITY"))
            copy->remove_descendant(authority);
    return firstCopy.equals(secondCopy, false);
}

// The name of the system's geodetic datum; empty without one.
std::string DatumName(const WktCrs& crs)
{
    const Vek::geo2::wkt::wkt_object* datum = crs.Find("DATUM");
    return datum ? datum->name() : std::string();
}

// The transformer's code for the zero shift it stands in with between datums it knows no shift between.
constexpr int64_t kZeroShiftCode = 100;

// Between two datums that no shift joins (neither text gives one, and the dataset, where there is one, knows
// none either: the transformer's zero shift stands in) the points are converted as if the datums were one:
// off by the whole shift between them, often hundreds of metres. The user is told so once, and not told to
// give the dataset that was given. joined says whether the dataset has a way between the two systems. True
// when it is told.
bool NoteUnknownShift(const WktCrs& source, const WktCrs& target, Vek::geo2::EpsgDatabase* dataset,
                      const WktTransformer& transformer, bool joined)
{
    const bool withDataset = dataset != nullptr;
    bool unique = true;
    // The transformer meets two datums on one ellipsoid, or on GRS 1980 and WGS 84, as one: no known shift
    // either, unless both are systems it takes for WGS 84 itself. A dataset that has no way between those
    // two (NAD83(PA11) and WGS 84) leaves PROJ its ballpark, which converts as if they were one datum too,
    // and is said.
    const bool takenForOne = transformer.IsIdentityFlag() && source.IsWgs84Equivalent() &&
                             target.IsWgs84Equivalent() && (!withDataset || joined);
    if (takenForOne || source.DatumTransformationNode(unique) || target.DatumTransformationNode(unique))
        return false;
    const std::string from = DatumName(source);
    const std::string to = DatumName(target);
    // With the dataset, a transformer that runs none of its transformations (code 0, the two systems met
    // through their ways to WGS 84) knows no shift either.
    const int64_t code = transformer.TransformationCode();
    if (from.empty() || to.empty() || from == to || (withDataset && code != kZeroShiftCode && code != 0))
        return false;
    // The dataset writes a datum under its own name ("World_Geodetic_System_1984_ensemble" for the WGS_1984
    // of a text): two names of one datum are one datum. A datum ensemble and its member (WGS 84 and
    // WGS 84 (G1762)) are one as well: EPSG puts the member in the ensemble, and PROJ's way between the two
    // shifts nothing, within the ensemble's stated accuracy.
    if (withDataset)
        if (const int64_t datum = dataset->GetDatumCode(source.GeographicCode()); datum != 0)
        {
            const int64_t other = dataset->GetDatumCode(target.GeographicCode());
            const auto relatives = dataset->EnsembleRelatives(datum);
            if (datum == other ||
                std::any_of(relatives.begin(), relatives.end(),
                            [other](const auto& relative) { return relative.datumCode == other; }))
                return false;
        }
    std::fprintf(stderr,
                 "vek_wkt_convert: no transformation between the datums %s and %s is known: the points are "
                 "converted as if they were one datum, latitude and longitude kept as they are (PROJ's "
                 "ballpark); give one with %sa TOWGS84 in a definition\n",
                 from.c_str(), to.c_str(), withDataset ? "" : "--epsg DATASET or ");
    return true;
}

// Says that none of the dataset's transformations between the two systems meets both systems' areas of use,
// so that the points are met as PROJ meets them there, as one datum.
bool NoteOwnOutsideTheArea(const WktCrs& source, const WktCrs& target, const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    std::fprintf(
        stderr,
        "%s: no transformation between the datums %s and %s serves the area of use of both systems (%s): "
        "the points are converted as if they were one datum, latitude and longitude kept as they are "
        "(PROJ's ballpark)\n",
        kProgram, DatumName(source).c_str(), DatumName(target).c_str(), list.c_str());
    return true;
}

// EPSG defines some geographic systems again with their axes swapped ("RGF93 v2 (lon-lat)"), which WKT 1
// cannot tell from the system of their datum; PROJ runs such a twin through that system's transformations
// after swapping the axes. The text of that system stands in for the twin's, so that the dataset's
// transformations and grids are found as PROJ finds them.
std::string WithoutAxisTwin(Vek::geo2::EpsgDatabase& dataset, const std::string& text)
{
    const WktCrs system(&dataset, text);
    const int64_t code = system.GeographicCode();
    if (!system.IsValid() || system.IsProjected() || code <= 0)
        return text;
    constexpr std::string_view kSuffix = " (lon-lat)";
    const std::string name = dataset.QueryCrsName(code);
    if (!name.ends_with(kSuffix))
        return text;
    const int64_t datumSystem = dataset.FindCrsCode(name.substr(0, name.size() - kSuffix.size()));
    if (datumSystem <= 0 || dataset.GetDatumCode(datumSystem) != dataset.GetDatumCode(code) ||
        dataset.GetCrsKind(datumSystem) != dataset.GetCrsKind(code))
        return text;
    std::string errors;
    std::string twin = dataset.GetCrsWkt(datumSystem, false, 0, errors);
    return twin.empty() || !WktCrs(&dataset, twin).IsValid() ? text : twin;
}

// Whether the dataset's transformation of the code runs between the two systems' geographic systems
// themselves, either way.
bool JoinsThemselves(Vek::geo2::EpsgDatabase& dataset, int64_t code, const WktCrs& source,
                     const WktCrs& target)
{
    Vek::geo2::EpsgDatabase::TransformationRow row;
    if (!dataset.QueryTransformationRow(code, row))
        return false;
    const int64_t from = source.GeographicCode();
    const int64_t to = target.GeographicCode();
    return (row.sourceCode == from && row.targetCode == to) ||
           (row.sourceCode == to && row.targetCode == from);
}

// The geographic system of the datum ensemble a system's datum is a member of (ETRS89 for ETRF97); 0 where it
// is in none.
int64_t EnsembleSystem(Vek::geo2::EpsgDatabase& dataset, int64_t code)
{
    for (const auto& relative : dataset.EnsembleRelatives(dataset.GetDatumCode(code)))
        if (relative.isEnsemble)
            return dataset.FindGeographic2dCrsCodeOfDatum(relative.datumCode);
    return 0;
}

// Whether the file begins as every SQLite database does.
bool IsSqliteFile(const std::string& path)
{
    static constexpr char kHeader[] = "SQLite format 3";
    std::ifstream file(path, std::ios::binary);
    char head[sizeof kHeader] = {};
    return file.read(head, sizeof head) && std::equal(head, head + sizeof head, kHeader);
}

// The dataset, checked before any point: a file that is not in the EPSG schema would otherwise fail every
// point with "Transformation Failed". The one kept open for the same path is taken as it was opened, not
// read again: the areas the runs before read into it and their box are forgotten. owned receives the one
// opened here. Null with the reason where the file is no dataset.
Vek::geo2::EpsgDatabase* OpenDataset(const std::string& path, Vek::geo2::EpsgDatabase* kept,
                                     std::unique_ptr<Vek::geo2::EpsgDatabase>& owned, std::string& reason)
{
    // "--epsg 27700" reads as a system's code; the option names the file of the whole dataset instead.
    std::error_code exists;
    const std::string_view digits = std::string_view(path).substr(path.starts_with("EPSG:") ? 5 : 0);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
        !std::filesystem::exists(path, exists))
    {
        reason = "--epsg " + path +
                 ": a dataset file is wanted, not an EPSG code (the systems are WKT texts); " + kMakeDataset;
        return nullptr;
    }
    if (!Vek::cli::CheckUserFile(path, reason))
        return nullptr;
    if (!IsSqliteFile(path))
    {
        reason = path + ": not an EPSG dataset: not an SQLite database at all; " + kMakeDataset;
        return nullptr;
    }
    if (kept && kept->DatasetPath() == path)
        kept->ForgetAreas();
    else
    {
        owned = std::make_unique<Vek::geo2::EpsgDatabase>(path);
        kept = owned.get();
    }
    std::string version;
    if (kept->IsOpen() && kept->GetVersion(version) > 0.0)
        return kept;
    reason = path +
             ": not an EPSG dataset: an SQLite database without the EPSG tables (PROJ's proj.db is one " +
             "such); " + kMakeDataset;
    return nullptr;
}

// The geodetic data folders as the other programs have them, and the folder of grids after them.
void InstallGeodesy(const std::string& gridFolder)
{
    Vek::geo2::geo2_initialize();
    auto& roots = Vek::geo2::current_grid_settings().data_roots;
    const std::filesystem::path folder(gridFolder);
    if (!gridFolder.empty() && std::find(roots.begin(), roots.end(), folder) == roots.end())
        roots.push_back(folder);
}

// The transformer over the dataset's best transformation without grid files: the one from the source to the
// target, else one the other way run backwards, else, where one end is WGS 84 in all but name, one between
// the other end and WGS 84. Null when there is none; code receives its code.
std::unique_ptr<WktTransformer> WithoutGridFiles(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source,
                                                 const WktCrs& target, int64_t areaCode, int64_t& code)
{
    constexpr int32_t kWithoutGridFiles = 0;
    constexpr int64_t kWgs84 = 4326;
    std::string version;
    const int64_t from = source.GeographicCode();
    const int64_t to = target.GeographicCode();
    const auto find = [&](int64_t a, int64_t b)
    { return a == b ? 0 : dataset.FindTransformation(a, b, areaCode, kWithoutGridFiles, version); };
    bool forward = true;
    code = find(from, to);
    if (code == 0 && IsWgs84EquivalentCode(to))
        code = find(from, kWgs84);
    if (code == 0)
    {
        forward = false;
        code = find(to, from);
        if (code == 0 && IsWgs84EquivalentCode(from))
            code = find(to, kWgs84);
    }
    if (code == 0)
        return nullptr;
    auto transformer =
        std::make_unique<WktTransformer>(&dataset, nullptr, &source, &target, code, forward, 0);
    return transformer->IsValid() && transformer->TransformationCode() == code ? std::move(transformer)
                                                                               : nullptr;
}

// A number as strtod reads it, so that "nan" and "inf" reach the transformer, which refuses them, instead of
// the line being dropped and the results no longer lining up with the points. from_chars gives the same
// double for every word it reads whole; strtod reads the others (a leading '+', hexadecimal, out of range).
bool ParseNumber(std::string_view word, double& value)
{
    const auto read = std::from_chars(word.data(), word.data() + word.size(), value);
    if (read.ec == std::errc() && read.ptr == word.data() + word.size())
        return true;
    const std::string text(word);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// The first three words of the line, split at white space as the C locale has it; fewer are left empty.
void SplitWords(std::string_view line, std::string_view (&words)[3])
{
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    size_t at = 0;
    for (std::string_view& word : words)
    {
        at = line.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos)
        {
            word = {};
            continue;
        }
        const size_t end = std::min(line.find_first_of(kSpace, at), line.size());
        word = line.substr(at, end - at);
        at = end;
    }
}

// The line on standard error as it was read, up to a zero byte, with the reason: after what standard output
// holds, so that the two keep their order where they go to one place.
void Refuse(Vek::tools::LineFilter& io, std::string_view line, const std::string& reason)
{
    io.Flush();
    const std::string text(line);
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, text.c_str(), reason.c_str());
}
} // namespace

int Vek::tools::RunWktConvert(int argc, char** argv, int input, int output, Vek::geo2::EpsgDatabase* kept)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, kProgram, kUsage))
        return 0;
    Options options;
    if (std::string error; !ParseOptions(argc, argv, options, error))
        return Vek::cli::RefuseCommandLine(kProgram, error);
    std::string texts[2];
    for (int i = 0; i < 2; ++i)
        if (std::string reason;
            !ReadDefinition(i == 0 ? "SOURCE" : "TARGET", options.definitions[i], texts[i], reason) ||
            !IsWkt1System(i == 0 ? "SOURCE" : "TARGET", options.definitions[i], texts[i], reason))
        {
            std::fprintf(stderr, "%s: %s\n", kProgram, reason.c_str());
            return 2;
        }
    std::unique_ptr<Vek::geo2::EpsgDatabase> openedHere;
    Vek::geo2::EpsgDatabase* dataset = nullptr;
    if (!options.dataset.empty())
    {
        std::string reason;
        dataset = OpenDataset(options.dataset, kept, openedHere, reason);
        if (!dataset)
        {
            std::fprintf(stderr, "%s: %s\n", kProgram, reason.c_str());
            return 2;
        }
    }
    InstallGeodesy(options.grids);
    if (dataset)
        for (std::string& text : texts)
            text = WithoutAxisTwin(*dataset, text);
    // A geocentric end converts through the geographic system of its datum.
    const auto geocentricSource = Vek::tools::GeocentricEnd::FromText(texts[0]);
    const auto geocentricTarget = Vek::tools::GeocentricEnd::FromText(texts[1]);
    const WktCrs source(dataset, geocentricSource ? geocentricSource->GeographicText() : texts[0]);
    const WktCrs target(dataset, geocentricTarget ? geocentricTarget->GeographicText() : texts[1]);
    auto transformer = std::make_unique<WktTransformer>(dataset, nullptr, &source, &target, 0);
    // The empty system passes points through whichever end it is at.
    const bool passThrough = texts[0].empty() || texts[1].empty();
    if ((geocentricSource || geocentricTarget) && !passThrough && !OnOneDatum(source, target))
    {
        std::fprintf(stderr, "%s: %s\n", kProgram, kGeocentricShiftError);
        return 1;
    }
    // Where the dataset holds a transformation with grid files between the systems, it is the one to take
    // when its grids are installed. Where they are missing, the next transformation stands in as PROJ's does,
    // and the user is told which; with no other, and at a point outside the grids, a point is never quietly
    // converted another way: only --grid-fallback lets the dataset's best transformation without grid files
    // stand in, and the user is told which.
    bool refuseAll = false;
    // Why every point is refused, said on each point's line as on any other refusal.
    std::string refusedBecause;
    std::unique_ptr<Vek::tools::GridConversion> throughGrid;
    std::unique_ptr<WktTransformer> fallback;
    std::string gridText;
    std::string fallbackText;
    // A definition's own datum step (a TOWGS84 or a TRANSFORM) is its way to WGS 84 and wins over the
    // dataset's.
    bool unique = true;
    bool withGrid = false;
    const bool ownShift = source.DatumTransformationNode(unique) || target.DatumTransformationNode(unique);
    // Without a grid, the dataset's transformation is chosen point by point among those between the two
    // systems, as PROJ chooses: a national one within its country, a regional one within its region; also
    // where the transformer found none of them, or one run only through the systems' ways to WGS 84. A
    // definition's own shift, a change of prime meridian or the zero shift of unrelated datums stays as set
    // up.
    std::unique_ptr<Vek::tools::TransformationChoice> choice;
    std::vector<std::string> ownOutside;
    std::string timeSpecific;
    bool timeSpecificAlone = false;
    bool choiceStandsForGrid = false;
    bool missingGridBallpark = false;
    // Whether the dataset has a way between the two systems, which the choice finds.
    bool joined = false;
    if (dataset && !passThrough && !ownShift && source.IsValid() && target.IsValid())
    {
        choice = std::make_unique<Vek::tools::TransformationChoice>();
        choice->SetGridFallback(options.gridFallback);
        joined = choice->SetUp(*dataset, source, target);
        if (!joined)
        {
            ownOutside = choice->OwnOutsideTheArea();
            timeSpecific = choice->TimeSpecific();
            timeSpecificAlone = choice->TimeSpecificAlone();
            choice.reset();
        }
        Vek::tools::GridTransformation grid = Vek::tools::FindGridTransformation(
            *dataset, source.GeographicCode(), target.GeographicCode(), transformer->AreaCode());
        // A projected system's area may reach offshore beyond the grid made for its datum on land: the
        // geographic systems' own areas find that grid too, when it is installed.
        for (const int64_t system : {source.GeographicCode(), target.GeographicCode()})
            if (grid.code == 0)
                if (Vek::tools::GridTransformation onLand = Vek::tools::FindGridTransformation(
                        *dataset, source.GeographicCode(), target.GeographicCode(),
                        dataset->GetCrsAreaCode(system));
                    onLand.code != 0 && onLand.missing.empty())
                    grid = std::move(onLand);
        // PROJ runs a member of a datum ensemble as the ensemble, by a shift of nothing: where the member has
        // no grid of its own, the ensemble's grid to the other system is the member's.
        if (grid.code == 0 && !(choice && choice->OwnTransformations()))
            for (const bool fromSource : {true, false})
                if (const int64_t ensemble =
                        EnsembleSystem(*dataset, (fromSource ? source : target).GeographicCode());
                    grid.code == 0 && ensemble != 0)
                    if (Vek::tools::GridTransformation member = Vek::tools::FindGridTransformation(
                            *dataset, fromSource ? ensemble : source.GeographicCode(),
                            fromSource ? target.GeographicCode() : ensemble, transformer->AreaCode());
                        member.code != 0 && member.missing.empty())
                        grid = std::move(member);
        // Where nothing of the dataset runs between the two, a grid transformation of theirs whose files are
        // missing is the pair's, over however much of the systems' area it covers: PROJ's ballpark stands in
        // for it, and is told as such, in every form and both ways.
        if (grid.code == 0 && !choice)
            grid = Vek::tools::MissingGridBetween(*dataset, source.GeographicCode(), target.GeographicCode(),
                                                  transformer->AreaCode());
        // So is one of a route through a third system that PROJ would chain, and which its ballpark stands in
        // for all the same: the missing file is named, never that no transformation is known. PROJ looks for
        // no such route where the dataset has ways of the two themselves (outside the systems' areas, or at
        // one epoch alone).
        if (grid.code == 0 && !choice && ownOutside.empty() && timeSpecific.empty())
            grid = Vek::tools::MissingGridThroughThird(*dataset, source.GeographicCode(),
                                                       target.GeographicCode(), transformer->AreaCode());
        // The transformer's own choice (a default of its tables: AGD66 through its national grid) needs its
        // grid files as much as one found here, and is not quietly run another way without them.
        if (grid.code == 0 && transformer->IsValid() && transformer->TransformationCode() > 0)
            grid = Vek::tools::MissingGridsOf(*dataset, transformer->TransformationCode());
        // A grid found for other systems (the Greenwich twin of a system on another meridian) does not shut
        // out the dataset's own transformations between the two, which PROJ takes. A missing grid never
        // shuts out the choice: one of the two themselves is ranked among its candidates point by point and
        // the next stands in where it would serve, both ways alike; one for other systems (the transformer's
        // own way: AGD66 through its national grid to GDA94, NAD27 through NAD83) is passed over as PROJ
        // passes over it, whichever way the points go.
        if (grid.code != 0 && choice &&
            (!grid.missing.empty() ||
             (!JoinsThemselves(*dataset, grid.code, source, target) && choice->OwnTransformations())))
        {
            grid = Vek::tools::GridTransformation{};
            choiceStandsForGrid = true;
        }
        gridText = "EPSG:" + std::to_string(grid.code) + " " + grid.name;
        withGrid = grid.code != 0;
        int64_t fallbackCode = 0;
        if (grid.code != 0 && options.gridFallback)
        {
            fallback = WithoutGridFiles(*dataset, source, target, transformer->AreaCode(), fallbackCode);
            if (fallback)
                fallbackText = Vek::tools::DescribeForUser(*dataset, fallbackCode);
        }
        if (grid.code != 0 && grid.missing.empty())
        {
            throughGrid = std::make_unique<Vek::tools::GridConversion>();
            // No transformation is run beyond its area of use, though its grid file may reach further.
            if (Vek::geo2::area_of_use_degrees area; dataset->GetAreaOfUse(grid.areaCode, area))
                throughGrid->KeepToArea(Vek::geo2::AreaBox::Of(area));
            if (!throughGrid->SetUp(*dataset, source, target, grid))
            {
                refuseAll = true;
                refusedBecause = ": " + gridText + " cannot be set up on its grid files";
                std::fprintf(stderr, "%s: %s cannot be set up on its grid files: every point is refused\n",
                             kProgram, gridText.c_str());
            }
        }
        else if (grid.code != 0)
        {
            std::fprintf(stderr, "%s: %s needs %s\n", kProgram, gridText.c_str(),
                         Vek::tools::MissingGridsText(grid.missing).c_str());
            // Nothing else of the dataset runs between the two: PROJ takes its ballpark in every form and
            // either way, and so does the tool.
            if (!fallback)
            {
                missingGridBallpark = true;
                std::fprintf(stderr, "%s: %s\n", kProgram, Vek::tools::kBallparkForMissingGrid);
            }
            else
            {
                std::fprintf(stderr, "%s: converting with %s instead, as --grid-fallback asks\n", kProgram,
                             fallbackText.c_str());
                transformer = std::move(fallback);
            }
        }
    }
    if (choice && !choiceStandsForGrid &&
        (withGrid || (transformer->IsValid() && transformer->TransformationCode() != 0 &&
                      !choice->Replaces(transformer->TransformationCode()))))
        choice.reset();
    if (!refuseAll && !throughGrid && !choice && !transformer->IsValid())
    {
        // The argument at fault is named: the source's error when it has one, else the target's, else
        // the one that is a kind of system the transformer does not take.
        const bool sourceFault = !source.Error().empty() ||
                                 (target.Error().empty() && (IsGeocentric(source) || !IsGeocentric(target)));
        const std::string& own = sourceFault ? source.Error() : target.Error();
        const std::string error =
            !own.empty() || !IsGeocentric(sourceFault ? source : target) ? own : kGeocentricError;
        std::fprintf(stderr, "%s: %s%s%s%s\n", kProgram, transformer->StatusText().c_str(),
                     error.empty() ? "" : ": ", sourceFault ? "SOURCE " : "TARGET ", error.c_str());
        return 1;
    }
    // EPSG's way between the datums holds at one epoch alone, and neither the transformer nor PROJ runs it: a
    // shift is known. Where PROJ has that way alone, the zero shift that would stand in is no answer; else
    // PROJ takes its ballpark, and so does the tool, saying why.
    const bool atOneEpoch =
        !passThrough && !refuseAll && !throughGrid && !choice && !missingGridBallpark &&
        !timeSpecific.empty() &&
        (transformer->TransformationCode() == 0 || transformer->TransformationCode() == kZeroShiftCode);
    if (atOneEpoch)
    {
        refuseAll = timeSpecificAlone;
        refusedBecause =
            ": " + timeSpecific + " holds at one epoch alone, and nothing else is known between the datums";
        std::fprintf(stderr,
                     "%s: %s, the dataset's way between the datums %s and %s, holds at one epoch alone "
                     "(a time-specific transformation), which is not run here, nor by PROJ: %s\n",
                     kProgram, timeSpecific.c_str(), DatumName(source).c_str(), DatumName(target).c_str(),
                     timeSpecificAlone ? "every point is refused"
                                       : "the points are converted as if they were one datum, latitude and "
                                         "longitude kept as they are (PROJ's ballpark)");
    }
    NoteUnconvertedHeights(source, target);
    // The dataset's choice point by point is a known shift, whatever stand-in the transformer set up.
    std::unique_ptr<Vek::tools::BallparkRoute> ballpark;
    if (!passThrough && !refuseAll && !throughGrid && !choice &&
        (atOneEpoch || missingGridBallpark ||
         (ownOutside.empty() ? NoteUnknownShift(source, target, dataset, *transformer, joined)
                             : NoteOwnOutsideTheArea(source, target, ownOutside))))
    {
        ballpark = std::make_unique<Vek::tools::BallparkRoute>();
        if (!ballpark->SetUp(dataset, source, target))
            ballpark.reset();
    }
    int result = 0;
    // The stand-in for points outside the grid is named once, at the first such point.
    bool toldFallback = false;
    Vek::tools::LineFilter io(input, output);
    for (std::string_view line; io.NextLine(line) && io.WriteError() == 0;)
    {
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        // A height that is given must be a number too, not taken as 0.
        std::string_view words[3];
        SplitWords(line, words);
        if (!ParseNumber(words[0], x) || !ParseNumber(words[1], y) ||
            (!words[2].empty() && !ParseNumber(words[2], height)))
        {
            // A blank line holds no point; any other line answers with a line of its own, so that the
            // output keeps lining up with the input.
            if (line.find_first_not_of(" \t\r") == std::string_view::npos)
                continue;
            io.Write(kNotAPoint);
            io.Write("\n");
            Refuse(io, line, kNotAPoint);
            result = 1;
            continue;
        }
        TransformStatus status = WktTransformer::kOk;
        if (geocentricSource && !refuseAll)
            geocentricSource->ToGeographic(x, y, height);
        const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(height);
        std::string reason;
        if (refuseAll || (passThrough && !finite) || (geocentricSource && !finite))
        {
            status = WktTransformer::kTransformationFailed;
            reason = refuseAll ? refusedBecause : std::string();
        }
        else if (throughGrid)
        {
            bool outside = false;
            bool beyondArea = false;
            status = throughGrid->Convert(x, y, height, outside, beyondArea);
            // The grid file may reach beyond its transformation's area of use, where it is not run either.
            const std::string beyond =
                (outside ? "outside the grid of " : "outside the area of use of ") + gridText;
            if ((outside || beyondArea) && fallback)
            {
                if (!toldFallback)
                {
                    io.Flush();
                    std::fprintf(stderr, "%s: %s: converting with %s instead, as --grid-fallback asks\n",
                                 kProgram, beyond.c_str(), fallbackText.c_str());
                    toldFallback = true;
                }
                fallback->TransformPoint(x, y, height);
                status = fallback->Status();
            }
            else if (outside || beyondArea)
                reason = ": " + beyond +
                         (options.gridFallback ? ", and the dataset has no transformation without grid files"
                                               : "; --grid-fallback converts without the grid");
        }
        else if (!passThrough)
        {
            std::string notice;
            if (ballpark)
            {
                status = ballpark->Convert(x, y, height);
                if (!ballpark->FailureReason().empty())
                    reason = ": " + ballpark->FailureReason();
            }
            else if (!choice || !choice->Convert(x, y, height, status, reason, notice))
            {
                transformer->TransformPoint(x, y, height);
                status = transformer->Status();
                if (!transformer->FailureReason().empty())
                    reason = ": " + transformer->FailureReason();
            }
            // Said before the point's own line, once for each grid and each transformation standing in.
            if (!notice.empty())
            {
                io.Flush();
                for (size_t start = 0; start <= notice.size();)
                {
                    const size_t end = std::min(notice.find('\n', start), notice.size());
                    std::fprintf(stderr, "%s: %s\n", kProgram, notice.substr(start, end - start).c_str());
                    start = end + 1;
                }
            }
        }
        if (status == WktTransformer::kOk && geocentricTarget)
        {
            geocentricTarget->FromGeographic(x, y, height);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height))
                status = WktTransformer::kTransformationFailed;
        }
        if (status == WktTransformer::kOk)
        {
            io.WriteFixed(x, 10);
            io.Write(" ");
            io.WriteFixed(y, 10);
            io.Write(" ");
            io.WriteFixed(height, 4);
            io.Write("\n");
        }
        else
        {
            const std::string text = WktTransformer::StatusText(status);
            io.Write(text);
            io.Write("\n");
            Refuse(io, line, text + reason);
            result = 1;
        }
    }
    if (io.Flush() && io.ReadError() == 0)
        return result;
    const bool reading = io.ReadError() != 0;
    std::fprintf(stderr, "%s: standard %s: %s\n", kProgram, reading ? "input" : "output",
                 std::strerror(reading ? io.ReadError() : io.WriteError()));
    return reading ? 2 : 1;
}
