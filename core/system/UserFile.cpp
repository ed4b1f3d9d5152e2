/*
 * Opens a file named by the user and turns each refusal into a reason that starts with its path.
 * ReadUserFile and CheckUserFile share OpenUserFile, which closes the descriptor itself on a
 * refusal and otherwise hands it to the caller to close.
 */
#include "core/system/UserFile.h"

#include "core/system/StandardOptions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Vek::cli
{
namespace
{
// An open descriptor of a readable, non-empty regular file, or -1 with the reason.
int OpenUserFile(const std::string& path, std::string& reason)
{
    // Opening for reading also tests the permission. A folder opens this way too, so its type is
    // checked afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        reason = SystemReason(path, errno);
        return -1;
    }
    // Zeroed so that S_ISDIR is false after a failed fstat, and errno is reported rather than
    // EISDIR.
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode))
    {
        // The reason is made before close, which may change errno.
        reason = SystemReason(path, S_ISDIR(status.st_mode) ? EISDIR : errno);
        ::close(fd);
        return -1;
    }
    // A regular file of 0 bytes holds nothing to read; a pipe or device tells its size only by reading.
    if (S_ISREG(status.st_mode) && status.st_size == 0)
    {
        reason = path + ": is empty";
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool ReadUserFile(const std::string& path, std::string& text, std::string& reason)
{
    const int fd = OpenUserFile(path, reason);
    if (fd < 0)
        return false;
    std::string content;
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte arrived; trying again loses nothing.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            reason = SystemReason(path, errno);
            ::close(fd);
            return false;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    // A pipe that ends without sending a byte passes OpenUserFile and is caught here.
    if (content.empty())
    {
        reason = path + ": is empty";
        return false;
    }
    // The caller's text is replaced only now, so a read that fails halfway leaves it unchanged.
    text = std::move(content);
    return true;
}

bool CheckUserFile(const std::string& path, std::string& reason)
{
    // An empty pipe passes this check, since only reading would show that it holds nothing.
    const int fd = OpenUserFile(path, reason);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
} // namespace Vek::cli
