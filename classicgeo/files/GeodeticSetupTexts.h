// The texts of the geodetic set-up messages (ids 43000 to 43029) that warn about missing or wrong geodetic
// definitions and files; some are printf formats.
#pragma once

#include "platform/mfc/CString.h"

// "" for an id without a message.
CString GetGeodeticSetupText(int messageId);
