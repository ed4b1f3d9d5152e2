/*
 * Wraps C streams for TDR data, which may be stored in either byte order, and makes temporary
 * files. Reads swap in the caller's buffer after loading, while writes swap a copy, and both use
 * the same element reversal. Temporary names take their folder from the environment, with a fixed
 * fallback.
 */
#include "cad/tdr/tdr_streams.h"

#include "core/files/PathFunctions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t max_element = 64;
// Where temporary files go when no variable names a folder.
constexpr const char* fallback_temp_folder = "/tmp";
} // namespace

int tdr_fseek64(FILE* stream, int64_t offset, int origin)
{
    return fseeko(stream, static_cast<off_t>(offset), origin);
}

int64_t tdr_ftell64(FILE* stream)
{
    return static_cast<int64_t>(ftello(stream));
}

FILE* tdr_fopen(const std::u16string& path, const std::string& mode)
{
    return OpenWideFile(path, mode);
}

void tdr_swap_bytes(void* buffer, size_t element_size, size_t count)
{
    if (element_size < 2 || element_size > max_element)
        return;
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Each element is reversed on its own and keeps its place: 01 02 03 04 as two 2-byte elements
    // becomes 02 01 04 03.
    for (size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * element_size, bytes + (i + 1) * element_size);
}

size_t tdr_fread(void* buffer, size_t element_size, size_t count, FILE* stream, int byte_order)
{
    if (byte_order != 0 && byte_order != 1)
        return 0;
    const size_t read = std::fread(buffer, element_size, count, stream);
    // Only the elements read whole are swapped, so after a short read the rest of the buffer is
    // left alone.
    if (byte_order == 0)
        tdr_swap_bytes(buffer, element_size, read);
    return read;
}

size_t tdr_fwrite(const void* buffer, size_t element_size, size_t count, FILE* stream, int byte_order)
{
    if (byte_order == 1)
        return std::fwrite(buffer, element_size, count, stream);
    if (byte_order != 0 || element_size == 0)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // The caller's buffer is const, so the swap works on a copy.
    std::vector<unsigned char> swapped(bytes, bytes + element_size * count);
    tdr_swap_bytes(swapped.data(), element_size, count);
    return std::fwrite(swapped.data(), element_size, count, stream);
}

std::optional<std::string> tdr_temp_variable()
{
    // A variable that is set but empty still ends the search; tdr_temp_file_name then uses its
    // fallback folder.
    for (const char* variable : {"ZAVTMP", "TMP", "TEMP", "TMPDIR"})
        if (const char* value = std::getenv(variable))
            return std::string(value);
    return std::nullopt;
}

std::string tdr_temp_file_name(const std::string& prefix)
{
    const std::optional<std::string> folder = tdr_temp_variable();
    std::string name = (folder && !folder->empty()) ? *folder : fallback_temp_folder;
    name += '/';
    name += prefix;
    // mkstemp needs these six characters at the end and replaces them in the buffer, which must be
    // writable and null-terminated. It also creates the file, so the name stays taken after the
    // descriptor is closed.
    name += "XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern.data();
}

int tdr_stricmp(const char* a, const char* b)
{
    // Since a is tested first, two nulls give -1.
    if (!a)
        return -1;
    if (!b)
        return 1;
    return strcasecmp(a, b);
}
