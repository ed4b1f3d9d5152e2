#include "driverfw/capture/CaptureWriter.h"

#include "driverfw/capture/CaptureFormat.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vek::driverfw
{
namespace
{
void PutLittleEndian(uint8_t* at, uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        at[k] = static_cast<uint8_t>(value >> (8 * k));
}
} // namespace

CaptureWriter::~CaptureWriter()
{
    close();
}

bool CaptureWriter::fail(int error)
{
    m_error = error;
    return false;
}

bool CaptureWriter::open(const std::string& path, bool replace)
{
    close();
    m_path = path;
    m_error = 0;
    m_end = m_datagrams = m_bytes = 0;
    m_emptied = false;
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    m_made = m_fd >= 0;
    if (!m_made && errno == EEXIST && replace)
        m_fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    struct stat status
    {
    };
    if (::fstat(m_fd, &status) == 0 && !S_ISREG(status.st_mode))
    {
        ::close(m_fd);
        m_fd = -1;
        return fail(EINVAL);
    }
    return true;
}

bool CaptureWriter::write(const uint8_t* bytes, uint32_t size, const timespec& arrival)
{
    if (m_fd < 0)
        return fail(m_error != 0 ? m_error : EBADF);
    timespec time = arrival;
    if (time.tv_sec == 0 && time.tv_nsec == 0)
        ::clock_gettime(CLOCK_REALTIME, &time);
    const bool first = m_end == 0;
    const size_t header = first ? kTimedCaptureMagic.size() : 0;
    m_record.resize(header + kTimedRecordHeaderSize + size);
    uint8_t* at = m_record.data();
    std::copy(kTimedCaptureMagic.begin(), kTimedCaptureMagic.begin() + static_cast<ptrdiff_t>(header), at);
    at += header;
    PutLittleEndian(at, size, 4);
    PutLittleEndian(at + 4,
                    static_cast<uint64_t>(int64_t{time.tv_sec} * 1'000'000'000 + int64_t{time.tv_nsec}), 8);
    std::copy(bytes, bytes + size, at + kTimedRecordHeaderSize);
    if (first && !m_made && !m_emptied)
    {
        if (::ftruncate(m_fd, 0) != 0)
        {
            const int error = errno;
            close();
            return fail(error);
        }
        m_emptied = true;
    }
    for (size_t written = 0; written < m_record.size();)
    {
        const ssize_t n = ::pwrite(m_fd, m_record.data() + written, m_record.size() - written,
                                   static_cast<off_t>(m_end + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const int error = n < 0 ? errno : ENOSPC;
            // The part written of a datagram is no datagram; a file that cannot even be cut keeps it, and
            // the readers take the whole datagrams before it.
            static_cast<void>(::ftruncate(m_fd, static_cast<off_t>(m_end)));
            close();
            return fail(error);
        }
        written += static_cast<size_t>(n);
    }
    m_end += m_record.size();
    ++m_datagrams;
    m_bytes += size;
    return true;
}

bool CaptureWriter::close()
{
    if (m_fd < 0)
        return m_error == 0;
    const int fd = m_fd;
    m_fd = -1;
    const bool closed = ::close(fd) == 0;
    const int error = closed ? 0 : errno;
    if (m_datagrams == 0 && (m_made || m_emptied))
        ::unlink(m_path.c_str());
    return closed || fail(error);
}
} // namespace Vek::driverfw
