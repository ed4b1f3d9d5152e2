// An input stream over a fuzz input's bytes, for code under test that reads a stream: no file, no copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

namespace Vek::fuzz
{
class MemoryStream : public std::istream
{
public:
    MemoryStream(const uint8_t* data, size_t size) : std::istream(&buffer), buffer(data, size) {}

private:
    // The get area is the input itself; the stream never writes through it.
    class Buffer : public std::streambuf
    {
    public:
        Buffer(const uint8_t* data, size_t size)
        {
            char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
            setg(begin, begin, begin + size);
        }
    };

    Buffer buffer;
};
} // namespace Vek::fuzz
