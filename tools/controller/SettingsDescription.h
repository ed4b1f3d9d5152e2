// The small text file from which the controller fills a driver's settings buffer, and the writing of the
// buffer's blocks.
#pragma once

#include "ipc/IpcBufferClient.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::tools
{
// One "key value" pair per line; '#' starts a comment. Keys:
//   output NAME                 the output buffer's name (at most 15 characters)
//   system.id N                 the driver's system identifier
//   system.name TEXT            its name (at most 75 characters, no blanks)
//   system.address A.B.C.D      the one sender accepted with system.source_filter 1 (0.0.0.0: any)
//   system.port N               the local UDP port
//   system.update_interval S    seconds between updates
//   system.latency S            seconds subtracted from the time stamp
//   system.source_filter 0|1    1: datagrams from other senders than system.address are refused
//   system.group GROUP [INTERFACE]
//                               an IPv4 multicast group the driver joins, on the interface of that
//                               local address (else the one the system chooses)
//   system.time_mode N, system.time_kind N
//   record_size.system N, record_size.output N, record_size.decoder N
//                               the record size the controller chooses for blocks 2, 3 and 9
//   observation ID TYPE [TAG1 [TAG2]]
//                               one observation definition of the driver's system (tags of at most
//                               10 characters), in the order given; "" is the tag of a slot the
//                               decoder leaves without a name
struct ObservationDescription
{
    int32_t id = 0;
    int32_t type = 0;
    std::string tag1;
    std::string tag2;
};

struct SettingsDescription
{
    std::string output_name;
    int32_t system_id = 0;
    std::string system_name;
    uint8_t address[4] = {0, 0, 0, 0};
    int32_t port = 0;
    float update_interval = 0.0f;
    float latency = 0.0f;
    bool source_filter = false;
    // "GROUP" or "GROUP INTERFACE".
    std::string group;
    // The capture the driver writes what it receives into (no key: the controller's --record); empty for
    // none.
    std::string capture;
    int32_t time_mode = 0;
    int32_t time_kind = 0;
    uint32_t system_record_size = 776;
    uint32_t output_record_size = 16;
    uint32_t decoder_record_size = 3080;
    std::vector<ObservationDescription> observations;
};

class DescriptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The word a description writes for the empty name: a slot whose decoder names it "" is reached only by a
// definition without tags, which a forgotten tag would otherwise give without a word.
inline constexpr std::string_view kUnnamedSlotTag = "\"\"";

// The channel of the type finds its decoder slot by the definition's tags (positions, navigation values,
// motion, USBL, multibeam heads, single-beam and raw-sample channels, ADCPs); the others take every slot.
bool SlotFoundByTag(int32_t type);

// Throws DescriptionError naming the line of an unknown key or a bad value.
SettingsDescription ParseSettingsDescription(const std::string& text);
SettingsDescription ReadSettingsDescription(const std::string& path);

// Creates the 23 blocks when the buffer has none and writes the driver's system definition, the output
// name, the decoder record and the observation definitions; the other definition blocks stay empty. Takes the
// buffer's lock itself.
bool WriteSettingsBlocks(CIpcBufferClient& settings, const SettingsDescription& description);
} // namespace Vek::tools
