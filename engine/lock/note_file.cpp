#include "engine/lock/note_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vek::engine::note_file
{
namespace
{
// Tries against a name that changes under us (a holder ending, a planted link); more would mean someone
// plants names as fast as we remove them.
constexpr int kTries = 20;

flock whole_file(short type)
{
    flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    return range;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A plain file of one name only: anything else at a note's name was put there by someone else.
bool plain(const struct stat& s)
{
    return S_ISREG(s.st_mode) && s.st_nlink == 1;
}
} // namespace

bool locked_elsewhere(const std::string& path)
{
    struct stat s
    {
    };
    if (::lstat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    flock range = whole_file(F_WRLCK);
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

int take(const std::string& path, bool& elsewhere)
{
    elsewhere = false;
    for (int tries = 0; tries < kTries; ++tries)
    {
        struct stat seen
        {
        };
        if (::lstat(path.c_str(), &seen) == 0 && !plain(seen))
        {
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                return -1;
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            const int error = errno;
            if (locked_elsewhere(path))
            {
                elsewhere = true;
                return -1;
            }
            // Another user's note left behind is replaced where the folder lets us; a link that came between
            // the look and the open is removed.
            if ((error == EACCES || error == ELOOP) && ::unlink(path.c_str()) == 0)
                continue;
            return -1;
        }
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !plain(opened))
        {
            ::close(fd);
            continue;
        }
        flock range = whole_file(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &range) != 0 && (errno == EAGAIN || errno == EACCES))
        {
            ::close(fd);
            elsewhere = true;
            return -1;
        }
        // A file system without locks keeps the note unlocked: it still tells. A note its holder removed
        // while this open waited is no longer the note.
        struct stat named
        {
        };
        if (::lstat(path.c_str(), &named) == 0 && same_file(named, opened))
            return fd;
        ::close(fd);
    }
    return -1;
}

bool names(int fd, const std::string& path)
{
    struct stat opened
    {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && same_file(opened, named);
}

void write(int fd, const std::string& text)
{
    // The note only tells: a failed write leaves the lock, which is the hold, as it was.
    if (::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)!::ftruncate(fd, static_cast<off_t>(text.size()));
}

void drop(int fd, const std::string& path)
{
    if (names(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
}
} // namespace Vek::engine::note_file
