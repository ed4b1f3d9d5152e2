#include "decoders/KongsbergBinary.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/TimeTexts.h"
#include "core/time/VEKTime.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace Vek::Decode::Kongsberg::Binary
{
namespace
{
constexpr unsigned int kDebug = 0;
constexpr unsigned int kError = 4;
constexpr double kLatLonScale = 90.0 / (1 << 30);
constexpr double kAngleScale = 90.0 / (1 << 14);
constexpr double kCentimetres = 0.01;
constexpr double kFractionScale = 0.0001;

// The status bits of one group of values: set, the invalid bit gives -2, else the reduced-quality bit -1.
struct QualityBits
{
    uint16_t invalid;
    uint16_t reduced;
};
constexpr QualityBits kHeadingBits{0x80, 0x40};
constexpr QualityBits kHorizontalBits{0x02, 0x01};
constexpr QualityBits kHeaveBits{0x08, 0x04};
constexpr QualityBits kRollPitchBits{0x20, 0x10};

double Quality(uint16_t status, QualityBits bits)
{
    if (status & bits.invalid)
        return -2.0;
    return (status & bits.reduced) ? -1.0 : 0.0;
}

enum class NavField
{
    Heading,
    EastVelocity,
    NorthVelocity,
    DownVelocity,
    PitchRate,
    RollRate,
    YawRate,
};

struct NavChannel
{
    int kind;
    const char* name;
    NavField field;
    QualityBits quality;
};

constexpr NavChannel kNavChannels[] = {
    {11, "GYRO", NavField::Heading, kHeadingBits},
    {102, "VELO_EAST", NavField::EastVelocity, kHorizontalBits},
    {103, "VELO_NORTH", NavField::NorthVelocity, kHorizontalBits},
    {104, "VELO_DOWN", NavField::DownVelocity, kHeaveBits},
    {105, "PITCH_RATE", NavField::PitchRate, kRollPitchBits},
    {106, "ROLL_RATE", NavField::RollRate, kRollPitchBits},
    {107, "YAW_RATE", NavField::YawRate, kHeadingBits},
};
static_assert(std::size(kNavChannels) == 7);

double Signed(uint16_t raw, double scale)
{
    return static_cast<int16_t>(raw) * scale;
}

double NavValue(const SeapathBinaryParser& parser, NavField field)
{
    switch (field)
    {
    case NavField::Heading:
        return parser.GetHeadingRaw() * kAngleScale;
    case NavField::EastVelocity:
        return Signed(parser.GetEastVelocityRaw(), kCentimetres);
    case NavField::NorthVelocity:
        return Signed(parser.GetNorthVelocityRaw(), kCentimetres);
    case NavField::DownVelocity:
        return Signed(parser.GetDownVelocityRaw(), kCentimetres);
    case NavField::PitchRate:
        return Signed(parser.GetPitchRateRaw(), kAngleScale);
    case NavField::RollRate:
        return Signed(parser.GetRollRateRaw(), kAngleScale);
    case NavField::YawRate:
        return Signed(parser.GetYawRateRaw(), kAngleScale);
    }
    return 0.0;
}

CVEKTime UnixTime(int32_t seconds, uint16_t fraction)
{
    return CVEKTime(seconds + fraction * kFractionScale);
}

bool OptionIs(const std::map<std::string, std::string>& options, const char* key, bool& value)
{
    const auto found = options.find(key);
    if (found == options.end())
        return false;
    value = found->second == "true";
    return true;
}

// One line of a dump: the label left-aligned in 24 characters, then the value.
template <class Value> void Line(std::ostringstream& out, const std::string& label, const Value& value)
{
    out << std::left << std::setw(24) << label << std::setw(0) << ": " << value << "\r\n";
}

void Rule(std::ostringstream& out)
{
    out << std::string(30, '-') << "\r\n";
}

void Heading(std::ostringstream& out)
{
    Rule(out);
    Line(out, "field", "value");
    Rule(out);
}
} // namespace

Parser::Parser(const std::map<std::string, std::string>& options, Vek::Logging::ILogger* logger)
    : m_logger(logger)
{
    for (size_t i = 0; i < std::size(kNavChannels); ++i)
        m_navSlots[i].name = kNavChannels[i].name;
    bool logTrueHeave = false;
    OptionIs(options, "logTrueHeave", logTrueHeave);
    if (logTrueHeave)
    {
        CString name(kHeaveLoggerName);
        heaveLogger = std::make_unique<CHeaveLogger>(name, true);
        heaveLogger->m_nActive = 1;
    }
    const auto format = options.find("Format");
    if (format != options.end() && format->second == "23")
        m_parser = &m_parser23;
    else if (format == options.end() || format->second != "26")
        Log(kError, "Settings don't contain the type of parser to use. Defaulting to binary 26 format");
    OptionIs(options, "Verbose logging", verboseLogging);
    OptionIs(options, "Checksum validation", checksumValidation);
    const auto folder = options.find("Import folder");
    const auto system = options.find("System name");
    if (folder != options.end() && system != options.end())
    {
        if (heaveLogger)
            heaveLogger->Place(CString(folder->second.c_str()), kHeaveLogName,
                               CString(system->second.c_str()));
    }
    // Without a true-heave log the folder and the system's name are not needed.
    else if (logTrueHeave)
        Log(kError, "Failed to get true heave setting from decoder settings.");
    if (!OptionIs(options, "Packetized", m_parser->packetized))
        Log(kError, "Failed to get packetized setting from decoder settings.");
}

std::unique_ptr<CountedDecoder> Parser::Build(const std::map<std::string, std::string>& options,
                                              Vek::Logging::ILogger* logger, const uint8_t*)
{
    return std::make_unique<Parser>(options, logger);
}

void Parser::SetPacket(const char* data, int length)
{
    if (data && length > 0)
        m_parser->AppendData(reinterpret_cast<const unsigned char*>(data), length);
}

std::map<int, std::string> Parser::GetObservationNames()
{
    std::map<int, std::string> names;
    for (const NavChannel& channel : kNavChannels)
        names[channel.kind] = channel.name;
    return names;
}

uint16_t Parser::ComputedChecksum() const
{
    const std::span<const uint8_t> message = m_parser->Message();
    const auto crc = static_cast<uint16_t>(Vek::encoding::kCrc16X25Engine.Compute(message.subspan(
        SeapathBinaryParser::kChecksumStart, message.size() - 2 - SeapathBinaryParser::kChecksumStart)));
    return static_cast<uint16_t>(crc << 8 | crc >> 8);
}

bool Parser::Decode(const SYSTEMTIME& ppsTime, bool useSensorTime)
{
    if (!m_parser->Decode(nullptr, false))
        return false;
    timeOfArrivalUsed = !useSensorTime;
    m_datagramTime = ppsTime;
    m_messageTime = TimeToSystemTime(UnixTime(m_parser->GetTimeSeconds(), m_parser->GetTimeFraction()));
    Log(kDebug, "New message received");
    Publish();
    if (verboseLogging)
    {
        Log(kDebug, "Received a new message");
        Log(kDebug, "Raw:");
        Log(kDebug, RawDump());
        Log(kDebug, "Decoded:");
        Log(kDebug, timeOfArrivalUsed ? "Time of arrival is used" : "Time in message is used");
        Log(kDebug, DecodedDump());
    }
    if (checksumValidation && ComputedChecksum() != m_parser->GetChecksum())
    {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Checksum validation failed! Computed checksum: %x. Checksum in message: %x",
                      ComputedChecksum(), m_parser->GetChecksum());
        Log(kError, text);
        Log(kError, "Checksum validation failed. Message rejected.");
        m_parser->EndMessage(&Vek::framing::RejectionCounts::checksum);
        return false;
    }
    LogDelayedHeave();
    m_parser->EndMessage(nullptr);
    return true;
}

