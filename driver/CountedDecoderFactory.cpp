#include "driver/CountedDecoderFactory.h"

#include "driverfw/logging/ILogger.h"

#include <array>
#include <string>

namespace
{
using Vek::driver::DecoderOptions;

using Builder = std::unique_ptr<CountedDecoder> (*)(const DecoderOptions& options,
                                                    Vek::Logging::ILogger* logger,
                                                    const uint8_t* decoderRecord);

struct CountedDecoderRow
{
    int type;
    const char* className;
    // The "Format" option the decoder is given, or null.
    const char* format;
    // Null while this build does not hold the decoder.
    Builder build;
};

constexpr std::array<CountedDecoderRow, 8> kRows{{
    {23, "InnomarSes2000Decoder", nullptr, nullptr},
    {24, "PingDSPDecoder", nullptr, nullptr},
    {25, "CTeledyneRdiAdcpPD0", nullptr, nullptr},
    {26, "CPicoMBESDecoder", nullptr, nullptr},
    {28, "Vek::Decode::Kongsberg::Binary::Parser", "26", nullptr},
    {29, "Vek::Decode::Kongsberg::Binary::Parser", "23", nullptr},
    {30, "ValdoDtmOutputBinaryDecoder", nullptr, nullptr},
    {34, "CNortekDVL500", nullptr, nullptr},
}};

const CountedDecoderRow* FindRow(int type)
{
    for (const CountedDecoderRow& row : kRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

constexpr unsigned int kErrorSeverity = 4;
} // namespace

namespace Vek::driver
{
const char* CountedDecoderClassName(int type)
{
    const CountedDecoderRow* row = FindRow(type);
    return row ? row->className : nullptr;
}

DecoderOptions CountedDecoderOptions(int type, const DecoderOptions& options)
{
    DecoderOptions copy = options;
    if (const CountedDecoderRow* row = FindRow(type); row && row->format)
        copy["Format"] = row->format;
    return copy;
}
} // namespace Vek::driver

std::unique_ptr<CountedDecoder> MakeCountedDecoder(int type, const DecoderOptions& options,
                                                   Vek::Logging::ILogger* logger,
                                                   const uint8_t* decoderRecord)
{
    const CountedDecoderRow* row = FindRow(type);
    if (!row)
        return nullptr;
    if (!row->build)
    {
        if (logger)
            logger->log(kErrorSeverity, std::string(row->className) + " of type " + std::to_string(type) +
                                            " is not built into this driver: nothing is decoded");
        return nullptr;
    }
    return row->build(Vek::driver::CountedDecoderOptions(type, options), logger, decoderRecord);
}

CountedDecoder* CreateCountedDecoder(int type, const DecoderOptions& options, Vek::Logging::ILogger* logger,
                                     const uint8_t* decoderRecord)
{
    return MakeCountedDecoder(type, options, logger, decoderRecord).release();
}
