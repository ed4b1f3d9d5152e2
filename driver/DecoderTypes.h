// The one table of decoder types: per keyword, everything the driver and the replay tool decide by the
// type (how its decoder is made and stepped, its receive, registry values, true-heave codes, quantity
// tags and the driver's flags). No other place compares a type number.
#pragma once

#include "driverfw/framing/StreamDecoding.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Vek::driver
{
// The numbers of the command line's keywords, as the settings and the decoder record carry them.
enum class DecoderType : int32_t
{
    HPR400_BINARY = 1,
    ATS_BINARY,
    POSMV,
    XSENS_MTI,
    IXSEA_NMEA,
    F180,
    SEAPATH_FMT11,
    SEPTENTRIO_SBF_POLARX,
    SEPTENTRIO_SBF_ASTERX,
    MS1000,
    SEABAT_SYNC,
    LEICA_IPAS20,
    TILTTRAC,
    KEARFOTT_SEANAV,
    ANSCHUTZ_STANDARD20,
    IXSEA_PHINS_BINNAV,
    IXSEA_USBL_INS1,
    WASSP,
    MB1,
    SBG_EKINOX,
    WASSP_F,
    WASSP_X230,
    INNOMAR_SES_2000,
    PINGDSP,
    TELEDYNE_RDI_PD0,
    PICOSONAR_MBES,
    CEESCOPE,
    SEAPATH_BIN26,
    SEAPATH_BIN23,
    VALDO_DTM_BINARY,
    SUBSONUS_ANPP,
    SPATIAL_ANPP,
    ODOM_MK3,
    DVL_500,
    GSOF,
};

using DecoderOptions = std::map<std::string, std::string>;

// A stream arrives as bytes that the decoder frames itself; a packetized one as one packet per datagram.
enum class Framing : uint8_t
{
    Stream,
    Packetized,
};

// The registry value of the type that the driver reads at start.
enum class RegistryValue : uint8_t
{
    None,
    // An integer, 9 when missing.
    SkipFactor,
    // A switch, off when missing.
    AllowAllNavStatus,
    // The maximum position rate in Hz, 10 when missing, 0 outside 0 .. 100; it becomes the command
    // line's number.
    PositionRate,
};

// The quantity tags the type writes into the slot texts of the observation definitions.
enum class QuantityTagRule : uint8_t
{
    None,
    // Angles, gyro, positions, ROV depth and altitude, speed, tide, velocities, accelerations, rates.
    Common,
    RatesOfTurn,
    Tide,
    // The inertial slots of an ANPP family; with positions, those get the first slot "0" too.
    Inertial,
    InertialWithPositions,
    // The second slot of the navigation values.
    Navigation,
};

// How the time tag of a message reaches its channel.
enum class TimeTagKind : uint8_t
{
    // The sensor's time as it stands.
    Sensor,
    // A time that left the sensor over a line whose transmission delay applies.
    Transmitted,
};

// The driver codes of the Miscellaneous System that asks for the type's true-heave log; empty for none.
struct TrueHeaveCodes
{
    int32_t first = 0;
    int32_t last = -1;

    constexpr bool Contains(int32_t code) const { return code >= first && code <= last; }
};

struct StreamDecoderRow
{
    // Null while this program holds no decoder of the type.
    Vek::framing::MakeStreamDecoderFunction make = nullptr;
    Vek::framing::StreamDecodeStepFunction step = nullptr;
    // Null for a sensor that sends unasked; else the driver sends what it gives to the sensor's address.
    Vek::framing::StreamPollFunction poll = nullptr;
    // Null for a decoder that holds no message back; else, when the stream ends, one message it held back
    // into the sink, false when none is left.
    Vek::framing::StreamDecodeStepFunction end = nullptr;
};

using CountedDecoderBuilder = std::unique_ptr<CountedDecoder> (*)(const DecoderOptions& options,
                                                                  Vek::Logging::ILogger* logger,
                                                                  const uint8_t* decoderRecord);

struct PacketizedDecoderRow
{
    const char* className = nullptr;
    // The "Format" option the decoder is given, or null.
    const char* format = nullptr;
    // Null while this program holds no decoder of the type.
    CountedDecoderBuilder build = nullptr;
};

struct DecoderRow
{
    DecoderType type;
    std::string_view keyword;
    // The sensors that send the format, as --help and the README's table of keywords name them.
    std::string_view family;
    Framing framing = Framing::Stream;
    StreamDecoderRow stream{};
    PacketizedDecoderRow packetized{};
    RegistryValue registryValue = RegistryValue::None;
    const char* registryName = nullptr;
    TrueHeaveCodes trueHeave{};
    QuantityTagRule quantityTags = QuantityTagRule::None;
    TimeTagKind timeTag = TimeTagKind::Sensor;
    // Every datagram is written, whatever the update rate.
    bool alwaysDue = false;
    // The multibeam channel keeps its pings in a ring.
    bool ringMode = false;
    // The USBL channel takes its targets from the settings, and again when they change.
    bool usblSettings = false;
    // Datagrams are decoded before the first settings command.
    bool decodesBeforeSettings = false;
    // Each datagram is taken as one whole message: the framing never joins datagrams, so a byte stream
    // cut into datagrams of another size gives nothing.
    bool onePerDatagram = false;

    constexpr int32_t Number() const { return static_cast<int32_t>(type); }
    constexpr bool IsPacketized() const { return framing == Framing::Packetized; }
    constexpr bool HasStreamDecoder() const { return framing == Framing::Stream && stream.make != nullptr; }
};

// Types 1 to 35 in order.
std::span<const DecoderRow> DecoderTypes();
// The row of a type number, null for a number outside the table.
const DecoderRow* FindDecoderRow(int32_t type);
// The type of an upper-case keyword, 0 when it names none.
int32_t DecoderTypeOfKeyword(std::string_view keyword);
bool IsPacketizedType(int32_t type);

// The maximum position rate in Hz of a type that has one, while the registry holds no value for it.
constexpr int32_t kDefaultPositionRate = 10;
} // namespace Vek::driver
