// The scratch files of fuzz targets whose code under test reads files: one per process, rewritten for each
// input, in memory where the machine has a tmpfs, so that the file system costs little beside the parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Vek::fuzz
{
// A name of this process in /dev/shm, else in the temporary folder.
inline std::filesystem::path ScratchPath(const std::string& stem)
{
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path folder =
        std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
    return folder / (stem + "." + std::to_string(getpid()));
}

// A scratch file of the process (ScratchPath's), removed with the files the code under test writes beside
// it (a lock: the suffix) when the process ends: a fuzz run or a seed replay leaves nothing in /dev/shm.
class ScratchFile
{
public:
    explicit ScratchFile(const std::string& stem, std::vector<std::string> companions = {})
        : m_path(ScratchPath(stem)), m_companions(std::move(companions))
    {
    }
    ~ScratchFile()
    {
        std::error_code ignored;
        for (const std::string& suffix : m_companions)
            std::filesystem::remove(m_path.string() + suffix, ignored);
        std::filesystem::remove(m_path, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_companions;
};

// Replaces the file's bytes without a stream's buffer, which would cost more than the few bytes it carries.
// Overwritten, then cut to its length: truncating first would hand the memory file's pages back only to take
// them again.
inline void WriteScratchFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        __builtin_trap();
    for (size_t at = 0; at < size;)
    {
        const ssize_t written = write(fd, data + at, size - at);
        if (written <= 0)
            __builtin_trap();
        at += static_cast<size_t>(written);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0)
        __builtin_trap();
    close(fd);
}
// A fresh folder in the temporary folder, removed with what it holds when the owner ends: a target made
// static at its first input leaves nothing behind after its run.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            __builtin_trap();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
} // namespace Vek::fuzz
