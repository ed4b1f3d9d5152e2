// The running program and the machine: program path and name, command line, environment, folders, system.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

#include <string>
#include <vector>

// The program's full path (from /proc/self/exe); with folderOnly the text up to and with its last '/'.
CString GetProgramPath(bool folderOnly);
// The program's file name; without withExtension cut before its last '.'.
CString GetProgramFileName(bool withExtension);
// Empty for an empty name or an unset variable.
CString GetEnvironmentText(const char* name);

// The arguments text of the suite's hosts: when the command line (each element quoted when it holds a
// blank) ends with a double quote and holds at least 6 of them, the contents of the second-to-last quoted
// item; otherwise the text after the program, without leading blanks.
CString GetCommandLineArguments();
namespace Vek::core
{
CString CommandLineArgumentsOf(const std::vector<std::string>& arguments);
} // namespace Vek::core
// Appends the program and its arguments (from /proc/self/cmdline), in the ANSI code page, to out; true
// when there was at least one.
bool GetCommandLineArgumentList(CStringArray& out);
namespace Vek::core
{
std::vector<std::string> ReadCommandLine();
} // namespace Vek::core

// The language of the messages locale (the first set of $LC_ALL, $LC_MESSAGES, $LANG) as a Windows
// language id; 9 when the language has no Windows id.
unsigned short GetUserUILanguage();

// The current folder, with a final '/' when asked.
CString GetCurrentFolder(bool withSeparator);
void SetCurrentFolder(const char* path);

namespace Vek::core
{
// One line about the system: kernel name, release and machine, e.g. "Linux 6.1.0-13-amd64 (x86_64)".
CString GetSystemDescription();
} // namespace Vek::core
