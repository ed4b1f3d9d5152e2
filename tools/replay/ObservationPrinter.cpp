#include "tools/replay/ObservationPrinter.h"

#include "tools/replay/ValueText.h"

#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/IMechanicalProfiler.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISbeRawSampleDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "platform/mfc/CByteArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::tools
{
std::string JsonText(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += c;
        }
        else if (c == '\n')
            quoted += "\\n";
        // Sensor texts are bytes, not necessarily UTF-8: each byte beyond ASCII stands for its Latin-1
        // character, so that every line stays valid JSON.
        else if (byte < 0x20 || byte >= 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        }
        else
            quoted += c;
    }
    return quoted + '"';
}

namespace
{
struct PrintTarget
{
    std::ostream& stream;
    bool updatedOnly;
    bool json;
    const std::function<std::string(const std::string&)>& navigationUnit;
};

std::string TimeText(const SYSTEMTIME& t)
{
    if (t.wYear == 0 && t.wMonth == 0 && t.wDay == 0)
        return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

std::string Number(double value)
{
    return ShortestText(value);
}

// The unit of a value of an interface, null when the value has none or it depends on the observation.
const char* UnitOf(std::string_view kind, std::string_view key)
{
    static constexpr std::string_view kMetres[] = {"height",
                                                   "easting",
                                                   "northing",
                                                   "x",
                                                   "y",
                                                   "z",
                                                   "stdDev",
                                                   "latitudeStdDev",
                                                   "longitudeStdDev",
                                                   "heightStdDev",
                                                   "ellipseMajor",
                                                   "ellipseMinor"};
    if (kind == "position")
    {
        if (key == "latitude" || key == "longitude" || key == "ellipseOrientation")
            return "deg";
        if (key == "correctionAge")
            return "s";
        for (const std::string_view metres : kMetres)
            if (key == metres)
                return "m";
    }
    if (kind == "motion")
    {
        if (key == "heave" || key == "heaveStdDev")
            return "m";
        if (key == "roll" || key == "pitch" || key == "heading" || key == "rollStdDev" ||
            key == "pitchStdDev")
            return "deg";
    }
    return nullptr;
}

// One output line: the datagram, the interface and the index, then key=value pairs, or in JSON one
// object with the units of the values that have one.
class Line
{
public:
    Line(const PrintTarget& out, int datagram, const char* kind, int index) : m_out(out), m_kind(kind)
    {
        m_text = out.json ? "{\"datagram\":" + std::to_string(datagram) + ",\"interface\":\"" + kind +
                                "\",\"index\":" + std::to_string(index)
                          : std::to_string(datagram) + ' ' + kind + ' ' + std::to_string(index);
    }
    ~Line()
    {
        if (m_skip)
            return;
        if (m_out.json)
            m_out.stream << m_text << (m_units.empty() ? "" : ",\"units\":{" + m_units + '}') << "}\n";
        else
            m_out.stream << m_text << '\n';
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    Line& Text(const char* key, const std::string& value)
    {
        if (m_out.json)
            return Json(key, JsonText(value));
        m_text += std::string(" ") + key + "=\"" + value + '"';
        return *this;
    }
    Line& Int(const char* key, long long value)
    {
        return m_out.json ? Json(key, std::to_string(value)) : List(key, std::to_string(value));
    }
    // A value in the unit given, else in the interface's unit of the key.
    Line& Real(const char* key, double value, const std::string& unit = {})
    {
        if (!m_out.json)
            return List(key, Number(value));
        const char* fixed = unit.empty() ? UnitOf(m_kind, key) : unit.c_str();
        if (fixed)
            m_units += (m_units.empty() ? "\"" : ",\"") + std::string(key) + "\":" + JsonText(fixed);
        return Json(key, std::isfinite(value) ? Number(value == 0.0 ? 0.0 : value) : "null");
    }
    Line& Flag(const char* key, bool value)
    {
        // An observation the message left as it was is no news.
        if (!value && m_out.updatedOnly && std::string_view(key) == "updated")
            m_skip = true;
        return m_out.json ? Json(key, value ? "true" : "false") : Int(key, value ? 1 : 0);
    }
    Line& Time(const char* key, const SYSTEMTIME& value)
    {
        const std::string text = TimeText(value);
        if (m_out.json)
            return Json(key, text == "none" ? "null" : JsonText(text));
        return List(key, text);
    }
    // The value text as it is: one value, or the values of one key joined by commas.
    Line& List(const char* key, const std::string& values)
    {
        if (m_out.json)
            return Json(key, JsonText(values));
        m_text += std::string(" ") + key + '=' + values;
        return *this;
    }

private:
    Line& Json(const char* key, const std::string& value)
    {
        m_text += ",\"" + std::string(key) + "\":" + value;
        return *this;
    }

    const PrintTarget& m_out;
    std::string_view m_kind;
    std::string m_text;
    std::string m_units;
    bool m_skip = false;
};

std::string Hex(const uint8_t* bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int k = 0; bytes != nullptr && k < count; ++k)
    {
        text += digits[bytes[k] >> 4];
        text += digits[bytes[k] & 15];
    }
    return text;
}

std::string Joined(int count, const auto& item)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k > 0 ? "," : "") + item(k);
    return text;
}

