/*
 * Holds the constant table that ties each decoder number to its keyword, its decoder functions and
 * its per-type settings, and answers lookups in it. A caller goes from keyword to number with
 * DecoderTypeOfKeyword and from number to row with FindDecoderRow, which indexes the table
 * directly instead of searching it. That works only while the rows stand in the order of the
 * DecoderType numbers without a gap, so static assertions check order, count and row contents
 * during compilation. The table is constexpr and holds no changing state, so the lookups need no
 * set-up and no order of calls.
 */
#include "driver/DecoderTypes.h"

#include "decoders/ANPP.h"
#include "decoders/AnschutzStandard20.h"
#include "decoders/AtsBinary.h"
#include "decoders/CEESCOPE.h"
#include "decoders/ENLWASSP.h"
#include "decoders/ENLWASSP_F.h"
#include "decoders/F180.h"
#include "decoders/GSOF.h"
#include "decoders/Hpr400Binary.h"
#include "decoders/IXSeaUSBLINS1Decoder.h"
#include "decoders/InnomarSes2000.h"
#include "decoders/IxseaNmea.h"
#include "decoders/KongsbergBinary.h"
#include "decoders/LeicaIPAS20Decoder.h"
#include "decoders/MB1TDY.h"
#include "decoders/MS1000Decoder.h"
#include "decoders/NortekDVL500.h"
#include "decoders/POSMV.h"
#include "decoders/PhinsBinaryNavDecoder.h"
#include "decoders/PicoSonarMBES.h"
#include "decoders/PingDSPDecoder.h"
#include "decoders/SBF.h"
#include "decoders/SEANAV.h"
#include "decoders/SbgEkinox.h"
#include "decoders/SeabatSync.h"
#include "decoders/SeapathFmt11.h"
#include "decoders/TeledyneRdiPD0.h"
#include "decoders/TiltTracDecoder.h"
#include "decoders/ValdoDtmOutputBinaryDecoder.h"
#include "decoders/XsensMTi.h"

#include <array>

