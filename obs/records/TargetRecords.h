// The header of the target block's record, before the packed targets.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sTargetBlockHeader
{
    SYSTEMTIME time;
    int32_t obsId;
    uint16_t targetCount;
    uint16_t reserved;
    // Bytes of the packed targets that follow.
    int32_t length;
};
static_assert(sizeof(sTargetBlockHeader) == 28);
static_assert(offsetof(sTargetBlockHeader, obsId) == 16);
static_assert(offsetof(sTargetBlockHeader, targetCount) == 20);
static_assert(offsetof(sTargetBlockHeader, length) == 24);