void PrintPositions(const PrintTarget& out, int datagram, IPosObsDecoder& d)
{
    for (int i = 0; i < d.GetPosObsCount(); ++i)
    {
        Line line(out, datagram, "position", i);
        line.Text("name", d.GetPosObsName(i).GetString())
            .Flag("updated", d.IsPosObsUpdated(i))
            .Time("time", d.GetPosObsTime(i))
            .Time("gpsTime", d.GetPosObsGpsTime(i))
            .Flag("geographic", d.IsGeographic(i))
            .Real("latitude", d.GetLatitude(i))
            .Real("longitude", d.GetLongitude(i));
        // A position without a height is printed without one, as motion without heave is.
        if (d.HasHeight(i))
            line.Real("height", d.GetHeight(i));
        line.Flag("grid", d.IsGridPosition(i))
            .Real("easting", d.GetEasting(i))
            .Real("northing", d.GetNorthing(i))
            .Flag("cartesian", d.IsCartesianPosition(i))
            .Real("x", d.GetCartesianX(i))
            .Real("y", d.GetCartesianY(i))
            .Real("z", d.GetCartesianZ(i))
            .Int("quality", d.GetFixQuality(i))
            .Real("stdDev", d.GetPositionStdDev(i))
            .Real("correctionAge", d.GetCorrectionAge(i))
            .Real("latitudeStdDev", d.GetLatitudeStdDev(i))
            .Real("longitudeStdDev", d.GetLongitudeStdDev(i))
            .Real("heightStdDev", d.GetHeightStdDev(i))
            .Real("ellipseMajor", d.GetErrorEllipseMajor(i))
            .Real("ellipseMinor", d.GetErrorEllipseMinor(i))
            .Real("ellipseOrientation", d.GetErrorEllipseOrientation(i))
            .Int("satellites", d.GetSatelliteCount(i))
            .List("satelliteIds", Joined(12, [&](int k) { return std::to_string(d.GetSatelliteId(i, k)); }))
            .List("dops",
                  Joined(6, [&](int k)
                         { return std::to_string(d.GetDopType(i, k)) + ':' + Number(d.GetDopValue(i, k)); }))
            .List("stations",
                  Joined(9, [&](int k) { return std::to_string(d.GetReferenceStationId(i, k)); }));
    }
}

void PrintNavigation(const PrintTarget& out, int datagram, INavObsDecoder& d)
{
    for (int i = 0; i < d.GetNavObsCount(); ++i)
    {
        const std::string name = d.GetNavObsName(i).GetString();
        const std::string unit = out.json && out.navigationUnit ? out.navigationUnit(name) : std::string();
        Line(out, datagram, "navigation", i)
            .Text("name", name)
            .Flag("updated", d.IsNavObsUpdated(i))
            .Time("time", d.GetNavObsTime(i))
            .Real("value", d.GetNavObsValue(i), unit)
            .Real("stdDev", d.GetNavObsStdDev(i), unit)
            .Flag("gridConvergence", d.NeedsGridConvergence(i));
    }
}

