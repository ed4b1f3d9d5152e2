// What the crash handler prepares at installation for the signal-safe report writer.
#pragma once

#include <cstdint>

struct CrashPrepared
{
    char folder[4096];
    char programPath[4096];
    char programFile[256];
    char programName[256];
    char system[256];
    char machine[64];
    long processors;
    int64_t utcOffsetSeconds;
    // A pipe through which memory that may not be mapped is read: write() reports EFAULT instead of faulting.
    int probe[2];
    char exceptionText[1024];
};

extern CrashPrepared g_crashPrepared;
