#include "engine/file/project_file.h"

#include "engine/api/tm_results.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace Vek::engine
{
std::vector<uint8_t> load_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    require(file.is_open(), TM_ERR_FILE);
    // In blocks into room made for the file's size: read a byte at a time, a project of a million points
    // took longer to open than its DTM takes to link.
    std::vector<uint8_t> bytes;
    std::error_code error;
    if (const auto size = std::filesystem::file_size(path, error); !error)
        bytes.reserve(size);
    std::vector<char> block(1 << 16);
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
        bytes.insert(bytes.end(), block.begin(), block.begin() + file.gcount());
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

namespace
{
// The mark between a target's name and the writer's process id in the name of a file being written.
constexpr const char* kTemporaryMark = ".~tmp";
// Tries of a further name when one is taken, which a random name is only by a chance of one in 2^64 a file.
constexpr int kNameTries = 100;

// The process whose write a file beside the target was, from a name "TARGET.~tmpPID" or
// "TARGET.~tmpPID.SUFFIX" with a suffix of hexadecimal digits; 0 when the name is no such file's.
pid_t writer_of(std::string_view name, std::string_view target)
{
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(kTemporaryMark))
        return 0;
    name.remove_prefix(target.size() + std::strlen(kTemporaryMark));
    const std::size_t dot = name.find('.');
    const std::string_view pid = name.substr(0, dot);
    const std::string_view suffix = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    const auto digits = [](std::string_view text, std::size_t most, const char* allowed)
    { return !text.empty() && text.size() <= most && text.find_first_not_of(allowed) == text.npos; };
    if (!digits(pid, 9, "0123456789") ||
        (dot != std::string_view::npos && !digits(suffix, 16, "0123456789abcdef")))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// A write killed before its rename leaves its file; it is removed at the next write of the target once
// its process no longer runs. Files of live processes, of this one, and anything not a plain file stay.
void remove_dead_writers_files(const std::filesystem::path& target)
{
    const std::string name = target.filename().string();
    std::error_code error;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const pid_t writer = writer_of(entry->path().filename().string(), name);
        if (writer <= 0 || writer == ::getpid() ||
            entry->symlink_status(error).type() != std::filesystem::file_type::regular)
            continue;
        if (::kill(writer, 0) != 0 && errno == ESRCH)
            ::unlink(entry->path().c_str());
    }
}

// A file of a name of its own beside the target, opened for writing; never one that was there. The name
// holds the writer's process id, by which a later write knows a dead writer's file, and 64 random bits, so
// that no one can take the names a write will try before it tries them.
int create_beside(const std::string& target, std::string& temporary)
{
    for (int tries = 0; tries < kNameTries; ++tries)
    {
        uint64_t bits = 0;
        if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        {
            if (errno == EINTR)
                continue;
            return -1;
        }
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(bits));
        temporary = target + kTemporaryMark + std::to_string(::getpid()) + "." + suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file its owner made read-only is not replaced. The permission bits decide, not only the kernel's answer
// to this process: a privileged process may write any file, and would replace a read-only one unasked.
bool read_only(const std::string& path, const struct stat& file)
{
    if (::geteuid() == 0)
        return (file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The new file takes the replaced one's mode, and its owner and group where this process may give them; a
// file that is not readable by all stays so. What the file system cannot keep (a FAT stick has no owners)
// does not stop the write.
void take_on(int fd, const struct stat& file)
{
    if (::fchown(fd, file.st_uid, file.st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), file.st_gid);
    (void)!::fchmod(fd, file.st_mode & 07777);
}

bool write_all(int fd, std::span<const uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}
} // namespace

void replace_file(const std::string& path, std::span<const uint8_t> bytes,
                  const std::function<void(int)>& ready)
{
    remove_dead_writers_files(path);
    struct stat old
    {
    };
    // A link at the path is replaced as it is, so only a plain file there lends its mode to the new one.
    const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && read_only(path, old))
        throw failure(TM_ERR_FILE, EACCES);
    std::string temporary;
    const int fd = create_beside(path, temporary);
    if (fd < 0)
        throw failure(TM_ERR_FILE, errno);
    if (replacing)
        take_on(fd, old);
    const bool written = write_all(fd, bytes);
    const int write_error = errno;
    try
    {
        if (written && ready)
            ready(fd);
    }
    catch (...)
    {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int error = written ? errno : write_error;
        ::unlink(temporary.c_str());
        throw failure(TM_ERR_FILE, error);
    }
}

std::string write_refusal(int system_error)
{
    return std::string("The file could not be written: ") + std::strerror(system_error);
}

void save_file(const std::string& path, std::span<const uint8_t> bytes, const std::function<void(int)>& ready)
{
    const std::string target = link_target(path);
    std::error_code error;
    // A loop of links names no file to write.
    if (std::filesystem::is_symlink(target, error))
        throw failure(TM_ERR_FILE, ELOOP);
    replace_file(target, bytes, ready);
}
} // namespace Vek::engine
