#include "tools/controller/CaptureFile.h"

#include "core/system/StandardOptions.h"
#include "driverfw/capture/CaptureFormat.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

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

int ReadInputBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;)
    {
        if (n > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        else if (errno != EINTR)
        {
            error = errno;
            break;
        }
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (error != 0)
        bytes.clear();
    return error;
}

namespace
{
uint64_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int k = count - 1; k >= 0; --k)
        value = value << 8 | bytes[at + static_cast<size_t>(k)];
    return value;
}
} // namespace

bool IsTimedCapture(const std::vector<uint8_t>& bytes)
{
    const std::string_view magic = Vek::driverfw::kTimedCaptureMagic;
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

size_t ParseCapture(const std::vector<uint8_t>& bytes, std::vector<Datagram>& datagrams,
                    std::vector<int64_t>* arrivals)
{
    datagrams.clear();
    if (arrivals)
        arrivals->clear();
    const bool timed = IsTimedCapture(bytes);
    const size_t header = timed ? Vek::driverfw::kTimedRecordHeaderSize : 4;
    size_t at = timed ? Vek::driverfw::kTimedCaptureMagic.size() : 0;
    while (at < bytes.size())
    {
        if (bytes.size() - at < header)
            break;
        const auto size = static_cast<uint32_t>(LittleEndian(bytes, at, 4));
        if (size > kMaxDatagramSize || bytes.size() - at - header < size)
            break;
        datagrams.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at + header),
                               bytes.begin() + static_cast<ptrdiff_t>(at + header + size));
        if (arrivals && timed)
            arrivals->push_back(static_cast<int64_t>(LittleEndian(bytes, at + 4, 8)));
        at += header + size;
    }
    return at;
}

bool ReadCapture(const std::string& path, std::vector<Datagram>& datagrams)
{
    std::string why;
    return ReadCapture(path, datagrams, why);
}

namespace
{
// The whole datagrams at the start of the file, with the offset where they end and the file's size; false
// with the reason when it cannot be read, is empty or starts with no whole datagram.
bool ReadWholeDatagrams(const std::string& path, std::vector<Datagram>& datagrams, size_t& end, size_t& size,
                        std::string& why, std::vector<int64_t>* arrivals = nullptr)
{
    datagrams.clear();
    std::vector<uint8_t> bytes;
    if (const int error = ReadInputBytes(path, bytes); error != 0)
    {
        why = Vek::cli::SystemReason(path == "-" ? "standard input" : path, error);
        return false;
    }
    if (bytes.empty())
    {
        why = path + " is empty: a capture holds at least one datagram";
        return false;
    }
    size = bytes.size();
    end = ParseCapture(bytes, datagrams, arrivals);
    if (datagrams.empty() && IsTimedCapture(bytes))
    {
        why = (path == "-" ? "standard input" : path) + " holds no whole datagram: it ends at byte " +
              std::to_string(size) + ", inside the first";
        return false;
    }
    if (datagrams.empty())
    {
        why = path + " is no capture: the length at byte 0 names no datagram within the file; a raw byte "
                     "stream needs --stream CHUNK";
        return false;
    }
    return true;
}
} // namespace

bool ReadCaptureUpToCut(const std::string& path, std::vector<Datagram>& datagrams, std::string& cut,
                        std::string& why, std::vector<int64_t>* arrivals)
{
    size_t end = 0, size = 0;
    cut.clear();
    if (!ReadWholeDatagrams(path, datagrams, end, size, why, arrivals))
        return false;
    if (end != size)
        cut = CutCaptureText(path, end, size);
    return true;
}

std::string CutCaptureText(const std::string& path, size_t end, size_t size)
{
    return (path == "-" ? "standard input" : path) + " is cut at byte " + std::to_string(end) + " of " +
           std::to_string(size) + ": the datagram there is incomplete; replayed up to it";
}

bool ReadCapture(const std::string& path, std::vector<Datagram>& datagrams, std::string& why)
{
    size_t end = 0, size = 0;
    if (!ReadWholeDatagrams(path, datagrams, end, size, why))
        return false;
    if (end != size)
    {
        datagrams.clear();
        why = path + " is cut at byte " + std::to_string(end) + " of " + std::to_string(size) +
              ": the datagram there is incomplete";
        return false;
    }
    return true;
}
} // namespace Vek::tools
