// The 32-byte header at the start of the side-scan block of the output buffer, before its lines.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

struct sSssBlockHeader
{
    // Time of the last updated channel.
    SYSTEMTIME time;
    int32_t obsId;
    int32_t lineCount;
    // Size of the lines when the block was made; the whole block, header included, once it has grown.
    int32_t blockSize;
    // Bytes of the last write, this header included.
    int32_t writtenSize;
};
static_assert(sizeof(sSssBlockHeader) == 32);
static_assert(offsetof(sSssBlockHeader, obsId) == 16);
static_assert(offsetof(sSssBlockHeader, lineCount) == 20);
static_assert(offsetof(sSssBlockHeader, blockSize) == 24);
static_assert(offsetof(sSssBlockHeader, writtenSize) == 28);
