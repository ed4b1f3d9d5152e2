// A capture in the timed form that grows in place as datagrams arrive, so that a kill or a full disk
// leaves every whole datagram written so far under the capture's own name.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Vek::driverfw
{
class CaptureWriter
{
public:
    CaptureWriter() = default;
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Opens the file without touching what it holds: an existing one is refused with EEXIST unless
    // replace, and emptied only when the first datagram is written, so that a run that receives nothing
    // leaves it as it was. False with errno in error().
    bool open(const std::string& path, bool replace);
    bool is_open() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    // Appends the datagram in one write. A write the file takes not (a full disk) is cut back to the
    // datagrams before it and closes the file: false with errno in error(). A zero arrival is taken as
    // now.
    bool write(const uint8_t* bytes, uint32_t size, const timespec& arrival);
    // Closes the file; one that holds no datagram is removed when this writer made or emptied it. False
    // with errno in error() when the system reports a failure of the writes at the close.
    bool close();

    uint64_t datagrams() const { return m_datagrams; }
    uint64_t bytes() const { return m_bytes; }
    int error() const { return m_error; }

private:
    bool fail(int error);

    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
    // Whether open made the file, and whether the first datagram emptied the one that was there.
    bool m_made = false;
    bool m_emptied = false;
    // Where the whole datagrams end.
    uint64_t m_end = 0;
    uint64_t m_datagrams = 0;
    uint64_t m_bytes = 0;
    std::vector<uint8_t> m_record;
};
} // namespace Vek::driverfw