void PrintMotion(const PrintTarget& out, int datagram, IVruObsDecoder& d)
{
    for (int i = 0; i < d.GetVruObsCount(); ++i)
    {
        Line line(out, datagram, "motion", i);
        line.Text("name", d.GetVruObsName(i).GetString())
            .Flag("updated", d.IsVruObsUpdated(i))
            .Time("time", d.GetVruObsTime(i));
        if (d.HasRoll(i))
            line.Real("roll", d.GetRoll(i)).Real("rollStdDev", d.GetRollStdDev(i));
        if (d.HasPitch(i))
            line.Real("pitch", d.GetPitch(i)).Real("pitchStdDev", d.GetPitchStdDev(i));
        if (d.HasHeave(i))
            line.Real("heave", d.GetHeave(i)).Real("heaveStdDev", d.GetHeaveStdDev(i));
    }
}

void PrintUsbl(const PrintTarget& out, int datagram, IUsblTargetDecoder& d)
{
    for (int i = 0; i < d.GetUsblTargetCount(); ++i)
        Line(out, datagram, "usbl", i)
            .Text("name", d.GetUsblTargetName(i).GetString())
            .Flag("updated", d.IsUsblTargetUpdated(i))
            .Time("time", d.GetUsblTargetTime(i))
            .Real("x", d.GetTargetX(i))
            .Real("y", d.GetTargetY(i))
            .Real("z", d.GetTargetZ(i))
            .Real("xStdDev", d.GetTargetXStdDev(i))
            .Real("yStdDev", d.GetTargetYStdDev(i))
            .Real("zStdDev", d.GetTargetZStdDev(i))
            .Real("accuracy", d.GetTargetAccuracy(i))
            .Real("heading", d.GetTransceiverHeading(i))
            .Real("roll", d.GetTransceiverRoll(i))
            .Real("pitch", d.GetTransceiverPitch(i));
}

void PrintMultibeam(const PrintTarget& out, int datagram, IMultibeamDecoder& d)
{
    for (int i = 0; i < d.GetMultibeamSystemCount(); ++i)
    {
        const uint16_t dataType = d.GetBeamDataType(i);
        const int beams = d.GetBeamCount(i);
        Line(out, datagram, "multibeam", i)
            .Text("name", d.GetMultibeamSystemName(i).GetString())
            .Flag("updated", d.IsMultibeamUpdated(i))
            .Time("time", d.GetPingTime(i))
            .Int("status", d.GetPingStatus(i))
            .Int("ping", d.GetPingNumber(i))
            .Int("sampleRate", d.GetSampleRate(i))
            .Int("dataType", dataType)
            .Real("soundVelocity", d.GetSoundVelocity(i))
            .Int("int10", d.GetPingInt10(i))
            .Real("float11", d.GetPingFloat11(i))
            .Real("float12", d.GetPingFloat12(i))
            .Int("beams", beams);
        auto* extended = dynamic_cast<IMultibeamDecoderExtended*>(&d);
        for (int j = 0; j < beams; ++j)
        {
            int32_t number = 0;
            double v[5] = {};
            uint8_t quality = 0, extA = 0, extB = 0;
            if (dataType == 1)
                d.GetBeamXyz(i, j, number, v[0], v[1], v[2], v[3], v[4], quality);
            else if (dataType == 21)
                d.GetBeamType21(i, j, number, v[0], v[1], v[2], quality);
            else if (extended)
                extended->GetBeamRangeAngleExt(i, j, number, v[0], v[1], v[2], v[3], v[4], quality, extA,
                                               extB);
            else
                d.GetBeamRangeAngle(i, j, number, v[0], v[1], v[2], v[3], v[4], quality);
            Line beam(out, datagram, "beam", j);
            beam.Int("system", i)
                .Int("number", number)
                .List("values", Joined(5, [&](int k) { return Number(v[k]); }));
            beam.Int("quality", quality);
            if (extended && dataType != 1 && dataType != 21)
                beam.Int("extendedA", extA).Int("extendedB", extB);
        }
    }
}

