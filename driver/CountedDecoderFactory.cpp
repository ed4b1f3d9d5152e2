#include "driver/CountedDecoderFactory.h"

#include "driverfw/logging/ILogger.h"

#include <string>

namespace
{
using Vek::driver::DecoderOptions;
using Vek::driver::DecoderRow;

const DecoderRow* FindPacketizedRow(int type)
{
    const DecoderRow* row = Vek::driver::FindDecoderRow(type);
    return row && row->IsPacketized() ? row : nullptr;
}

constexpr unsigned int kErrorSeverity = 4;
} // namespace

namespace Vek::driver
{
const char* CountedDecoderClassName(int type)
{
    const DecoderRow* row = FindPacketizedRow(type);
    return row ? row->packetized.className : nullptr;
}

DecoderOptions CountedDecoderOptions(int type, const DecoderOptions& options)
{
    DecoderOptions copy = options;
    if (const DecoderRow* row = FindPacketizedRow(type); row && row->packetized.format)
        copy["Format"] = row->packetized.format;
    return copy;
}
} // namespace Vek::driver

std::unique_ptr<CountedDecoder> MakeCountedDecoder(int type, const DecoderOptions& options,
                                                   Vek::Logging::ILogger* logger,
                                                   const uint8_t* decoderRecord)
{
    const DecoderRow* row = FindPacketizedRow(type);
    if (!row)
        return nullptr;
    if (!row->packetized.build)
    {
        if (logger)
            logger->log(kErrorSeverity, std::string(row->packetized.className) + " of type " +
                                            std::to_string(type) +
                                            " is not built into this driver: nothing is decoded");
        return nullptr;
    }
    return row->packetized.build(Vek::driver::CountedDecoderOptions(type, options), logger, decoderRecord);
}

CountedDecoder* CreateCountedDecoder(int type, const DecoderOptions& options, Vek::Logging::ILogger* logger,
                                     const uint8_t* decoderRecord)
{
    return MakeCountedDecoder(type, options, logger, decoderRecord).release();
}
