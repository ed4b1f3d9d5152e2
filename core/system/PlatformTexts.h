// Texts that come from the platform: system error messages and string resources.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// The system message of error (0: the calling thread's last error); "Unknown error" when there is none.
// With stripLineEnd a closing "\r\n" is removed.
CString SystemErrorText(DWORD error, bool stripLineEnd);

// The string resource with that id; empty when there is none.
CString LoadResourceText(UINT id);

// "text (detail)", or the text alone when detail is null.
CString TextWithDetail(const char* text, const char* detail);