void PrintSidescan(const PrintTarget& out, int datagram, ISidescanDecoderBase& d)
{
    for (int i = 0; i < d.GetChannelCount(); ++i)
    {
        const int count = d.GetChannelSampleCount(i);
        std::string samples;
        if (auto* plain = dynamic_cast<ISidescanDecoder*>(&d); plain && count > 0)
        {
            std::vector<uint16_t> values(static_cast<std::size_t>(count));
            const int copied = plain->GetChannelSamples(i, values.data(), count);
            samples = Joined(std::clamp(copied, 0, count), [&](int k) { return std::to_string(values[k]); });
        }
        else if (auto* wide = dynamic_cast<ISidescanDecoderInt32*>(&d))
        {
            const std::vector<uint32_t> values = wide->GetChannelSamples(i);
            samples =
                Joined(static_cast<int>(values.size()), [&](int k) { return std::to_string(values[k]); });
        }
        else if (auto* real = dynamic_cast<ISidescanDecoderFloat*>(&d))
        {
            const std::vector<float> values = real->GetChannelSamples(i);
            samples = Joined(static_cast<int>(values.size()), [&](int k) { return Number(values[k]); });
        }
        Line(out, datagram, "sidescan", i)
            .Text("name", d.GetSidescanName().GetString())
            .Flag("updated", d.IsChannelUpdated(i))
            .Int("line", d.GetChannelNumber(i))
            .Int("id", d.GetChannelId(i))
            .Int("side", d.GetChannelSide(i))
            .Time("time", d.GetChannelTime(i))
            .Int("ping", d.GetChannelPingNumber(i))
            .Real("delay", d.GetChannelDelay(i))
            .Real("float9", d.GetChannelFloat9(i))
            .Real("float10", d.GetChannelFloat10(i))
            .Real("sampleRate", d.GetChannelSampleRate(i))
            .Real("soundVelocity", d.GetSoundVelocity(i))
            .Int("samples", count)
            .List("values", samples);
    }
}

void PrintTargets(const PrintTarget& out, int datagram, ITargetObsDecoder& d)
{
    for (int i = 0; i < d.GetTargetObsCount(); ++i)
        Line(out, datagram, "target", i)
            .Text("name", d.GetTargetObsName(i).GetString())
            .Flag("updated", d.IsTargetObsUpdated(i))
            .Int("id", d.GetTargetObsId(i))
            .Int("type", d.GetTargetObsType(i))
            .Time("time", d.GetTargetObsTime(i))
            .Real("x", d.GetTargetObsX(i))
            .Real("y", d.GetTargetObsY(i))
            .Real("z", d.GetTargetObsZ(i))
            .Real("quality", d.GetTargetObsQuality(i))
            .Real("heading", d.GetTargetObsHeading(i))
            .Real("attr2", d.GetTargetObsAttr2(i))
            .Real("attr1", d.GetTargetObsAttr1(i))
            .Real("roll", d.GetTargetObsRoll(i))
            .Real("pitch", d.GetTargetObsPitch(i))
            .Flag("flag204", d.GetTargetObsFlag204(i))
            .Flag("flag205", d.GetTargetObsFlag205(i));
}

void PrintTimetags(const PrintTarget& out, int datagram, ITimetagDecoder& d)
{
    for (int i = 0; i < d.GetTimeTagCount(); ++i)
        Line(out, datagram, "timetag", i)
            .Text("name", d.GetTimeTagName(i).GetString())
            .Flag("valid", d.IsTimeTagValid(i))
            .Time("tag", d.GetTimeTag(i))
            .Text("text", d.GetTimeTagText(i).GetString());
}

