#include "decoders/tests/DecoderSamples.h"

#include "core/encoding/crc.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/Dvl500Encoder.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/EkinoxEncoder.h"
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/Mb1Encoder.h"
#include "decoders/tests/Ms1000Encoder.h"
#include "decoders/tests/NavigationEncoders.h"
#include "decoders/tests/Pd0Encoder.h"
#include "decoders/tests/PicoPingEncoder.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SbfEncoder.h"
#include "decoders/tests/SeapathBinaryEncoder.h"
#include "decoders/tests/SesEncoder.h"
#include "decoders/tests/UsblEncoders.h"
#include "decoders/tests/WasspEncoder.h"
#include "decoders/tests/XsensEncoder.h"

#include <cstring>

namespace Vek::decoders::test
{
namespace
{
Bytes AnppState()
{
    AnppData state(100);
    state.U16(2, 0x57).U32(4, 1714521600).F64(12, 0.9).F64(20, -0.5).F64(28, 12.5);
    return EncodeAnpp(20, state.bytes);
}

// The ANPP header's length at its largest, with the header's LRC made to fit it.
Bytes AnppOverLong(Bytes packet)
{
    packet[2] = 255;
    packet[0] = static_cast<uint8_t>(-(packet[1] + packet[2] + packet[3] + packet[4]));
    return packet;
}

Bytes PosMvOverLong(Bytes group)
{
    group[6] = static_cast<uint8_t>(group[6] + 100);
    return group;
}

Bytes GsofOverLong(Bytes packet)
{
    packet[3] = static_cast<uint8_t>(packet[3] + 40);
    return packet;
}

Bytes XsensOverLong(Bytes message)
{
    message[3] = static_cast<uint8_t>(message[3] + 20);
    return message;
}

// A payload length of 200: the frame would run past the end of the next one.
Bytes EkinoxOverLong(Bytes frame)
{
    frame[4] = 200;
    frame[5] = 0;
    return frame;
}

// The length grows by one step of 4 bytes, the CRC kept: the block then ends inside the next one.
Bytes SbfOverLong(Bytes block)
{
    block[6] = static_cast<uint8_t>(block[6] + 8);
    return block;
}

// The ensemble's length field 100 bytes longer, its checksum refitted.
Bytes Pd0OverLong(Bytes ensemble)
{
    ensemble[2] = static_cast<uint8_t>(ensemble[2] + 100);
    RefitPd0Checksum(ensemble);
    return ensemble;
}

// The record's data size 100 bytes larger, its header checksum refitted.
Bytes DvlOverLong(Bytes record)
{
    record[4] = static_cast<uint8_t>(record[4] + 100);
    const uint16_t checksum = Vek::encoding::NortekChecksum(std::span<const uint8_t>(record).first(8));
    record[8] = static_cast<uint8_t>(checksum & 0xFF);
    record[9] = static_cast<uint8_t>(checksum >> 8);
    return record;
}

// The ping's beam count 100 larger than its beams.
Bytes PicoOverLong(Bytes ping)
{
    ping[24] = static_cast<uint8_t>(ping[24] + 100);
    return ping;
}

// The length byte claims 40 bytes more, the checksum made to fit.
Bytes SeanavOverLong(Bytes frame)
{
    frame[2] = static_cast<uint8_t>(frame[2] + 40);
    frame.back() = static_cast<uint8_t>(frame.back() ^ 40);
    return frame;
}

Bytes Ipas20OverLong(Bytes message)
{
    message[2] = static_cast<uint8_t>(message[2] + 40);
    SealIpas20Header(message);
    return message;
}

// The USBL telegrams' length (the low byte of the HPR 400 one) in the byte after the start byte.
Bytes LengthByteOverLong(Bytes telegram)
{
    telegram[1] = static_cast<uint8_t>(telegram[1] + 20);
    return telegram;
}

// One beam more than the packet holds.
Bytes DtmOverLong(Bytes packet)
{
    packet[54] = static_cast<uint8_t>(packet[54] + 1);
    return packet;
}

// The total length 100 bytes longer than the message.
Bytes Mb1OverLong(Bytes message)
{
    message[7] = static_cast<uint8_t>(message[7] + 100);
    return message;
}

// The block size 100 bytes larger than the message.
Bytes SesOverLong(Bytes message)
{
    message[13] = static_cast<uint8_t>(message[13] + 100);
    return message;
}

// The payload length claims 100 bytes more than follow.
Bytes PingDspOverLong(Bytes message)
{
    SetPingDspLength(message, static_cast<uint32_t>(message.size() - 20 + 100));
    return message;
}

// The total length 100 bytes more than the message.
Bytes LengthAtFourOverLong(Bytes message)
{
    message[4] = static_cast<uint8_t>(message[4] + 100);
    return message;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A reply of the tilt sensors: the reading 30.0 (300 in tenths), status 0, its check nibble.
Bytes TiltTracReply()
{
    Bytes reply{0x41, 0x01, 0x2C, 0x00};
    const auto x = static_cast<uint8_t>(reply[0] ^ reply[1] ^ reply[2]);
    reply[3] = static_cast<uint8_t>((x & 0x0F) ^ (x >> 4));
    return reply;
}
} // namespace

SampleDefinitions::SampleDefinitions(const std::vector<SampleObservation>& observations)
{
    for (const SampleObservation& observation : observations)
    {
        auto* definition = new sObsDef{};
        definition->type = observation.type;
        std::strncpy(definition->tag1, observation.tag.c_str(), sizeof definition->tag1 - 1);
        m_list.AddTail(definition);
    }
}

SampleDefinitions::~SampleDefinitions()
{
    m_list.DeleteAll();
}

std::vector<DecoderSample> DecoderSamples()
{
    const CVEKTime weekStart(2024, 4, 28, 0, 0, 0.0);
    constexpr double kWednesdayNoon = 3 * 86400 + 12 * 3600;
    const Bytes phoct = Text(EncodePhoct({}));
    const Bytes pd0 = EncodePd0({});
    const Bytes dvl = EncodeDvlRecord(0x16, EncodeDvlProfile({}));
    const Bytes seanav = EncodeSeanav(1, SeanavPayload({}));
    const Bytes ipas20 = Ipas20SampleSolution();
    const Bytes gsof =
        GsofPackets(Join({GsofPositionTime(2300, 100200, 17), GsofLatLonHeight(2, 0.9, -0.05, 43.25)}), 9)[0];
    EchoSounderPing mk3;
    mk3.mk3 = true;
    // Without samples: the shortest message of the format.
    const Bytes mk3Message = EncodeEchoSounderPing(mk3);
    const Bytes xsens = EncodeXsensEuler(2.5f, 5.0f, 30.0f);
    const Bytes ekinox = EkinoxEuler(1000, 0.1f, -0.05f, 1.0f, 0x30);
    const Bytes posmv = PosMvVessel(kWednesdayNoon, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0);
    return {
        {"HPR400_BINARY", EncodeHpr400({}), false, 63, LengthByteOverLong, Time(2024, 3, 2, 12, 0, 0)},
        {"ATS_BINARY", EncodeAts({}), false, 105, LengthByteOverLong, Time(2024, 3, 2, 12, 0, 1, 300)},
        {"POSMV", posmv, false, posmv.size() - 4, PosMvOverLong,
         TimeToSystemTime(weekStart + kWednesdayNoon + 0.4)},
        {"XSENS_MTI", xsens, false, xsens.size() - 1, XsensOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"IXSEA_NMEA", phoct, false, phoct.size() - 3, nullptr, Time(2024, 3, 2, 12, 0, 0)},
        {"F180", EncodeF180({}), false, 40, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"SEAPATH_FMT11", EncodeFmt11({}), false, 41, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        // A message is one block: the receiver's time, which makes the leap seconds known.
        {"SEPTENTRIO_SBF_POLARX", SbfReceiverTime({}), false, 2, SbfOverLong, Time(2024, 2, 3, 4, 5, 6)},
        {"SEPTENTRIO_SBF_ASTERX", SbfReceiverTime({}), false, 2, SbfOverLong, Time(2024, 2, 3, 4, 5, 6)},
        {"MS1000", EncodeMs1000({}), false, EncodeMs1000({}).size() - 4,
         [](Bytes m) { return Ms1000OverLong(std::move(m)); }, Time(2024, 5, 1, 0, 0, 1, 250)},
        {"SBG_EKINOX", ekinox, false, ekinox.size() - 3, EkinoxOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"INNOMAR_SES_2000", EncodeSesPing({}), false, kNoChecksum, SesOverLong,
         Time(2023, 1, 12, 10, 20, 6)},
        // Without a checksum; a ping may span datagrams and a datagram hold several pings. A ping is timed
        // by the datagram that completed it.
        {"PINGDSP",
         EncodePingDsp({}),
         false,
         kNoChecksum,
         PingDspOverLong,
         Time(2024, 5, 1, 12, 34, 57),
         {},
         true},
        {"TELEDYNE_RDI_PD0", pd0, false, pd0.size() - 2, Pd0OverLong, Time(2019, 6, 30, 23, 59, 59)},
        {"PICOSONAR_MBES",
         EncodePicoPing({}),
         false,
         kNoChecksum,
         PicoOverLong,
         Time(2024, 5, 1, 0, 0, 1),
         {},
         true},
        {"SEABAT_SYNC", EncodeSeabatSync("0.1234"), false, kNoChecksum, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"LEICA_IPAS20", ipas20, false, ipas20.size() - 4, Ipas20OverLong, Time(2024, 5, 1, 0, 0, 2)},
        // Four sensors, a pitch/roll pair and two rotations, so that the samples' few replies never wait for
        // the next polling cycle. A reply that fails its check nibble is published, with the failure as
        // its status. A datagram is a reply only when it holds exactly its four bytes.
        {"TILTTRAC",
         TiltTracReply(),
         true,
         kNoChecksum,
         nullptr,
         Time(2024, 5, 1, 0, 0, 2),
         {{46, "P1R2"}, {92, "3"}, {93, "4"}},
         false,
         true},
        {"KEARFOTT_SEANAV", seanav, false, seanav.size() - 1, SeanavOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"ANSCHUTZ_STANDARD20", EncodeStandard20(0x20, 0x00), false, 16, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"IXSEA_PHINS_BINNAV", EncodePhins({}), false, 40, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"IXSEA_USBL_INS1", EncodeIns1({}), false, 20, nullptr, Time(2024, 5, 1, 10, 20, 34)},
        {"MB1", EncodeMb1({}), false, kNoChecksum, Mb1OverLong, Time(2023, 1, 12, 10, 20, 5, 500)},
        // The WASSP formats carry no checksum.
        {"WASSP", EncodeWasspUncorrectedPing({}), false, kNoChecksum, LengthAtFourOverLong,
         Time(2024, 5, 1, 12, 34, 57)},
        {"WASSP_F", EncodeWasspF({}), false, kNoChecksum, LengthAtFourOverLong, Time(2024, 5, 1, 8, 0, 0)},
        {"WASSP_X230", EncodeWasspCorrectedPing({}), false, kNoChecksum, LengthAtFourOverLong,
         Time(2024, 5, 1, 8, 0, 0)},
        {"CEESCOPE", EncodeEchoSounderPing({}), true, kNoChecksum, nullptr, Time(2024, 3, 2, 10, 0, 0, 250)},
        // One fixed-length message per packet: no length field.
        {"SEAPATH_BIN26", EncodeSeapathBinary({.format = 26}), true, 50, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"SEAPATH_BIN23", EncodeSeapathBinary({.format = 23}), true, 42, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        // One packet per datagram, without a checksum.
        {"VALDO_DTM_BINARY", EncodeDtmPing({}), true, kNoChecksum, DtmOverLong, Time(2023, 1, 12, 3, 52, 29)},
        {"SUBSONUS_ANPP", AnppState(), false, 3, AnppOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"SPATIAL_ANPP", AnppState(), false, 3, AnppOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"ODOM_MK3", mk3Message, true, kNoChecksum, nullptr, Time(2024, 3, 2, 10, 0, 0, 250)},
        {"DVL_500", dvl, false, 6, DvlOverLong, Time(2024, 1, 2, 3, 4, 5)},
        // A datagram is one packet, its length the packet's own: one with more bytes is refused whole.
        {"GSOF",
         gsof,
         true,
         gsof.size() - 2,
         GsofOverLong,
         TimeToSystemTime(CVEKTime(2024, 2, 1, 0, 0, 12.5)),
         {},
         false,
         true},
    };
}
} // namespace Vek::decoders::test
