// What a stream decoder type gives the driver's decoder table from its own file pair: how its decoder is
// made from the driver's settings, and its decode step, one message at a time into a message sink.
#pragma once

#include "obs/interfaces/IMessageSink.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBaseDecoder;
class CVEKTime;
class CObsDefList;

namespace Vek::framing
{
struct StreamDecodeOptions
{
    bool useMessageTime = false;
    bool ignoreChecksum = false;
};

// What the decoders are made with; the defaults are those of a driver without registry values, header
// records or a true-heave log.
struct StreamDecoderSettings
{
    bool allowAllNavStatus = false;
    bool trueHeaveLog = false;
    // Where the true-heave log goes, used only with trueHeaveLog: the project's import folder, and the
    // system whose name the log's file name carries.
    CString heaveLogFolder;
    CString systemName;
    // GPS - UTC in seconds.
    double utcToGps = 18.0;
    bool validateChecksum = true;
    // The type's registry value (the ANPP position rate, the GSOF option).
    int32_t value = 0;
    double soundVelocity = 1500.0;
    // The command line's GPS_ONLY: the Leica IPAS20 position comes from its GNSS messages.
    bool gpsOnlyMessages = false;
    // The driver's observation definitions, for a decoder whose observations name what it reads; null for
    // none. Valid only while the decoder is made.
    const CObsDefList* definitions = nullptr;
    // Seconds from the start of one polling cycle of a polled sensor to the next (the system's update rate).
    double cycleInterval = 0.0;
    // The command line's NO_INTERPOL: the WASSP_F messages keep their receive times.
    bool noInterpolation = false;
};

using MakeStreamDecoderFunction = std::unique_ptr<CBaseDecoder> (*)(const StreamDecoderSettings& settings);
// One message: decode, the type's checks, the sink's channel updates and its hand-over; false when no
// further message is to be decoded from this datagram.
using StreamDecodeStepFunction = bool (*)(CBaseDecoder& decoder, const SYSTEMTIME& time,
                                          const StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

// A polled sensor's turn, taken by the driver once per pass of its loop: the request bytes to send to the
// sensor at now, none while the sensor is not to be asked. now is the driver's clock, or a replayed
// capture's, which paces the polls as the sensor was paced.
using StreamPollFunction = std::vector<uint8_t> (*)(CBaseDecoder& decoder, const CVEKTime& now);

// Decodes the next message of the buffer with the time of the datagram that held its first byte, the time
// given for bytes appended without their arrival; false when none is complete.
bool DecodeNextMessage(CBaseDecoder& decoder, const SYSTEMTIME& time, const StreamDecodeOptions& options);
} // namespace Vek::framing
