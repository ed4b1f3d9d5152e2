// Where a program finds a document installed beside it, for the messages that send a reader there: a
// program run from its build folder has none, and a message names no path that is not there.
#pragma once

#include <string>

namespace Vek::tools
{
// <prefix>/share/doc/vek/NAME beside the running program's <prefix>/bin, when it is there; else empty.
std::string InstalledDocument(const std::string& name);
} // namespace Vek::tools
