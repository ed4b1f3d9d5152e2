#include "engine/file/project_file.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Vek::engine
{
std::vector<uint8_t> load_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    require(file.is_open(), TM_ERR_FILE);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    require(!file.bad(), TM_ERR_FILE);
    return bytes;
}

namespace
{
// As many links as the kernel follows in one path before it calls it a loop.
constexpr int kMostLinks = 40;
} // namespace

std::string link_target(const std::string& path)
{
    std::filesystem::path file(path);
    std::error_code error;
    for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(file, error); ++links)
    {
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error)
            break;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.string();
}

void save_file(const std::string& path, std::span<const uint8_t> bytes)
{
    const std::string target = link_target(path);
    std::error_code error;
    // A loop of links names no file to write.
    require(!std::filesystem::is_symlink(target, error), TM_ERR_FILE);
    const std::string temporary = target + ".~tmp" + std::to_string(::getpid());
    // A file of that name is a remnant of a crashed write, or a link planted to redirect this one.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    require(fd >= 0, TM_ERR_FILE);
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        throw failure(TM_ERR_FILE);
    }
}
} // namespace Vek::engine