void PrintRaw(const PrintTarget& out, int datagram, IRawDataDecoder& d)
{
    for (int i = 0; i < d.GetRawDataCount(); ++i)
    {
        Line line(out, datagram, "raw", i);
        line.Text("name", d.GetRawDataName(i).GetString())
            .Flag("updated", d.IsRawDataUpdated(i))
            .Time("time", d.GetRawDataTime(i))
            .Int("class", d.GetRawDataClass(i))
            .Int("manufacturer", d.GetManufacturerId(i))
            .Int("model", d.GetModelId(i))
            .Int("packetType", d.GetPacketType(i));
        if (d.HasPingNumber())
            line.Int("ping", d.GetPingNumber(i));
        if (d.HasSoundVelocity())
            line.Real("soundVelocity", d.GetSoundVelocity(i));
        if (d.HasSampleRate())
            line.Real("sampleRate", d.GetSampleRate(i));
        line.Flag("flag80", d.IsRawFlag80()).Flag("flag100", d.IsRawFlag100(i));
        line.List("bytes", Hex(d.GetRawData(i), d.GetRawDataSize(i)));
    }
}

void PrintSinglebeam(const PrintTarget& out, int datagram, ISbeObsDecoder& d)
{
    for (int i = 0; i < d.GetChannelCount(); ++i)
    {
        const bool updated = d.HasData(i);
        Line line(out, datagram, "singlebeam", i);
        line.Text("name", d.GetChannelName(i).GetString()).Flag("updated", updated);
        if (!updated)
            continue;
        SYSTEMTIME time{};
        double depth = 0, second = 0, value1 = 0;
        int32_t counter = 0;
        float value2 = 0, value3 = 0, value4 = 0;
        d.GetSounding(i, time, depth, second, counter, value1, value2, value3, value4);
        line.Time("time", time).Real("depth", depth).Real("second", second).Int("counter", counter);
        if (d.IsOptionalValue1Valid(i))
            line.Real("value1", value1);
        if (d.IsOptionalValue2Valid(i))
            line.Real("value2", value2);
        if (d.IsOptionalValue3Valid(i))
            line.Real("value3", value3);
        if (d.IsOptionalValue4Valid(i))
            line.Real("value4", value4);
    }
}

void PrintAdcp(const PrintTarget& out, int datagram, IAdcpObsDecoder& d)
{
    for (int i = 0; i < d.GetAdcpCount(); ++i)
    {
        const int cells = d.GetCellCount(i);
        Line(out, datagram, "adcp", i)
            .Text("name", d.GetAdcpName(i).GetString())
            .Flag("updated", d.IsAdcpUpdated(i))
            .Time("time", d.GetAdcpTime(i))
            .Int("pings", d.GetPingsPerEnsemble(i))
            .Real("firstCell", d.GetFirstCellDistance(i))
            .Real("cellSize", d.GetCellSize(i))
            .Real("pulse", d.GetPulseLength(i))
            .Real("float8", d.GetAdcpFloat8(i))
            .Int("int9", d.GetAdcpInt9(i))
            .Int("int10", d.GetAdcpInt10(i))
            .Int("ensemble", d.GetEnsembleNumber(i))
            .Int("cells", cells);
        for (int k = 0; k < cells; ++k)
        {
            double distance = 0;
            uint8_t system = 0;
            uint8_t perBeam[4] = {};
            d.GetCell(i, k, distance, system, perBeam);
            Line cell(out, datagram, "cell", k);
            cell.Int("adcp", i).Real("distance", distance).Int("coordinates", system);
            cell.List("perBeam", Joined(4, [&](int b) { return std::to_string(perBeam[b]); }));
            for (int b = 0; b < 4; ++b)
            {
                double velocity = 0;
                float intensity = 0;
                uint8_t correlation = 0, good = 0;
                d.GetCellBeam(i, k, b, velocity, intensity, correlation, good);
                cell.List(("beam" + std::to_string(b)).c_str(), Number(velocity) + ',' + Number(intensity) +
                                                                    ',' + std::to_string(correlation) + ',' +
                                                                    std::to_string(good));
            }
        }
    }
}

