// Texts of byte counts in bytes, kilobytes, megabytes and gigabytes.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>

// Automatic: "%.1lf" and KB, MB or GB without a blank ("1.5MB"). Otherwise the whole kilobytes rounded
// up, grouped as the locale groups numbers ("1,465KB"), and ungrouped should the locale's number
// formatting fail.
CString KilobyteText(uint32_t bytes, bool automatic);
CString KilobyteText64(uint64_t bytes, bool automatic);
// "%d bytes" below 1024, else "%.1lf KB", "MB" or "GB".
CString ByteSizeText(double bytes);
// "%.2f" with MB above 1048576 bytes, KB from 1024, else B.
CString ShortByteSizeText(int32_t bytes);
