#include "tools/convert/WktConvertProgram.h"

#include "core/system/StandardOptions.h"
#include "core/system/UserFile.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "tools/convert/LineFilter.h"
#include "transform/CrsConversion.h"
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
constexpr const char* kDefaultGridFolder = "/usr/share/proj";
constexpr const char* kGridFolderVariable = "VEK_GRID_FOLDER";
constexpr const char* kMakeDataset = "build one from Debian's proj.db with: vek_make_epsg_dataset DATASET";
constexpr const char* kUsage =
    "Usage: vek_wkt_convert [OPTION...] SOURCE TARGET\n"
    "Converts points from one WKT coordinate system to another. SOURCE and TARGET are WKT 1 texts\n"
    "(GEOGCS, PROJCS, GEOCCS, COMPD_CS, VERT_CS; WKT 2 is not read: projinfo -o WKT1_GDAL EPSG:n writes an\n"
    "EPSG system as WKT 1), or @FILE for a file holding one; an empty text is the empty system, which\n"
    "passes points through. It reads one point a line from standard input (a line ends at LF, CR or\n"
    "CR LF), \"x y\" or \"x y height\" in the source's units (longitude before latitude), and writes one\n"
    "line for each: \"x y height\" in the target's units, or the transformer's status text for a point it\n"
    "cannot convert (\"Not a point\" for a line that holds no two numbers, a height that is no finite\n"
    "number, or a fourth field, which cs2cs would take as an epoch), and on standard error the line's\n"
    "number, its text (cut short past 60 characters) and the reason.\n"
    "A blank line holds no point: it is passed over and answered with no line.\n"
    "A definition's own TOWGS84 wins over the dataset's transformations. Between two datums that no shift\n"
    "joins, or none of whose shifts in the dataset meets both systems' areas of use, the points are\n"
    "converted as if the datums were one, keeping latitude and longitude (PROJ's ballpark), and standard\n"
    "error says so. A geocentric\n"
    "system (GEOCCS) reads and writes X Y Z in metres, through the geographic system of its datum with\n"
    "ellipsoidal heights; the other system must lie on the same datum. A compound system (COMPD_CS)\n"
    "converts its horizontal part as that system alone does. Between vertical systems a height is moved\n"
    "only by the dataset's vertical offset between them: elsewhere, where the two systems' height parts\n"
    "differ, standard error says so and the height is written as given, the same length in the target's\n"
    "height unit (a depth, whose axis points down, as a negative height). A vertical system alone (VERT_CS)\n"
    "converts to another one only, the position passed through. A datum shift through geocentric\n"
    "coordinates runs at the height given, as an ellipsoidal height, and writes the height as given, but\n"
    "for the ellipsoidal height that a shift between two datums' geocentric systems reaches.\n"
    "\n"
    "Options:\n"
    "  --epsg DATASET   identifies the systems in the EPSG dataset file DATASET and chooses the datum step\n"
    "                   point by point: the most accurate of its transformations whose area of use holds\n"
    "                   the point (a point outside all of them is refused, naming them; without it only the\n"
    "                   texts' own shifts are used). A definition whose AUTHORITY names an EPSG code\n"
    "                   is identified by the code, and standard error says where its parameters are\n"
    "                   not the code's. \"vek_make_epsg_dataset\n"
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
    // A zero byte is no white space: strtod stops at it as at the word's end.
    return end != text.c_str() && end == text.c_str() + text.size();
}

// The first four words of the line, split at white space as the C locale has it; fewer are left empty.
void SplitWords(std::string_view line, std::string_view (&words)[4])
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

// Text of the input as standard error shows it: up to a zero byte, and cut short past 60 characters, so that
// a long or binary line does not flood it.
std::string Shown(std::string_view text)
{
    constexpr size_t kShownLength = 60;
    text = text.substr(0, text.find('\0'));
    return text.size() > kShownLength ? std::string(text.substr(0, kShownLength)) + "..." : std::string(text);
}

