#include "engine/file/project_file.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

void save_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".~tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        throw failure(TM_ERR_FILE);
    }
}
} // namespace Vek::engine
