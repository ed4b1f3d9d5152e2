#include "core/encoding/crc.h"

namespace Vek::encoding
{
constexpr Crc kCrc16KermitEngine{kCrc16Kermit};
constexpr Crc kCrc16X25Engine{kCrc16X25};
constexpr Crc kCrc16CcittFalseEngine{kCrc16CcittFalse};
constexpr Crc kCrc16XmodemEngine{kCrc16Xmodem};
constexpr Crc kCrc32Engine{kCrc32};
constexpr Crc kCrc32ZeroSeedEngine{kCrc32ZeroSeed};

static_assert(kCrc16KermitEngine.TableEntry(1) == 0x1189 && kCrc16KermitEngine.TableEntry(2) == 0x2312);
static_assert(kCrc16CcittFalseEngine.TableEntry(1) == 0x1021);
static_assert(kCrc32Engine.TableEntry(1) == 0x77073096u);
} // namespace Vek::encoding
