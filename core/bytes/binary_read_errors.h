// The errors of the bounds-checked readers of binary files and buffers: a read past the end of a buffer,
// an array that claims more bytes than the input holds, and a read past the end of a stream.
#pragma once

#include <stdexcept>

namespace Vek
{
class end_of_buffer_read_error : public std::runtime_error
{
public:
    end_of_buffer_read_error() : std::runtime_error("read_checked_buffer: read past end of buffer") {}

protected:
    explicit end_of_buffer_read_error(const char* text) : std::runtime_error(text) {}
};

class array_read_error : public end_of_buffer_read_error
{
public:
    array_read_error() : end_of_buffer_read_error("binary_read: array extends past the end of the input") {}
};

class end_of_stream_read_error : public std::runtime_error
{
public:
    end_of_stream_read_error() : std::runtime_error("read_stream: read past end of stream") {}
};
} // namespace Vek