namespace Vek::driver
{
namespace
{
using enum DecoderType;
using R = RegistryValue;
using Q = QuantityTagRule;
// Shorthand for the rows whose sensor sends one packet per datagram. A row that leaves framing out
// is a stream row by the default in DecoderRow. Filling .packetized alone therefore does not make
// a row packetized: IsPacketized() would still be false, and RowsAreWhole would pass over the row
// without looking at its class name.
constexpr Framing kPacketized = Framing::Packetized;

// In the order of the numbers; a row names only what differs from the defaults.
constexpr DecoderRow kRows[] = {
    {.type = HPR400_BINARY,
     .keyword = "HPR400_BINARY",
     .family = "Kongsberg Simrad HPR 400 USBL",
     .stream = {CSimradUsblHpr400Binary::Make, CSimradUsblHpr400Binary::Step},
     .usblSettings = true},
    {.type = ATS_BINARY,
     .keyword = "ATS_BINARY",
     .family = "Nautronics acoustic tracking systems",
     .stream = {CNautronicsBinary::Make, CNautronicsBinary::Step},
     .usblSettings = true},
    {.type = POSMV,
     .keyword = "POSMV",
     .family = "Applanix POS MV",
     .stream = {CPOSMV::Make, CPOSMV::Step},
     .trueHeave = {230141, 230141},
     .timeTag = TimeTagKind::Transmitted},
    {.type = XSENS_MTI,
     .keyword = "XSENS_MTI",
     .family = "Xsens MTi (first generation)",
     .stream = {CMTi::Make, CMTi::Step},
     .registryValue = R::SkipFactor,
     .registryName = "Xsens MTi Skipfactor",
     .quantityTags = Q::Common},
    {.type = IXSEA_NMEA,
     .keyword = "IXSEA_NMEA",
     .family = "IXSEA motion and heading sensors (Octans and kin)",
     .stream = {CIXSeaNmea::Make, CIXSeaNmea::Step}},
    {.type = F180,
     .keyword = "F180",
     .family = "Coda Octopus F180 inertial systems",
     .stream = {CF180::Make, CF180::Step},
     .registryValue = R::AllowAllNavStatus,
     .registryName = "Allow All MCOM NavStatus",
     .trueHeave = {230145, 230145}},
    {.type = SEAPATH_FMT11,
     .keyword = "SEAPATH_FMT11",
     .family = "Kongsberg Seapath",
     .stream = {CFormat11::Make, CFormat11::Step}},
    {.type = SEPTENTRIO_SBF_POLARX,
     .keyword = "SEPTENTRIO_SBF_POLARX",
     .family = "Septentrio PolaRx receivers",
     .stream = {CSBFDecoder::Make, CSBFDecoder::Step},
     .alwaysDue = true},
    {.type = SEPTENTRIO_SBF_ASTERX,
     .keyword = "SEPTENTRIO_SBF_ASTERX",
     .family = "Septentrio AsteRx receivers",
     .stream = {CSBFDecoder::Make, CSBFDecoder::Step},
     .alwaysDue = true},
    {.type = MS1000,
     .keyword = "MS1000",
     .family = "Kongsberg MS1000 scanning sonar",
     .stream = {CMS1000Decoder::Make, CMS1000Decoder::Step}},
    {.type = SEABAT_SYNC,
     .keyword = "SEABAT_SYNC",
     .family = "Seabat sync telegram (heave for a Reson Seabat)",
     .stream = {CSeabatSync::Make, CSeabatSync::Step}},
    {.type = LEICA_IPAS20,
     .keyword = "LEICA_IPAS20",
     .family = "Leica IPAS20 GNSS/inertial",
     .stream = {LeicaIPAS20Decoder::Make, LeicaIPAS20Decoder::Step},
     .quantityTags = Q::Common},
    // A polled sensor: the driver sends the decoder's requests to the system's address.
    {.type = TILTTRAC,
     .keyword = "TILTTRAC",
     .family = "addressed tilt sensors on one link, asked in turn",
     .stream = {TiltTracDecoder::Make, TiltTracDecoder::Step, TiltTracDecoder::Poll},
     .alwaysDue = true,
     .onePerDatagram = true},
    {.type = KEARFOTT_SEANAV,
     .keyword = "KEARFOTT_SEANAV",
     .family = "Kearfott SEANAV inertial navigation",
     .stream = {CSEANAV::Make, CSEANAV::Step},
     .quantityTags = Q::Common},
    {.type = ANSCHUTZ_STANDARD20,
     .keyword = "ANSCHUTZ_STANDARD20",
     .family = "Anschütz gyro compasses",
     .stream = {CAnschutzStandard20::Make, CAnschutzStandard20::Step}},
    {.type = IXSEA_PHINS_BINNAV,
     .keyword = "IXSEA_PHINS_BINNAV",
     .family = "IXSEA Phins inertial navigation",
     .stream = {PhinsBinaryNavDecoder::Make, PhinsBinaryNavDecoder::Step},
     .quantityTags = Q::Common},
    {.type = IXSEA_USBL_INS1,
     .keyword = "IXSEA_USBL_INS1",
     .family = "IXSEA USBL (GAPS, Posidonia) fix for an INS",
     .stream = {IXSeaUSBLINS1Decoder::Make, IXSeaUSBLINS1Decoder::Step}},
    {.type = WASSP,
     .keyword = "WASSP",
     .family = "WASSP multibeam sonars",
     .stream = {CENLWASSP::Make, CENLWASSP::Step}},
    {.type = MB1,
     .keyword = "MB1",
     .family = "Teledyne Odom MB1 multibeam",
     .stream = {CMB1_TDY::Make, CMB1_TDY::Step}},
    {.type = SBG_EKINOX,
     .keyword = "SBG_EKINOX",
     .family = "SBG Systems Ekinox inertial",
     .stream = {CSbgEkinox::Make, CSbgEkinox::Step},
     .trueHeave = {230206, 230211},
     .quantityTags = Q::RatesOfTurn},
    {.type = WASSP_F,
     .keyword = "WASSP_F",
     .family = "WASSP sonars, WASSP_F output",
     .stream = {CENLWASSP_F::Make, CENLWASSP_F::Step, nullptr, CENLWASSP_F::EndStream},
     .quantityTags = Q::Common,
     .ringMode = true},
    {.type = WASSP_X230,
     .keyword = "WASSP_X230",
     .family = "WASSP sonars, corrected output",
     .stream = {CENLWASSP::MakeX230, CENLWASSP::Step},
     .quantityTags = Q::Common},
    {.type = INNOMAR_SES_2000,
     .keyword = "INNOMAR_SES_2000",
     .family = "Innomar SES-2000 sub-bottom profilers",
     .stream = {InnomarSes2000Decoder::Make, InnomarSes2000Decoder::Step}},
    {.type = PINGDSP,
     .keyword = "PINGDSP",
     .family = "PingDSP sonar processors (3DSS)",
     .framing = kPacketized,
     .packetized = {"PingDSPDecoder", nullptr, PingDSPDecoder::Build},
     .decodesBeforeSettings = true},
    {.type = TELEDYNE_RDI_PD0,
     .keyword = "TELEDYNE_RDI_PD0",
     .family = "Teledyne RDI ADCPs and DVLs",
     .stream = {CTeledyneRdiAdcpPD0::Make, CTeledyneRdiAdcpPD0::Step}},
    {.type = PICOSONAR_MBES,
     .keyword = "PICOSONAR_MBES",
     .family = "PicoSonar multibeam",
     .stream = {CPicoMBESDecoder::Make, CPicoMBESDecoder::Step}},
    {.type = CEESCOPE,
     .keyword = "CEESCOPE",
     .family = "CEE HydroSystems CEESCOPE single-beam",
     .stream = {CCEESCOPE::Make, CCEESCOPE::Step},
     .quantityTags = Q::Tide,
     .onePerDatagram = true},
    {.type = SEAPATH_BIN26,
     .keyword = "SEAPATH_BIN26",
     .family = "Kongsberg Seapath",
     .framing = kPacketized,
     .packetized = {"Vek::Decode::Kongsberg::Binary::Parser", "26",
                    Vek::Decode::Kongsberg::Binary::Parser::Build},
     .trueHeave = {230146, 230148},
     .onePerDatagram = true},
    {.type = SEAPATH_BIN23,
     .keyword = "SEAPATH_BIN23",
     .family = "Kongsberg Seapath",
     .framing = kPacketized,
     .packetized = {"Vek::Decode::Kongsberg::Binary::Parser", "23",
                    Vek::Decode::Kongsberg::Binary::Parser::Build},
     .onePerDatagram = true},
    {.type = VALDO_DTM_BINARY,
     .keyword = "VALDO_DTM_BINARY",
     .family = "this suite's own DTM output stream",
     .framing = kPacketized,
     .packetized = {"ValdoDtmOutputBinaryDecoder", nullptr, ValdoDtmOutputBinaryDecoder::Build},
     .ringMode = true,
     .onePerDatagram = true},
    {.type = SUBSONUS_ANPP,
     .keyword = "SUBSONUS_ANPP",
     .family = "Advanced Navigation Subsonus USBL",
     .stream = {CANPP::MakeSubsonus, CANPP::Step},
     .registryValue = R::PositionRate,
     .registryName = "Subsonus PID 20 MaxPosUpdateRate [Hz]",
     .quantityTags = Q::Inertial,
     .usblSettings = true},
    {.type = SPATIAL_ANPP,
     .keyword = "SPATIAL_ANPP",
     .family = "Advanced Navigation Spatial, Certus, Boreas (GNSS/INS)",
     .stream = {CANPP::MakeSpatial, CANPP::Step},
     .registryValue = R::PositionRate,
     .registryName = "Spatial PID 20 MaxPosUpdateRate [Hz]",
     .quantityTags = Q::InertialWithPositions},
    {.type = ODOM_MK3,
     .keyword = "ODOM_MK3",
     .family = "Teledyne Odom Echotrac MK3 single-beam",
     .stream = {CCEESCOPE::Make, CCEESCOPE::Step},
     .quantityTags = Q::Tide,
     .onePerDatagram = true},
    {.type = DVL_500,
     .keyword = "DVL_500",
     .family = "Nortek DVL-500",
     .stream = {CNortekDVL500::Make, CNortekDVL500::Step}},
    {.type = GSOF,
     .keyword = "GSOF",
     .family = "Trimble GNSS receivers and GNSS-aided inertial systems",
     .stream = {CGSOF::Make, CGSOF::Step},
     .registryValue = R::PositionRate,
     .registryName = "GSOF MaxPosUpdateRate [Hz]",
     .quantityTags = Q::Navigation,
     .onePerDatagram = true},
};

// The row of a number is found by its place.
constexpr bool InNumberOrder()
{
    // Index i has to hold number i + 1, since the numbers start at 1: TILTTRAC is 13 and stands at
    // index 12. Two swapped rows, or one left out in the middle, fail at the first index that no
    // longer matches. A row left out at the very end is not noticed here, because the loop stops
    // at the table's own size; the count assertion further down covers that.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].Number() != static_cast<int32_t>(i) + 1)
            return false;
    return true;
}
// Without this check a misplaced row would still compile, and FindDecoderRow would hand out a
// neighbour's decoder and settings for a number, with no error at run time.
static_assert(InNumberOrder());

// A packetized row names its class, and a registry value has its name.
constexpr bool RowsAreWhole()
{
    // A member that a row does not name silently takes its default, a null pointer or None, so a
    // forgotten entry is no compile error by itself. This loop looks for the combinations that
    // cannot be meant.
    for (const DecoderRow& row : kRows)
    {
        // Only the class name is required. A null build is allowed, as it marks a type this
        // program holds no decoder for, and a null format means that the decoder gets no "Format"
        // option, as for PINGDSP. Stream rows skip this test.
        if (row.IsPacketized() && row.packetized.className == nullptr)
            return false;
        // Each side is true when its half is missing, so the two differ when just one of the pair
        // is given. GSOF has PositionRate and a name: false and false, accepted. POSMV has
        // neither: true and true, accepted. XSENS_MTI without its name would give false and true,
        // and be refused.
        if ((row.registryValue == RegistryValue::None) != (row.registryName == nullptr))
            return false;
    }
    return true;
}
// The function is constexpr, so an incomplete row stops the build here and costs nothing at run
// time.
static_assert(RowsAreWhole());
// GSOF is the last enumerator, 35, so the table must have 35 rows. Together with InNumberOrder
// this gives every number from 1 to 35 exactly one row. A type added after GSOF needs its
// enumerator, its row and the name in this line changed together.
static_assert(std::size(kRows) == static_cast<std::size_t>(GSOF));
} // namespace

// The span views the table itself and copies nothing. The table has static storage, so the span
// and pointers to its rows stay valid as long as the program runs.
std::span<const DecoderRow> DecoderTypes()
{
    return kRows;
}

// Takes a plain integer rather than a DecoderType, so that a number from outside can be passed in
// unchecked; the caller has to test the result for null.
const DecoderRow* FindDecoderRow(int32_t type)
{
    // The range is tested before the index is formed. 0, which DecoderTypeOfKeyword returns for an
    // unknown word, and 36 both give null, as does a negative number.
    if (type < 1 || type > static_cast<int32_t>(std::size(kRows)))
        return nullptr;
    // Number 1 is at index 0 and number 35 at index 34, which the assertions on order and count
    // guarantee.
    return &kRows[type - 1];
}

// The comparison is exact and takes letter case into account: "GSOF" gives 35, "gsof" gives 0. A
// caller with a word as the user typed it has to convert it to upper case first.
int32_t DecoderTypeOfKeyword(std::string_view keyword)
{
    // Whole keywords are compared, not beginnings, so "WASSP" finds 18 and is not confused with
    // WASSP_F or WASSP_X230. A type is found whether or not the program holds a decoder for it,
    // since make and build are not looked at.
    for (const DecoderRow& row : kRows)
        if (row.keyword == keyword)
            return row.Number();
    // No row has the number 0, so it cannot be mistaken for a type, and FindDecoderRow turns it
    // into null.
    return 0;
}

// False has two meanings, a stream type or a number outside the table. A caller that must tell
// them apart asks FindDecoderRow.
bool IsPacketizedType(int32_t type)
{
    const DecoderRow* row = FindDecoderRow(type);
    // The null test comes first, so an unknown number never reaches the row's member.
    return row && row->IsPacketized();
}
} // namespace Vek::driver
