/*
 * Describes the running process and its machine from /proc, the environment and POSIX calls. The
 * program's path is read once and serves both the folder and the file name. The command line goes
 * from ReadCommandLine either into CommandLineArgumentsOf, which joins it into one text and picks
 * the arguments out of it, or into GetCommandLineArgumentList, which converts it element by
 * element.
 */
#include "core/system/SystemInformation.h"

#include "core/encoding/codepage_conversion.h"
#include "core/text/SystemLanguage.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
std::string ReadProgramPath()
{
    char path[PATH_MAX];
    // readlink writes no ending zero byte, so the text is built from the returned length; -1 on
    // failure gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
} // namespace

CString GetProgramPath(bool folderOnly)
{
    // The program's file stays the same while it runs: read once for the many that name the program.
    static const std::string path = ReadProgramPath();
    const CString program(path);
    if (!folderOnly)
        return program;
    const int slash = program.ReverseFind('/');
    // For "/usr/bin/tool" the last '/' is at 8 and Left(9) gives "/usr/bin/". A path without one,
    // such as the empty path of a failed read, is returned whole.
    return slash < 0 ? program : program.Left(slash + 1);
}

CString GetProgramFileName(bool withExtension)
{
    const CString path = GetProgramPath(false);
    // Without a '/' ReverseFind gives -1 and Mid(0) takes the whole text.
    CString name = path.Mid(path.ReverseFind('/') + 1);
    if (!withExtension)
        if (const int dot = name.ReverseFind('.'); dot >= 0)
            name.Truncate(dot);
    return name;
}

CString GetEnvironmentText(const char* name)
{
    const char* value = name && *name ? std::getenv(name) : nullptr;
    return CString(value ? value : "");
}

std::vector<std::string> Vek::core::ReadCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(file), {});
    std::vector<std::string> arguments;
    for (size_t start = 0; start < bytes.size();)
    {
        // Each element ends with a zero byte, so "a\0\0b\0" gives "a", an empty element and "b". A
        // last element without that byte runs to the end of the data.
        const size_t end = bytes.find('\0', start);
        arguments.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? bytes.size() : end + 1;
    }
    return arguments;
}

CString Vek::core::CommandLineArgumentsOf(const std::vector<std::string>& arguments)
{
    std::string line;
    std::string afterProgram;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        // The program is quoted even without a blank, so it always adds two quotes to the count
        // below.
        const bool quote = i == 0 || arguments[i].find(' ') != std::string::npos;
        const std::string element = quote ? '"' + arguments[i] + '"' : arguments[i];
        line += (i ? " " : "") + element;
        if (i > 0)
            afterProgram += (i > 1 ? " " : "") + element;
    }
    // Quotes inside an argument are counted along with those added above.
    std::vector<size_t> quotes;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '"')
            quotes.push_back(i);
    if (!line.empty() && line.back() == '"' && quotes.size() >= 6)
    {
        // With "tool" "a b" "c d", each in quotes, there are six quotes: the fourth from the end
        // opens a b and the third from the end closes it, so a b is returned.
        const size_t open = quotes[quotes.size() - 4];
        return CString(line.substr(open + 1, quotes[quotes.size() - 3] - open - 1));
    }
    // An empty first argument leaves a blank in front of the second, which is dropped here.
    const size_t first = afterProgram.find_first_not_of(" \t");
    return CString(first == std::string::npos ? std::string() : afterProgram.substr(first));
}

CString GetCommandLineArguments()
{
    return Vek::core::CommandLineArgumentsOf(Vek::core::ReadCommandLine());
}

bool GetCommandLineArgumentList(CStringArray& out)
{
    const std::vector<std::string> arguments = Vek::core::ReadCommandLine();
    for (const std::string& argument : arguments)
    {
        // The try stands inside the loop so that one argument that fails to convert does not stop
        // the others.
        try
        {
            out.Add(CString(Vek::utf8_to_cp1252(argument)));
        }
        catch (const std::exception&)
        {
            out.Add(CString(argument)); // not UTF-8: the bytes as they came
        }
    }
    return !arguments.empty();
}

unsigned short GetUserUILanguage()
{
    const char* locale = nullptr;
    // A variable set to an empty text counts as unset and the next one is tried; locale stays null
    // when none has a value.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
        {
            locale = value;
            break;
        }
    const LANGID id = Vek::core::LangIdOfLocale(locale);
    return id != 0 ? id : 9;
}

CString GetCurrentFolder(bool withSeparator)
{
    char folder[PATH_MAX];
    CString text(getcwd(folder, sizeof folder) ? folder : "");
    if (withSeparator)
        text += '/';
    return text;
}

void SetCurrentFolder(const char* path)
{
    // When the folder cannot be entered the current one stays in force, and the caller is not
    // told.
    if (path) [[maybe_unused]]
        const int result = chdir(path);
}

CString Vek::core::GetSystemDescription()
{
    utsname names;
    if (uname(&names) != 0)
        return CString("Unknown system");
    CString text;
    text.Format("%s %s (%s)", names.sysname, names.release, names.machine);
    return text;
}
