#include "tools/controller/CaptureFile.h"

#include <fstream>
#include <iterator>

namespace Vek::tools
{
bool WriteCapture(const std::string& path, const std::vector<Datagram>& datagrams)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const Datagram& datagram : datagrams)
    {
        if (datagram.size() > kMaxDatagramSize)
            return false;
        const auto size = static_cast<uint32_t>(datagram.size());
        const char length[4] = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                                static_cast<char>(size >> 16 & 0xFF), static_cast<char>(size >> 24)};
        file.write(length, sizeof length);
        file.write(reinterpret_cast<const char*>(datagram.data()),
                   static_cast<std::streamsize>(datagram.size()));
    }
    return static_cast<bool>(file);
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // A folder opens as a file and fails only at its first read, which the stream reports by throwing.
    try
    {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    catch (const std::ios_base::failure&)
    {
        bytes.clear();
        return false;
    }
    return true;
}

size_t ParseCapture(const std::vector<uint8_t>& bytes, std::vector<Datagram>& datagrams)
{
    datagrams.clear();
    size_t at = 0;
    while (at < bytes.size())
    {
        if (bytes.size() - at < 4)
            break;
        const uint32_t size =
            bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        if (size > kMaxDatagramSize || bytes.size() - at - 4 < size)
            break;
        datagrams.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<ptrdiff_t>(at + 4 + size));
        at += 4 + size;
    }
    return at;
}

bool ReadCapture(const std::string& path, std::vector<Datagram>& datagrams)
{
    datagrams.clear();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    if (ParseCapture(bytes, datagrams) != bytes.size())
    {
        datagrams.clear();
        return false;
    }
    return true;
}
} // namespace Vek::tools
