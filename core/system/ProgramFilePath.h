// Where a file that a program ships is found, in a build tree and once installed.
#pragma once

#include "platform/mfc/CString.h"

// Beside the program in a build tree, else in <prefix>/<installFolder> of an installed program in
// <prefix>/bin ("lib/vek", "share/vek"); the path beside the program when neither holds it, for the
// message that names it missing.
CString GetProgramFilePath(const char* name, const char* installFolder);
