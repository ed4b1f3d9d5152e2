// Received bytes with the time of their last byte and the time one byte takes on the line.
#pragma once

#include "core/time/VEKTime.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vek::IO
{
class CDataChunk
{
public:
    CDataChunk(const unsigned char* bytes, size_t count, const CVEKTime& time, double byteDuration = 0.0);

    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    const unsigned char* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    const CVEKTime& time() const { return m_time; }
    double byte_duration() const { return m_byteDuration; }
    bool has_byte_duration() const { return m_hasByteDuration; }

    // The bytes from offset on as a new chunk with this chunk's time and no byte duration; this chunk
    // keeps the bytes before offset, its time moved back by the duration of the bytes that left. An
    // offset at or beyond the end gives an empty chunk and changes nothing.
    std::shared_ptr<CDataChunk> split(unsigned int offset);
    // Appends the bytes of each chunk in order and takes the time of the last one.
    void append(const std::vector<std::shared_ptr<CDataChunk>>& chunks);

private:
    std::vector<unsigned char> m_bytes;
    double m_byteDuration;
    CVEKTime m_time;
    bool m_hasByteDuration;
};
} // namespace Vek::IO
