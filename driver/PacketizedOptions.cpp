/*
 * Writes the packetized decoder's settings into its option map as text, with "true" and "false"
 * for the switches.
 */
#include "driver/PacketizedOptions.h"

namespace Vek::driver
{
namespace
{
const char* Bool(bool value)
{
    return value ? "true" : "false";
}
} // namespace

void WritePacketizedOptions(DecoderOptions& options, const PacketizedOptionValues& values)
{
    options["Packetized"] = "true";
    options["logTrueHeave"] = Bool(values.logTrueHeave);
    if (values.logTrueHeave)
    {
        options["Import folder"] = values.importFolder;
        options["System name"] = values.systemName;
    }
    // The key has the opposite sense of the setting: ignoreChecksum true writes "false".
    options["Checksum validation"] = Bool(!values.ignoreChecksum);
    options["Verbose logging"] = Bool(values.logLevel == 3);
}
} // namespace Vek::driver
