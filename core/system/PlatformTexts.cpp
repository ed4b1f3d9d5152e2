/*
 * Turns system messages, string resources and optional details into CString texts, with fallbacks
 * for missing ones.
 */
#include "core/system/PlatformTexts.h"

#include "platform/win32/LastError.h"
#include "platform/win32/SystemMessages.h"

CString SystemErrorText(DWORD error, bool stripLineEnd)
{
    // The last error is read first, before any other call here could change it.
    const char* message = Vek::platform::VekSystemMessage(error == 0 ? GetLastError() : error);
    if (!message)
        return CString("Unknown error");
    CString text(message);
    if (stripLineEnd && text.GetLength() >= 2 && text.Right(2) == "\r\n")
        text.Truncate(text.GetLength() - 2);
    return text;
}

CString LoadResourceText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString TextWithDetail(const char* text, const char* detail)
{
    if (!detail)
        return CString(text);
    CString result;
    // A null text becomes empty, giving " (detail)".
    result.Format("%s (%s)", text ? text : "", detail);
    return result;
}