void PrintRawSamples(const PrintTarget& out, int datagram, ISbeRawSampleDecoder& d)
{
    for (int i = 0; i < d.GetRawSampleChannelCount(); ++i)
    {
        double v[5] = {};
        d.GetRawSampleValues12(i, v[0], v[1], v[2], v[3], v[4]);
        float sounding[4] = {};
        d.GetRawSampleSounding(i, sounding[0], sounding[1], sounding[2], sounding[3]);
        CByteArray samples;
        d.GetRawSamples(i, samples);
        Line(out, datagram, "rawsamples", i)
            .Text("name", d.GetRawSampleChannelName(i).GetString())
            .Flag("updated", d.IsRawSampleUpdated(i))
            .Time("time", d.GetRawSampleTime(i))
            .Int("status", d.GetRawSampleStatus(i))
            .Int("int5", d.GetRawSampleInt5(i))
            .Int("int6", d.GetRawSampleInt6(i))
            .Real("sampleRate", d.GetRawSampleRate(i))
            .Real("soundVelocity", d.GetRawSampleSoundVelocity(i))
            .Real("double9", d.GetRawSampleDouble9(i))
            .Real("float10", d.GetRawSampleFloat10(i))
            .Real("fullScale", d.GetRawSampleFullScale(i))
            .List("values12", Joined(5, [&](int k) { return Number(v[k]); }))
            .Int("count", d.GetRawSampleCount(i))
            .Int("bytesPerSample", d.GetRawSampleBytesPerSample(i))
            .Flag("flag1", d.IsRawSampleFlag1())
            .List("sounding", Joined(4, [&](int k) { return Number(sounding[k]); }))
            .List("valid",
                  Joined(5,
                         [&](int k)
                         {
                             const bool flags[] = {d.IsRawSampleSoundVelocityValid(i),
                                                   d.IsRawSampleSoundingValid(i), d.IsRawSampleDraftValid(i),
                                                   d.IsRawSampleValue3Valid(i), d.IsRawSampleValue4Valid(i)};
                             return std::string(flags[k] ? "1" : "0");
                         }))
            .List("samples", Hex(samples.GetData(), static_cast<int>(samples.GetSize())));
    }
}

void PrintProfiler(const PrintTarget& out, int datagram, IMechanicalProfiler& d)
{
    for (int k = 0; k < d.GetProfilerPointCount(); ++k)
    {
        SYSTEMTIME time{};
        int32_t direction = 0;
        double angle = 0, range = 0, value = 0;
        uint8_t quality = 0;
        d.GetProfilerPoint(k, time, direction, angle, range, value, quality);
        Line(out, datagram, "profiler", k)
            .Text("name", d.GetProfilerName().GetString())
            .Real("soundVelocity", d.GetProfilerSoundVelocity())
            .Flag("datagramTime", d.UsesDatagramTime())
            .Time("time", time)
            .Int("direction", direction)
            .Real("angle", angle)
            .Real("range", range)
            .Real("value", value)
            .Int("quality", quality);
    }
}
} // namespace

void PrintObservations(std::ostream& stream, int datagram, const DecoderInterfaces& interfaces,
                       const PrintOptions& options)
{
    const PrintTarget out{stream, options.updatedOnly, options.json, options.navigationUnit};
    if (interfaces.position)
        PrintPositions(out, datagram, *interfaces.position);
    if (interfaces.navigation)
        PrintNavigation(out, datagram, *interfaces.navigation);
    if (interfaces.motion)
        PrintMotion(out, datagram, *interfaces.motion);
    if (interfaces.usbl)
        PrintUsbl(out, datagram, *interfaces.usbl);
    if (interfaces.multibeam)
        PrintMultibeam(out, datagram, *interfaces.multibeam);
    if (interfaces.sidescan)
        PrintSidescan(out, datagram, *interfaces.sidescan);
    if (interfaces.timetag)
        PrintTimetags(out, datagram, *interfaces.timetag);
    if (interfaces.raw)
        PrintRaw(out, datagram, *interfaces.raw);
    if (interfaces.singlebeam)
        PrintSinglebeam(out, datagram, *interfaces.singlebeam);
    if (interfaces.adcp)
        PrintAdcp(out, datagram, *interfaces.adcp);
    if (interfaces.rawSamples)
        PrintRawSamples(out, datagram, *interfaces.rawSamples);
    if (interfaces.profiler)
        PrintProfiler(out, datagram, *interfaces.profiler);
    if (interfaces.targets)
        PrintTargets(out, datagram, *interfaces.targets);
}
} // namespace Vek::tools
