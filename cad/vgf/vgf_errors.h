// The errors of vgf stream reading, and of reads from an in-memory byte buffer.
#pragma once

#include <stdexcept>

namespace Vek
{
class end_of_buffer_read_error : public std::runtime_error
{
public:
    end_of_buffer_read_error() : std::runtime_error("read_checked_buffer: read past end of buffer") {}

protected:
    explicit end_of_buffer_read_error(const char* message) : std::runtime_error(message) {}
};

class array_read_error : public end_of_buffer_read_error
{
public:
    array_read_error() : end_of_buffer_read_error("binary_read: array extends past the end of the input") {}
};
} // namespace Vek

namespace Vek::vgf
{
class read_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class structure_error : public read_error
{
public:
    structure_error() : read_error("file has an inconsistent internal structure") {}
};

class not_vgf_error : public read_error
{
public:
    not_vgf_error() : read_error("file stream does not start with a vgf header") {}
};

class descend_error : public read_error
{
public:
    descend_error() : read_error("cannot descend into non-hierarchical block") {}
};

class unexpected_eof_error : public read_error
{
public:
    unexpected_eof_error() : read_error("file stream ends unexpectedly") {}
};
} // namespace Vek::vgf
