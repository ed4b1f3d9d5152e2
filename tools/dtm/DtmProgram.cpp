#include "tools/dtm/DtmProgram.h"

#include "core/system/StandardOptions.h"
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "tools/convert/LineFilter.h"
#include "tools/dtm/FarSoundings.h"
#include "tools/dtm/Soundings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vek::tools
{
namespace
{
constexpr const char* kProgram = "vek_dtm";
constexpr const char* kSoundingsLayer = "SOUNDINGS";
constexpr const char* kContourLayer = "CONT";
constexpr const char* kProfileLayer = "PROFILE";
// A file with more bad lines names the first ones and counts the rest: a wrong file would bury the screen.
constexpr size_t kRefusalsNamed = 20;
// How an engine project file begins.
constexpr std::string_view kProjectMagic{"VEKPRO\r\n", 8};

constexpr const char* kUsage =
    "Usage: vek_dtm [OPTION...] SOUNDINGS PROJECT\n"
    "Makes a DTM of a survey with the CAD/DTM engine: reads the soundings of the text file SOUNDINGS\n"
    "(\"x y z\" a line, the numbers parted by blanks, tabs or commas; '#' starts a comment that runs to\n"
    "the end of the line, and a line of no numbers is passed over) onto the layer SOUNDINGS of the engine\n"
    "project PROJECT (a .pro file), links them into triangles and saves the project with its DTM. A\n"
    "PROJECT that exists is opened: when its soundings are those of SOUNDINGS, the DTM it keeps answers\n"
    "without a new link (a project that keeps none is linked again) and the project is written only for\n"
    "new contours or a new profile; otherwise its soundings are replaced and linked, its old contours\n"
    "and profile removed, and it is written again. A line that is no sounding is named\n"
    "with its number, and then nothing is written; nor is anything when the DTM, the contours, the\n"
    "profile or the drawing fail. Heights are answered after the project is written. A sounding far\n"
    "outside the others is named with its line, and kept. Standard error says what was written.\n"
    "\n"
    "Options:\n"
    "  --heights              then reads positions (\"x y\" a line, '#' starting a comment) on standard\n"
    "                         input and prints for each \"x y z\", the DTM's height there, or \"x y: "
    "outside\n"
    "                         the DTM\"\n"
    "  --contours INTERVAL    draws contours at the levels INTERVAL apart (on the layer CONT)\n"
    "  --profile X1,Y1,X2,Y2  draws the profile along the section (on the layer PROFILE) below the\n"
    "                         survey: the distance from the section's start eastwards and the height\n"
    "                         northwards of a base point that standard error names\n"
    "  --drawing FILE         writes the project's soundings, contours and profile to FILE, a DXF drawing\n"
    "                         (.dxf) or a DGN v7 one (.dgn), replacing it\n"
    "  -h, --help             prints this help and ends\n"
    "  --version              prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  the project (and the drawing) written or up to date, every position answered\n"
    "  1  a line that is no sounding, fewer than three soundings or no triangle, a PROJECT that is no\n"
    "     engine project or cannot be written, an INTERVAL that gives more contour levels than the\n"
    "     engine draws, a section that crosses no triangle, a drawing that cannot be written, or a\n"
    "     position without a height\n"
    "  2  a bad command line, or a SOUNDINGS file or standard input that cannot be read\n"
    "\n"
    "Examples:\n"
    "  $ vek_dtm --contours 0.5 --drawing bay.dxf tools/tests/data/bay.xyz bay.pro\n"
    "  $ echo \"650200 5780150\" | vek_dtm --heights tools/tests/data/bay.xyz bay.pro\n";

struct Options
{
    std::string soundings;
    std::string project;
    std::string drawing;
    bool heights = false;
    double interval = 0.0;
    std::string intervalText;
    bool profile = false;
    double section[4] = {};
};

bool EndsWith(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
    {
        const char c = text[text.size() - end.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i])
            return false;
    }
    return true;
}

// The reason the command line is refused, empty when it is whole.
std::string ParseOptions(int argc, const char* const* argv, Options& options)
{
    std::vector<std::string_view> operands;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        const auto value = [&](std::string_view& text)
        {
            if (i + 1 >= argc)
                return false;
            text = argv[++i];
            return true;
        };
        std::string_view text;
        if (argument == "--heights")
            options.heights = true;
        else if (argument == "--contours")
        {
            if (!value(text))
                return "--contours needs an INTERVAL";
            if (!Vek::cli::ParseNumber(text, options.interval) || options.interval <= 0)
                return "--contours " + std::string(text) + ": the interval is a positive number";
            options.intervalText = text;
        }
        else if (argument == "--profile")
        {
            if (!value(text))
                return "--profile needs X1,Y1,X2,Y2";
            const std::vector<std::string_view> fields = dtm::SplitFields(text, 5);
            bool whole = fields.size() == 4;
            for (size_t k = 0; whole && k < 4; ++k)
                whole = Vek::cli::ParseNumber(fields[k], options.section[k]);
            if (!whole)
                return "--profile " + std::string(text) + ": the section is four numbers, X1,Y1,X2,Y2";
            if (options.section[0] == options.section[2] && options.section[1] == options.section[3])
                return "--profile " + std::string(text) + ": the section's ends are one point";
            options.profile = true;
        }
        else if (argument == "--drawing")
        {
            if (!value(text))
                return "--drawing needs a FILE";
            if (!EndsWith(text, ".dxf") && !EndsWith(text, ".dgn"))
                return "--drawing " + std::string(text) + ": a drawing is a .dxf or a .dgn file";
            options.drawing = text;
        }
        else if (argument.size() > 1 && argument[0] == '-')
            return "unknown option " + std::string(argument);
        else
            operands.push_back(argument);
    }
    if (operands.size() != 2)
        return operands.size() < 2 ? "needs SOUNDINGS and PROJECT" : "too many operands";
    options.soundings = operands[0];
    options.project = operands[1];
    if (options.soundings.empty() || options.project.empty())
        return "an empty file name";
    if (!EndsWith(options.project, ".pro"))
        return "PROJECT " + options.project + ": an engine project is a .pro file";
    return {};
}