void Parser::Publish()
{
    const SeapathBinaryParser& parser = *m_parser;
    const uint16_t status = parser.GetStatusWord();
    const SYSTEMTIME time = timeOfArrivalUsed ? m_datagramTime : m_messageTime;

    Vek::obs::PosSlot& position = m_posSlots[0];
    position.updated = true;
    position.latitude = parser.GetLatitudeRaw() * kLatLonScale;
    position.longitude = parser.GetLongitudeRaw() * kLatLonScale;
    position.height = parser.GetHeightRaw() * kCentimetres;
    position.fixQuality = static_cast<int>(Quality(status, kHorizontalBits));
    position.time = time;

    Vek::obs::VruSlot& motion = m_vruSlots[0];
    motion.updated = true;
    motion.hasRoll = motion.hasPitch = (status & kRollPitchBits.invalid) == 0;
    motion.roll = Signed(parser.GetRollRaw(), kAngleScale);
    motion.pitch = Signed(parser.GetPitchRaw(), kAngleScale);
    motion.rollStdDev = motion.pitchStdDev = Quality(status, kRollPitchBits);
    motion.hasHeave = (status & kHeaveBits.invalid) == 0;
    motion.heave = Signed(parser.GetHeaveRaw(), kCentimetres);
    motion.heaveStdDev = Quality(status, kHeaveBits);
    motion.time = time;

    for (size_t i = 0; i < std::size(kNavChannels); ++i)
    {
        Vek::obs::NavSlot& slot = m_navSlots[i];
        slot.updated = true;
        slot.value = NavValue(parser, kNavChannels[i].field);
        slot.stdDev = Quality(status, kNavChannels[i].quality);
        slot.time = time;
    }
}

