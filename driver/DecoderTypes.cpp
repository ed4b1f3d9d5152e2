#include "driver/DecoderTypes.h"

#include <array>

namespace Vek::driver
{
namespace
{
constexpr std::array<DecoderType, 35> kTypes{{
    {1, "HPR400_BINARY", false},
    {2, "ATS_BINARY", false},
    {3, "POSMV", false},
    {4, "XSENS_MTI", false},
    {5, "IXSEA_NMEA", false},
    {6, "F180", false},
    {7, "SEAPATH_FMT11", false},
    {8, "SEPTENTRIO_SBF_POLARX", false},
    {9, "SEPTENTRIO_SBF_ASTERX", false},
    {10, "MS1000", false},
    {11, "SEABAT_SYNC", false},
    {12, "LEICA_IPAS20", false},
    {13, "TILTTRAC", false},
    {14, "KEARFOTT_SEANAV", false},
    {15, "ANSCHUTZ_STANDARD20", false},
    {16, "IXSEA_PHINS_BINNAV", false},
    {17, "IXSEA_USBL_INS1", false},
    {18, "WASSP", false},
    {19, "MB1", false},
    {20, "SBG_EKINOX", false},
    {21, "WASSP_F", false},
    {22, "WASSP_X230", false},
    {23, "INNOMAR_SES_2000", true},
    {24, "PINGDSP", true},
    {25, "TELEDYNE_RDI_PD0", true},
    {26, "PICOSONAR_MBES", true},
    {27, "CEESCOPE", false},
    {28, "SEAPATH_BIN26", true},
    {29, "SEAPATH_BIN23", true},
    {30, "VALDO_DTM_BINARY", true},
    {31, "SUBSONUS_ANPP", false},
    {32, "SPATIAL_ANPP", false},
    {33, "ODOM_MK3", false},
    {34, "DVL_500", true},
    {35, "GSOF", false},
}};
} // namespace

std::span<const DecoderType> DecoderTypes()
{
    return kTypes;
}

int32_t DecoderTypeOfKeyword(std::string_view keyword)
{
    for (const DecoderType& entry : kTypes)
        if (entry.keyword == keyword)
            return entry.type;
    return 0;
}

bool IsPacketizedType(int32_t type)
{
    return type >= 1 && type <= static_cast<int32_t>(kTypes.size()) && kTypes[type - 1].packetized;
}

const char* PositionRateValueName(int32_t type)
{
    switch (type)
    {
    case 31:
        return "Subsonus PID 20 MaxPosUpdateRate [Hz]";
    case 32:
        return "Spatial PID 20 MaxPosUpdateRate [Hz]";
    case 35:
        return "GSOF MaxPosUpdateRate [Hz]";
    default:
        return nullptr;
    }
}
} // namespace Vek::driver