void Say(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

// The cause the engine gave after its own failure text, without the lock status and engine status that
// text carries: they tell a program sharing the project, not a user why a file could not be written. Empty
// when it gave none.
std::string EngineCause(const CString& message)
{
    std::istringstream lines(message.GetString());
    std::string line, cause;
    for (bool first = true; std::getline(lines, line); first = false)
        if (!first && !line.empty() && !line.starts_with("Lock Status:") &&
            !line.starts_with("(Check also") && !line.starts_with("(Status "))
            cause += (cause.empty() ? "" : ": ") + line;
    return cause;
}

std::string Counted(size_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The whole file in one piece, read in blocks into room made for its size.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status
    {
    };
    int error = 0;
    if (::fstat(file, &status) == 0 && S_ISDIR(status.st_mode))
        error = EISDIR;
    else if (S_ISREG(status.st_mode))
        text.reserve(static_cast<size_t>(status.st_size));
    std::vector<char> block(1 << 16);
    while (error == 0)
    {
        const ssize_t got = ::read(file, block.data(), block.size());
        if (got > 0)
            text.append(block.data(), static_cast<size_t>(got));
        else if (got == 0)
            break;
        else if (errno != EINTR)
            error = errno;
    }
    ::close(file);
    errno = error;
    return error == 0;
}

// Whether the file begins as an engine project; false for a shorter file or one that cannot be read.
bool IsEngineProject(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char start[kProjectMagic.size()] = {};
    const ssize_t got = ::read(file, start, sizeof start);
    ::close(file);
    return got == static_cast<ssize_t>(sizeof start) &&
           std::string_view(start, sizeof start) == kProjectMagic;
}

// Whether the layer holds exactly the soundings, in their order.
bool HoldsSoundings(CTMProjectFile& project, const dtm::Soundings& soundings)
{
    CArray<int, int> records;
    project.SelectLayerRecords(kSoundingsLayer, 0, records);
    if (project.m_nStatus != TM_OK || records.GetSize() != static_cast<INT_PTR>(soundings.x.size()))
        return false;
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
    {
        int number = 0;
        double x = 0, y = 0, z = 0;
        const auto k = static_cast<size_t>(i);
        if (TM_PtRec2PtNum(project.m_hContext, records[i], &number) != TM_OK ||
            TM_GetPtXyz(project.m_hContext, number, &x, &y, &z) != TM_OK || x != soundings.x[k] ||
            y != soundings.y[k] || z != soundings.z[k])
            return false;
    }
    return true;
}

// Where the profile is drawn: its distance 0 and height 0 lie at the base point.
struct PlacedProfile
{
    int lines = 0;
    double x = 0.0, y = 0.0;
};

// The profile's lines along the section, on their own layer below the survey, so that a drawing holds both
// within the span of any format: its highest point lies a tenth of the survey's size below the southernmost
// sounding, its start below the westernmost. False when the section crosses no triangle.
bool DrawProfile(CTMProjectFile& project, const double* section, const dtm::Soundings& soundings,
                 PlacedProfile& placed)
{
    const auto profiles = project.QuickProfiles(section[0], section[1], section[2], section[3]);
    double top = -HUGE_VAL;
    for (const auto& profile : profiles)
        for (INT_PTR i = 0; i < profile->points.GetSize(); ++i)
            top = std::max(top, profile->points[i].y);
    if (!std::isfinite(top))
        return false;
    const auto [west, east] = std::minmax_element(soundings.x.begin(), soundings.x.end());
    const auto [south, north] = std::minmax_element(soundings.y.begin(), soundings.y.end());
    const double gap = std::ceil(std::max(*east - *west, *north - *south) / 10.0);
    placed.x = std::floor(*west);
    placed.y = std::floor(*south - gap - top);
    const int layer = project.FindOrCreateLayer(kProfileLayer);
    for (const auto& profile : profiles)
    {
        std::vector<double> xy;
        for (INT_PTR i = 0; i < profile->points.GetSize(); ++i)
        {
            xy.push_back(placed.x + profile->points[i].x);
            xy.push_back(placed.y + profile->points[i].y);
        }
        if (xy.size() >= 4 &&
            project.NewPolylineN(xy.data(), static_cast<int>(xy.size() / 2), "PROFILE", layer) >= 0)
            ++placed.lines;
    }
    return placed.lines > 0;
}

// A line of input as an answer echoes it: whole when it is short.
std::string_view Echoed(std::string_view line, std::string& room)
{
    constexpr size_t kEchoed = 200;
    if (line.size() <= kEchoed)
        return line;
    room = std::string(line.substr(0, 40)) + "...";
    return room;
}

// Answers each position line of input with its height; false when a position had none.
bool AnswerHeights(CTMProjectFile& project, int start, int input, int output, int& status)
{
    LineFilter io(input, output);
    bool all = true;
    std::string_view line;
    std::string reason, room;
    for (bool first = true; io.NextLine(line); first = false)
    {
        // Typed or saved on Windows, the input may open with a byte order mark.
        if (first && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        const std::vector<std::string_view> fields = dtm::SplitFields(line, 2);
        if (fields.empty())
            continue;
        double x = 0, y = 0;
        if (!dtm::ReadPosition(fields, x, y, reason))
        {
            io.Write(Echoed(line, room));
            io.Write(": " + reason + "\n");
            all = false;
            continue;
        }
        io.Write(fields[0]);
        io.Write(" ");
        io.Write(fields[1]);
        int corners[3] = {}, triangle = 0, found = 0;
        double z = 0;
        if (TM_GetDtmElevation(project.m_hContext, start, x, y, &corners[0], &corners[1], &corners[2],
                               &triangle, &found, &z) == TM_OK &&
            found)
        {
            io.Write(" ");
            io.WriteFixed(z, 4);
            io.Write("\n");
        }
        else
        {
            io.Write(": outside the DTM\n");
            all = false;
        }
    }
    if (io.ReadError() != 0)
    {
        Say(Vek::cli::SystemReason("standard input", io.ReadError()));
        status = 2;
    }
    if (!io.Flush())
    {
        Say(Vek::cli::SystemReason("standard output", io.WriteError()));
        status = 1;
    }
    return all;
}

// Names the soundings far outside the others by their lines, each as in the DTM or left out of it.
void NameFarSoundings(CTMProjectFile& project, int start, const Options& options,
                      const dtm::Soundings& soundings, const dtm::FarSoundings& far)
{
    for (size_t k = 0; k < far.far.size() && k < kRefusalsNamed; ++k)
    {
        const size_t i = far.far[k];
        int corners[3] = {}, triangle = 0, found = 0;
        double z = 0;
        const bool inDtm =
            TM_GetDtmElevation(project.m_hContext, start, soundings.x[i], soundings.y[i], &corners[0],
                               &corners[1], &corners[2], &triangle, &found, &z) == TM_OK &&
            found;
        Say(options.soundings + ":" + std::to_string(soundings.line[i]) +
            ": lies far outside the other soundings (" + Number(far.distance[k]) +
            " from their middle, where nine in ten lie within " + Number(far.spread) +
            "): " + (inDtm ? "in the DTM as given" : "left out of the DTM"));
    }
    if (far.far.size() > kRefusalsNamed)
        Say(options.soundings + ": " +
            Counted(far.far.size() - kRefusalsNamed, "more sounding lies", "more soundings lie") +
            " far outside the others");
}

// The soundings the link took fewer than it was given, and why.
void SayLeftOut(const Options& options, const dtm::Soundings& soundings, int points)
{
    const size_t count = soundings.x.size();
    if (static_cast<size_t>(points) >= count)
        return;
    const size_t left = count - static_cast<size_t>(points);
    const size_t repeated = std::min(left, dtm::CountRepeatedPositions(soundings));
    std::string why;
    if (repeated > 0)
        why = Counted(repeated, "at the position of an earlier sounding",
                      "at the positions of earlier soundings") +
              " (the DTM keeps the first)";
    if (left > repeated)
        why +=
            (why.empty() ? "" : ", ") + std::to_string(left - repeated) + " beyond the reach of any survey";
    Say(options.soundings + ": " + std::to_string(left) + " of " + std::to_string(count) +
        (left == 1 ? " sounding is" : " soundings are") + " left out of the DTM: " + why);
}

int Run(const Options& options, int input, int output)
{
    std::string text;
    if (!ReadWholeFile(options.soundings, text))
    {
        Say(Vek::cli::SystemReason(options.soundings, errno));
        return 2;
    }
    const dtm::Soundings soundings = dtm::ReadSoundings(text);
    text = std::string();
    for (size_t i = 0; i < soundings.refused.size() && i < kRefusalsNamed; ++i)
        Say(options.soundings + ":" + std::to_string(soundings.refused[i].number) + ": " +
            soundings.refused[i].reason);
    if (soundings.refused.size() > kRefusalsNamed)
        Say(options.soundings + ": " +
            Counted(soundings.refused.size() - kRefusalsNamed, "more line refused", "more lines refused"));
    if (!soundings.refused.empty())
    {
        const size_t refused = soundings.refused.size();
        Say(options.soundings + ": " + std::to_string(refused) +
            (refused == 1 ? " line is no sounding" : " lines are no soundings") + ": nothing written");
        return 1;
    }
    if (soundings.x.size() < 3)
    {
        Say(options.soundings + ": " + Counted(soundings.x.size(), "sounding", "soundings") +
            ": a DTM needs three at least; nothing written");
        return 1;
    }

    struct stat existing
    {
    };
    const bool opened = ::lstat(options.project.c_str(), &existing) == 0;
    if (opened && !IsEngineProject(options.project))
    {
        Say(options.project + ": exists and is no engine project: vek_dtm opens a project it made or makes "
                              "a new one; name another");
        return 1;
    }
    CTMProjectFile project(options.project.c_str(), FALSE, FALSE, FALSE);
    // A new project's file may have come from the folder's template: a run that fails leaves none.
    const auto failed = [&]
    {
        if (!opened)
            ::unlink(options.project.c_str());
        return 1;
    };
    if (project.m_nStatus != TM_OK || project.IsReadOnly())
    {
        // A file that begins as a project and breaks its format further on is cut or damaged.
        const std::string cause = project.m_nStatus == TM_ERR_FORMAT
                                      ? "the file is damaged: it breaks the engine project's format"
                                      : EngineCause(project.m_strMessage);
        Say(options.project + (opened ? ": cannot be opened" : ": cannot be made") +
            (project.IsReadOnly() ? ": another program holds it"
             : cause.empty()      ? ""
                                  : ": " + cause) +
            "; nothing written");
        return opened ? 1 : failed();
    }

    // The soundings are replaced only when they changed: the same soundings link into the same DTM, and
    // the project's contours and profile still belong to it.
    const bool sameSoundings = opened && HoldsSoundings(project, soundings);
    bool removedDrawn = false;
    if (!sameSoundings)
    {
        project.DeleteLayer(kSoundingsLayer, FALSE);
        for (const char* drawn : {kContourLayer, kProfileLayer})
            removedDrawn = project.DeleteLayer(drawn, FALSE) || removedDrawn;
        const int layer = project.FindOrCreateLayer(kSoundingsLayer);
        const int count = static_cast<int>(soundings.x.size());
        if (project.PutPoints(soundings.x.data(), soundings.y.data(), soundings.z.data(), count, layer) !=
            count)
        {
            Say(options.project + ": the engine took not every sounding (status " +
                std::to_string(project.m_nStatus) + "); nothing written");
            return failed();
        }
        project.SetDtmLayer(layer, TRUE);
    }
    const int layer = project.FindLayer(kSoundingsLayer);
    // The engine takes the DTM a project keeps only while it is the link of the project's soundings.
    const bool kept = sameSoundings && project.CheckDtm(layer, nullptr);
    int start = -1, points = 0, triangles = 0, linked = 0;
    if ((!kept && !project.DtmLink(layer, &start)) ||
        TM_CheckDtm(project.m_hContext, layer, &points, &start, &triangles, &linked) != TM_OK ||
        triangles == 0)
    {
        Say(options.soundings +
            ": the soundings make no triangle (all on one line, at one position, or beyond "
            "the engine's range): no DTM; nothing written");
        return failed();
    }
    NameFarSoundings(project, start, options, soundings, dtm::FindFarSoundings(soundings));
    SayLeftOut(options, soundings, points);

    bool refused = false;
    int contours = 0;
    if (options.interval > 0)
    {
        project.DeleteLayer(kContourLayer, FALSE);
        double angle = 0, distance = 0;
        project.GetLinkLimits(angle, distance);
        if (!project.GenerateContours(layer, angle, distance, options.interval, 0.0) ||
            project.CheckDtm(layer, &start) == FALSE)
        {
            Say(project.m_nStatus == TM_ERR_LIMIT ? "--contours " + options.intervalText +
                                                        ": more levels than the engine draws, between the "
                                                        "lowest and the highest sounding or counted from "
                                                        "level 0 to them: no contours; give a larger interval"
                                                  : "the contours cannot be drawn (engine status " +
                                                        std::to_string(project.m_nStatus) + ")");
            refused = true;
        }
        else
            contours = project.CountLayerRecords(kContourLayer, 1);
    }
    PlacedProfile placed;
    if (options.profile)
    {
        project.DeleteLayer(kProfileLayer, FALSE);
        if (!DrawProfile(project, options.section, soundings, placed))
        {
            Say("--profile: the section crosses no triangle of the DTM: no profile");
            refused = true;
        }
    }
    if (refused)
    {
        Say(std::string("nothing written") + (opened ? ": " + options.project + " is as it was" : ""));
        return failed();
    }

    if (!options.drawing.empty())
    {
        const bool written = EndsWith(options.drawing, ".dxf")
                                 ? project.ExportDwg(TRUE, options.drawing.c_str(), FALSE, TRUE)
                                 : project.ExportDgn(options.drawing.c_str(), nullptr, nullptr);
        if (!written)
        {
            const std::string cause = EngineCause(project.m_strMessage);
            Say(options.drawing + ": not written" + (cause.empty() ? "" : ": " + cause) +
                "; nothing written" + (opened ? ": " + options.project + " is as it was" : ""));
            return failed();
        }
    }

    const std::string dtmSource =
        kept ? "its DTM read from the project"
             : "its DTM linked again (the project kept none that fits its soundings)";
    std::string what;
    if (sameSoundings && (options.interval > 0 || options.profile))
        what = dtmSource;
    if (!sameSoundings)
        what = std::string(opened ? "its soundings replaced by the " : "a DTM of the ") +
               Counted(soundings.x.size(), "sounding", "soundings") + " of " + options.soundings + " (" +
               Counted(static_cast<size_t>(triangles), "triangle", "triangles") + ")" +
               (removedDrawn ? ", the contours and profile of the old soundings removed" : "");
    if (options.interval > 0)
        what += (what.empty() ? "" : ", ") + Counted(static_cast<size_t>(contours), "contour", "contours") +
                " " + options.intervalText + " apart on layer CONT";
    if (options.profile)
        what += (what.empty() ? "" : ", ") + std::string("a profile of ") +
                Counted(static_cast<size_t>(placed.lines), "line", "lines") +
                " on layer PROFILE, its distance 0 and height 0 at " + Number(placed.x) + " " +
                Number(placed.y);
    const std::string drawing = options.drawing.empty() ? "" : "; " + options.drawing + " written";
    if (what.empty())
        Say(options.project + ": its soundings are those of " + options.soundings + ": " + dtmSource +
            " answers" + (drawing.empty() ? "; nothing written" : drawing));
    else
    {
        if (opened && !sameSoundings)
            project.CompressProject(FALSE);
        if (!project.SaveProject(nullptr, 0, FALSE))
        {
            const std::string cause = EngineCause(project.m_strMessage);
            Say(options.project + ": not written" + (cause.empty() ? "" : ": " + cause) +
                (drawing.empty() ? "" : drawing) + (opened ? "; " + options.project + " is as it was" : ""));
            return failed();
        }
        Say(options.project + " written: " + what + drawing);
    }

    int status = 0;
    if (options.heights && !AnswerHeights(project, start, input, output, status) && status == 0)
        status = 1;
    return status;
}
} // namespace

int RunDtm(int argc, const char* const* argv, int input, int output)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, kProgram, kUsage))
        return 0;
    Options options;
    if (const std::string refused = ParseOptions(argc, argv, options); !refused.empty())
        return Vek::cli::RefuseCommandLine(kProgram, refused);
    return Run(options, input, output);
}
} // namespace Vek::tools
