// Paths between the framework's UTF-8 texts and the file system: opening, converting, relating, slashes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// Opens the file at a UTF-16 path with an fopen mode given in UTF-8. A failed open, or a path that has
// no UTF-8 form, gives null; a malformed mode raises the error of Vek::utf8_to_wide.
FILE* OpenWideFile(const std::u16string& path, const std::string& mode);

// The path of a UTF-8 text, backslashes read as separators; malformed UTF-8 raises Vek::utf_encoding_error
// or Vek::unicode_plane_error.
std::filesystem::path PathFromUtf8(const std::string& text);

// The path's text, which must be valid UTF-8 (else Vek::utf_encoding_error or Vek::unicode_plane_error).
std::string PathToUtf8(const std::filesystem::path& path);

// The path that leads from the base directory to the target, both taken against the current directory;
// elements are compared exactly. Equal paths give the empty path.
std::filesystem::path RelativePath(const std::filesystem::path& base, const std::filesystem::path& target);

std::string ToForwardSlashes(std::string text);