// Why the words of a line are no point; empty where they are one, whose numbers x, y and height receive.
std::string NoPoint(const std::string_view (&words)[4], double& x, double& y, double& height)
{
    // Standard error would end the reason at the zero byte, as it ends the line's text there.
    for (size_t i = 0; i < std::size(words); ++i)
        if (words[i].find('\0') != std::string_view::npos)
            return "field " + std::to_string(i + 1) + " holds a zero byte";
    if (words[1].empty())
        return "one field (" + Shown(words[0]) + "): a point is \"x y\" or \"x y height\"";
    constexpr const char* kNames[] = {"the x value", "the y value", "the height"};
    double* values[] = {&x, &y, &height};
    for (size_t i = 0; i < 3 && !words[i].empty(); ++i)
        if (!ParseNumber(words[i], *values[i]))
        {
            // "10,5" and "10m" are what a spreadsheet or a hand writes; taken up to the comma or the unit,
            // the point would be another.
            return std::string(kNames[i]) + " " + Shown(words[i]) + " is no number" +
                   (words[i].find(',') != std::string_view::npos ? " (the decimal separator is a point)"
                    : i == 2 ? " (a height is a number alone, in the source's height unit)"
                             : "");
        }
    // A height that is no number is no point: written back, it would read as one.
    if (!std::isfinite(height))
        return "the height " + Shown(words[2]) + " is no finite number";
    // cs2cs takes a fourth number as the epoch of a time-dependent transformation, which is not run here: the
    // point would not be converted as its line asks, and dropping the field would say it was.
    if (!words[3].empty())
        return "a fourth field (" + Shown(words[3]) +
               "): a point is \"x y\" or \"x y height\", and no epoch or other field is taken";
    return {};
}

// The line's number, which finds it in a long file, and its text as shown, with the reason: after what
// standard output holds, so that the two keep their order where they go to one place.
void Refuse(Vek::tools::LineFilter& io, long number, std::string_view line, const std::string& reason)
{
    io.Flush();
    std::fprintf(stderr, "%s: line %ld: %s: %s\n", kProgram, number, Shown(line).c_str(), reason.c_str());
}
} // namespace

int Vek::tools::RunWktConvert(int argc, char** argv, int input, int output, Vek::geo2::EpsgDatabase* kept,
                              Vek::transform::TransformationChoice::Memo* memo)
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
    Vek::transform::CrsConversion conversion;
    const Vek::transform::CrsConversion::Tell tell = [](const std::string& line)
    { std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str()); };
    if (!conversion.SetUp(dataset, texts[0], texts[1], options.gridFallback, tell,
                          dataset && dataset == kept ? memo : nullptr))
        return 1;
    int result = 0;
    Vek::tools::LineFilter io(input, output);
    // What is told at a point follows the answers before it, where the two go to one place.
    const Vek::transform::CrsConversion::Tell tellBeforeAnswer = [&io](const std::string& line)
    {
        io.Flush();
        std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
    };
    long lineNumber = 0;
    for (std::string_view line; io.NextLine(line) && io.WriteError() == 0;)
    {
        ++lineNumber;
        std::string_view words[4];
        SplitWords(line, words);
        // A blank line holds no point; any other line answers with a line of its own, so that the output
        // keeps lining up with the input.
        if (words[0].empty())
            continue;
        double x = 0.0;
        double y = 0.0;
        double height = 0.0;
        if (const std::string why = NoPoint(words, x, y, height); !why.empty())
        {
            io.Write(kNotAPoint);
            io.Write("\n");
            Refuse(io, lineNumber, line, std::string(kNotAPoint) + ": " + why);
            result = 1;
            continue;
        }
        std::string reason;
        const TransformStatus status = conversion.Convert(x, y, height, reason, tellBeforeAnswer);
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
            Refuse(io, lineNumber, line, reason.empty() ? text : text + ": " + reason);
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
