#include "tools/dtm/DtmProgram.h"

#include "core/system/StandardOptions.h"
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "tools/convert/LineFilter.h"
#include "tools/dtm/Soundings.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace Vek::tools
{
namespace
{
constexpr const char* kProgram = "vek_dtm";
constexpr const char* kSoundingsLayer = "SOUNDINGS";
constexpr const char* kProfileLayer = "PROFILE";
// A file with more bad lines names the first ones and counts the rest: a wrong file would bury the screen.
constexpr size_t kRefusalsNamed = 20;

constexpr const char* kUsage =
    "Usage: vek_dtm [OPTION...] SOUNDINGS PROJECT\n"
    "Makes a DTM of a survey with the CAD/DTM engine: reads the soundings of the text file SOUNDINGS\n"
    "(\"x y z\" a line, the numbers parted by blanks, tabs or commas; a line starting with '#' and a blank\n"
    "line are passed over) onto the layer SOUNDINGS of a new engine project PROJECT (a .pro file), links\n"
    "them into triangles and saves the project. A line that is no sounding is named with its number, and\n"
    "then nothing is written. Heights, contours and a profile come from the engine's DTM.\n"
    "\n"
    "Options:\n"
    "  --heights              after the save, reads positions (\"x y\" a line) on standard input and\n"
    "                         prints for each \"x y z\", the DTM's height there, or \"x y: outside the "
    "DTM\"\n"
    "  --contours INTERVAL    draws contours at the levels INTERVAL apart (on the layer CONT)\n"
    "  --profile X1,Y1,X2,Y2  draws the profile along the section (distance from its start and height,\n"
    "                         on the layer PROFILE)\n"
    "  --drawing FILE         writes the project's soundings, contours and profile to FILE, a DXF drawing\n"
    "                         (.dxf) or a DGN v7 one (.dgn), replacing it\n"
    "  -h, --help             prints this help and ends\n"
    "  --version              prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0  the project (and the drawing) written, every position answered\n"
    "  1  a line that is no sounding, fewer than three soundings or no triangle, a PROJECT that exists or\n"
    "     cannot be written, a drawing that cannot be written, a section that crosses no triangle, or a\n"
    "     position without a height\n"
    "  2  a bad command line, or a SOUNDINGS file or standard input that cannot be read\n"
    "\n"
    "Examples:\n"
    "  $ vek_dtm --contours 0.5 --drawing bay.dxf soundings.xyz bay.pro\n"
    "  $ echo \"650120.5 5780430.2\" | vek_dtm --heights soundings.xyz bay.pro\n";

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
            const std::vector<std::string_view> fields = dtm::SplitFields(text);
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

// The engine's message, one line of ours per line of its.
void SayEngine(const std::string& what, const CString& message)
{
    std::istringstream lines(message.GetString());
    std::string line, text = what;
    while (std::getline(lines, line))
        if (!line.empty())
            text += ": " + line;
    Say(text);
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    {
        errno = EISDIR;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The profile's lines along the section, on their own layer; false when the section crosses no triangle.
bool DrawProfile(CTMProjectFile& project, const double* section)
{
    const auto profiles = project.QuickProfiles(section[0], section[1], section[2], section[3]);
    const int layer = project.FindOrCreateLayer(kProfileLayer);
    int drawn = 0;
    for (const auto& profile : profiles)
    {
        std::vector<double> xy;
        for (INT_PTR i = 0; i < profile->points.GetSize(); ++i)
        {
            xy.push_back(profile->points[i].x);
            xy.push_back(profile->points[i].y);
        }
        if (xy.size() >= 4 &&
            project.NewPolylineN(xy.data(), static_cast<int>(xy.size() / 2), "PROFILE", layer) >= 0)
            ++drawn;
    }
    return drawn > 0;
}

// Answers each position line of input with its height; false when a position had none.
bool AnswerHeights(CTMProjectFile& project, int start, int input, int output, int& status)
{
    LineFilter io(input, output);
    bool all = true;
    std::string_view line;
    std::string reason;
    while (io.NextLine(line))
    {
        const std::vector<std::string_view> fields = dtm::SplitFields(line);
        if (fields.empty())
            continue;
        double x = 0, y = 0;
        if (!dtm::ReadPosition(fields, x, y, reason))
        {
            io.Write(line);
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

int Run(const Options& options, int input, int output)
{
    std::string text;
    if (!ReadWholeFile(options.soundings, text))
    {
        Say(Vek::cli::SystemReason(options.soundings, errno));
        return 2;
    }
    const dtm::Soundings soundings = dtm::ReadSoundings(text);
    for (size_t i = 0; i < soundings.refused.size() && i < kRefusalsNamed; ++i)
        Say(options.soundings + ":" + std::to_string(soundings.refused[i].number) + ": " +
            soundings.refused[i].reason);
    if (soundings.refused.size() > kRefusalsNamed)
        Say(options.soundings + ": " + std::to_string(soundings.refused.size() - kRefusalsNamed) +
            " more lines refused");
    if (!soundings.refused.empty())
    {
        const size_t refused = soundings.refused.size();
        Say(options.soundings + ": " + std::to_string(refused) +
            (refused == 1 ? " line is no sounding" : " lines are no soundings") + ": nothing written");
        return 1;
    }
    if (soundings.x.size() < 3)
    {
        Say(options.soundings + ": " + std::to_string(soundings.x.size()) +
            " soundings: a DTM needs three at least");
        return 1;
    }
    struct stat existing
    {
    };
    if (::lstat(options.project.c_str(), &existing) == 0)
    {
        Say(options.project + ": exists: vek_dtm makes a new project; name another or remove it");
        return 1;
    }

    CTMProjectFile project(options.project.c_str(), FALSE, FALSE, FALSE);
    if (project.m_nStatus != TM_OK || project.IsReadOnly())
    {
        SayEngine(options.project + ": cannot be made", project.m_strMessage);
        return 1;
    }
    const int layer = project.FindOrCreateLayer(kSoundingsLayer);
    const int count = static_cast<int>(soundings.x.size());
    if (project.PutPoints(soundings.x.data(), soundings.y.data(), soundings.z.data(), count, layer) != count)
    {
        Say(options.project + ": the engine took not every sounding (status " +
            std::to_string(project.m_nStatus) + ")");
        return 1;
    }
    project.SetDtmLayer(layer, TRUE);
    int start = -1, points = 0, triangles = 0, linked = 0;
    if (!project.DtmLink(layer, &start) ||
        TM_CheckDtm(project.m_hContext, layer, &points, &start, &triangles, &linked) != TM_OK ||
        triangles == 0)
    {
        Say(options.soundings +
            ": the soundings make no triangle (all on one line, at one position, or beyond "
            "the engine's range): no DTM");
        return 1;
    }
    // The engine keeps one sounding a position and leaves out blunders far beyond the others: the user is
    // told.
    if (points < count)
        Say(options.soundings + ": " + std::to_string(count - points) + " of " + std::to_string(count) +
            " soundings are left out of the DTM: a second sounding at one position, or one far beyond the "
            "others");

    int status = 0;
    if (options.interval > 0)
    {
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
            status = 1;
        }
    }
    if (options.profile && !DrawProfile(project, options.section))
    {
        Say("--profile: the section crosses no triangle of the DTM: no profile");
        status = 1;
    }
    if (!project.SaveProject(nullptr, 0, FALSE))
    {
        SayEngine(options.project + ": not written", project.m_strMessage);
        return 1;
    }
    if (!options.drawing.empty())
    {
        const bool written = EndsWith(options.drawing, ".dxf")
                                 ? project.ExportDwg(TRUE, options.drawing.c_str(), FALSE, TRUE)
                                 : project.ExportDgn(options.drawing.c_str(), nullptr, nullptr);
        if (!written)
        {
            SayEngine(options.drawing + ": not written", project.m_strMessage);
            status = 1;
        }
    }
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
