/*
 * Runs the driver process from its command line to its exit status. The order is fixed: help and
 * version are answered first, then the command line and the command channel are checked, and only
 * then are signals, geodesy and the time tag decoder set up and the driver object made and run.
 * How the run ended, by command, by signal or through the end of the controlling process, decides
 * both the closing log line and the status returned.
 */
#include "driver/DriverMain.h"

#include "driver/CDrvVEKCounted.h"
#include "driver/DecodableKeywords.h"
#include "driver/DriverLog.h"
#include "driver/DrvOptions.h"

#include "cad/vgf/vgf_tin.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "core/system/StandardOptions.h"
#include "decoders/C3RdPartyTimeTagDecoder.h"
#include "driverfw/base/TimeMessage.h"
#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/StopSignals.h"
#include "driverfw/project/GeodeticFolders.h"
#include "engine/geoid/EngineLineProjects.h"
#include "engine/geoid/Geo2TinSurfaces.h"
#include "transform/CatalogueAccess.h"
#include "transform/classic/ClassicGeodesyLink.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace
{
// The usage text spells the program name out for itself, so a new name has to be put there too.
constexpr const char* kProgram = "vek_sensor_driver";

std::string Usage()
{
    // The keyword list is made by DecodableKeywordList and follows the build by itself. The exit
    // statuses are written by hand and have to be kept in step with the returns of
    // RunDriverProcess.
    return std::string(
               "Usage: vek_sensor_driver KEYWORD [SWITCH...] [NUMBER] [--log-level LEVEL]\n"
               "The driver of one sensor: receives its UDP stream, decodes it and writes the observations\n"
               "into shared-memory buffers. It is started by vek_controller (or the acquisition program),\n"
               "which names its command channel in the environment variable Prefix, fills its settings\n"
               "and sends its commands; it is not started by hand. KEYWORD, in any letter case, is one of\n"
               "the formats this build decodes, beside the sensors that send it:\n") +
           Vek::driver::DecodableKeywordList("    ") +
           "SWITCH is one of PPS, NOCS, ACTIVE, GPS_ONLY, NO_INTERPOL, SS3D; NUMBER the sensor's number "
           "option.\n"
           "Errors always reach standard error; the log file is <log folder>/vek_sensor_driver.OUTPUT.log,\n"
           "OUTPUT the name of its output buffer, the previous run's kept as "
           "vek_sensor_driver.OUTPUT.log.1.\n"
           "\n"
           "Options:\n"
           "  --log-level LEVEL  0 or 1 errors only, 2 also information and warnings, 3 or 4 also "
           "debugging,\n"
           "                     instead of the settings store's value\n"
           "  -h, --help         prints this help and ends\n"
           "  --version          prints the version and ends\n"
           "\n"
           "Exit status:\n"
           "  0      ended by the EXIT command\n"
           "  1      a failure: a command channel that names no controller's, or that broke, or a\n"
           "         controlling process that ended without EXIT\n"
           "  2      a bad command line, or no command channel (Prefix unset)\n"
           "  128+N  ended by signal N; SIGTERM and SIGHUP end it as EXIT does, with a line saying so\n"
           "\n"
           "Examples:\n"
           "  $ vek_controller gsof.txt -- vek_sensor_driver GSOF --log-level 3\n";
}
} // namespace

namespace Vek::driver
{
std::string EndWithoutExit(int signal)
{
    // Asked before the signal is named, because the starter's end outranks the signal number.
    // RunDriverProcess puts the same question for the exit status, so that line and status agree.
    if (Vek::driverfw::StarterEnded())
        return "the controlling process (" + std::to_string(Vek::driverfw::StarterProcessId()) +
               ") ended without sending EXIT: the driver ends and removes its named objects";
    // The GNU function gives the name without its "SIG", "TERM" for 15, and null for a number it
    // does not know, which is printed as "?".
    const char* name = ::sigabbrev_np(signal);
    return "signal " + std::to_string(signal) + " (SIG" + (name ? name : "?") +
           "): the driver ends as by EXIT and removes its named objects";
}

// Called after the command line and channel checks, so a refused start installs nothing, and
// before the driver object is made.
void InstallGeodesy()
{
    Vek::project::InstallGeodeticFolders();
    Vek::classicgeo::InstallShiftGridFiles();
    Vek::geo2::vgf::install_vgf_tin_reader();
    Vek::engine::InstallGeo2TinSurfaces();
    Vek::engine::InstallEngineLineProjects();
    InstallCoordinateSystemCatalogue();
    Vek::transform::InstallClassicGeodesyLink();
}

int RunDriverProcess(int argc, const char* const* argv)
{
    // Comes before every check, so that --help and --version work without Prefix and without a
    // keyword.
    if (Vek::cli::AnswersStandardOptions(argc, argv, kProgram, Usage))
        return 0;
    // Has to precede ParseCommandLine, whose result is used below without any test for an error.
    if (const std::string error = CommandLineError(argc, argv); !error.empty())
        return Vek::cli::RefuseCommandLine(kProgram, error);
    // An empty Prefix counts as unset.
    const char* channel = std::getenv("Prefix");
    if (channel == nullptr || *channel == '\0')
    {
        std::fprintf(stderr,
                     "%s: no command channel: the driver is started by vek_controller, which sets "
                     "Prefix (see --help)\n",
                     kProgram);
        return 2;
    }
    // A name is set but no such channel exists: this ends with 1, whereas an absent name above
    // ends with 2.
    if (!CChildProcess::ChannelExists(channel))
    {
        std::fprintf(stderr,
                     "%s: no controller's command channel is named \"%s\" (Prefix): the driver is started by "
                     "vek_controller, which makes the channel and sets Prefix (see --help)\n",
                     kProgram, channel);
        return 1;
    }
    // Ctrl-C at a terminal reaches the whole process group: the controller takes it and sends EXIT, so
    // that the driver ends through its command and removes its named objects.
    std::signal(SIGINT, SIG_IGN);
    // Done before the driver is made, as the default action of SIGTERM would end the process
    // without running destructors.
    Vek::driverfw::InstallStopSignals();
    const sDrvOptions options = ParseCommandLine(argc, argv);
    InstallGeodesy();
    Vek::driverfw::SetTimeMessageDecoderFactory(C3RdPartyTimeTagDecoder::Make);
    // A channel the driver cannot use (objects another user holds, a damaged buffer) ends it with the
    // reason instead of a crash report.
    try
    {
        // Held by pointer so that the driver can be destroyed at a chosen point below, before the
        // function returns. If Run throws, unwinding destroys it before the handler prints.
        auto driver = std::make_unique<CDrvVEKCounted>(options);
        driver->Run();
        // Read while the driver still exists; 0 means that no signal ended the run.
        const int signal = driver->GetStopSignal();
        // Said before the named objects go, so that the log's last lines tell why they went.
        if (signal != 0)
            SayEnd(EndWithoutExit(signal));
        driver.reset();
        // SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129, the shell's convention. When the
        // starter has ended, the status is 1 whatever the signal.
        if (signal != 0)
            return Vek::driverfw::StarterEnded() ? 1 : 128 + signal;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 1;
    }
    // Reached only when Run returned without a stop signal.
    return 0;
}
} // namespace Vek::driver
