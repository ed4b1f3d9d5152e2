// The one record of the output buffer's time-tag block: the datagram's PPS time and the negated system id.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct TimeTagRecord
{
    SYSTEMTIME time;
    int32_t systemId;
};
static_assert(sizeof(TimeTagRecord) == 20 && offsetof(TimeTagRecord, systemId) == 16);

constexpr int32_t kTimeTagBlockType = 26;
