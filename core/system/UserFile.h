// The whole of a file a user names on a command line or in a setting, refused with the reason a user can
// act on: missing, a folder, not readable, or empty.
#pragma once

#include <string>

namespace Vek::cli
{
// The file's bytes in text; false with reason "<path>: <why>" ("No such file or directory", "Is a
// directory", "Permission denied", "is empty") and text unchanged otherwise.
bool ReadUserFile(const std::string& path, std::string& text, std::string& reason);
// The same checks without reading: false with the reason when the path is no readable, non-empty file.
bool CheckUserFile(const std::string& path, std::string& reason);
} // namespace Vek::cli