void Parser::LogDelayedHeave()
{
    const DelayedHeave delayed = m_parser->GetDelayedHeave();
    if (!delayed.valid || !heaveLogger)
        return;
    // Kept to the millisecond, as the log's rows show it.
    const CVEKTime time(SystemTimeToMjdTime(TimeToSystemTime(UnixTime(delayed.seconds, delayed.fraction))));
    const HeaveRecord record{delayed.heave * kCentimetres, 0.0, Signed(m_parser->GetHeaveRaw(), kCentimetres),
                             0.0, time};
    CByteArray raw;
    for (uint8_t b : m_parser->Message())
        raw.Add(b);
    heaveLogger->WriteRecord(&record, raw, m_parser->GetMessageSize());
}

std::string Parser::RawDump() const
{
    const SeapathBinaryParser& p = *m_parser;
    std::ostringstream out;
    out << "\r\n";
    Heading(out);
    Line(out, "Header 1", static_cast<char>(p.GetHeader1()));
    Line(out, "Header\t2", static_cast<char>(p.GetHeader2()));
    Line(out, "Time,second", p.GetTimeSeconds());
    Line(out, "Time,fraction of second", p.GetTimeFraction());
    Line(out, "Latitude", p.GetLatitudeRaw());
    Line(out, "Longitude", p.GetLongitudeRaw());
    Line(out, "Height", p.GetHeightRaw());
    Line(out, "Heave,real-time", p.GetHeaveRaw());
    Line(out, "North velocity", p.GetNorthVelocityRaw());
    Line(out, "East velocity", p.GetEastVelocityRaw());
    Line(out, "Down velocity", p.GetDownVelocityRaw());
    Line(out, "Roll", p.GetRollRaw());
    Line(out, "Pitch", p.GetPitchRaw());
    Line(out, "Heading", p.GetHeadingRaw());
    Line(out, "Roll rate", p.GetRollRateRaw());
    Line(out, "Pitch rate", p.GetPitchRateRaw());
    Line(out, "Yaw rate", p.GetYawRateRaw());
    if (const DelayedHeave delayed = p.GetDelayedHeave(); delayed.valid)
    {
        Line(out, "Delayed heave time seconds", delayed.seconds);
        Line(out, "Delayed heave time fraction of second", delayed.fraction);
        Line(out, "Heave, delayed", delayed.heave);
    }
    Line(out, "Status word", p.GetStatusWord());
    Line(out, "Checksum", p.GetChecksum());
    Rule(out);
    return out.str();
}

std::string Parser::DecodedDump()
{
    std::ostringstream out;
    Heading(out);
    Line(out, "Time in message", SystemTimeOfDayText(m_messageTime, 3, ':').GetString());
    Line(out, "Time of arrival", SystemTimeOfDayText(m_datagramTime, 3, ':').GetString());
    Line(out, "Latitude", GetLatitude(0));
    Line(out, "Longitude", GetLongitude(0));
    Line(out, "Height", GetHeight(0));
    Line(out, "Position Quality", GetFixQuality(0));
    const struct
    {
        const char* name;
        bool has;
        double value;
        double quality;
    } motions[] = {{"Pitch", HasPitch(0), GetPitch(0), GetPitchStdDev(0)},
                   {"Roll", HasRoll(0), GetRoll(0), GetRollStdDev(0)},
                   {"Heave", HasHeave(0), GetHeave(0), GetHeaveStdDev(0)}};
    for (const auto& motion : motions)
    {
        if (!motion.has)
        {
            Line(out, motion.name, "Invalid");
            continue;
        }
        Line(out, motion.name, motion.value);
        Line(out, std::string(motion.name) + " quality", motion.quality);
    }
    for (const Vek::obs::NavSlot& slot : m_navSlots)
    {
        const std::string name = slot.name.GetString();
        Line(out, name, slot.value);
        Line(out, name + " quality", slot.stdDev);
    }
    Rule(out);
    return out.str();
}

bool Parser::NavIndexInRange(int index, const char* what)
{
    if (index >= 0 && index < GetNavObsCount())
        return true;
    Log(kError, std::string(what) + " called with out of range index");
    return false;
}

CString Parser::GetNavObsName(int index)
{
    return NavIndexInRange(index, "GetNavObsId") ? NavObsStore::GetNavObsName(index) : CString();
}

double Parser::GetNavObsValue(int index)
{
    return NavIndexInRange(index, "GetNavObsValue") ? NavObsStore::GetNavObsValue(index) : 0.0;
}

double Parser::GetNavObsStdDev(int index)
{
    return NavIndexInRange(index, "GetNavObsQualityIndicator") ? NavObsStore::GetNavObsStdDev(index) : 0.0;
}

void Parser::GetNavObsValues(int index, NavObsValues& values)
{
    if (index >= 0 && index < GetNavObsCount())
        CopyNavSlotValues(index, values);
    else
        INavObsDecoder::GetNavObsValues(index, values);
}

void Parser::Log(unsigned int severity, std::string_view text)
{
    if (m_logger)
        m_logger->log(severity, std::string(text));
}
} // namespace Vek::Decode::Kongsberg::Binary
