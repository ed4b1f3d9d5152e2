/*
 * Prints debug text to standard error, reading the switch anew on each call; null is ignored.
 */
#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void OutputDebugStringA(const char* text)
{
    const char* wanted = std::getenv("VEK_DEBUG_OUTPUT");
    if (!text || !wanted || !*wanted || std::strcmp(wanted, "0") == 0)
        return;
    std::fputs(text, stderr);
}
