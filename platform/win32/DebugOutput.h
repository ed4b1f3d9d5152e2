// The debugger output channel: Linux has none, so the text goes to standard error when VEK_DEBUG_OUTPUT asks.
#pragma once

// Writes text to standard error when the environment variable VEK_DEBUG_OUTPUT is set to anything but
// empty or "0"; otherwise the text is dropped, as it is on Windows when no debugger listens.
void OutputDebugStringA(const char* text);
