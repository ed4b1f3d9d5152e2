// The errors of vgf stream reading; those of reads from an in-memory byte buffer are the binary readers'.
#pragma once

#include "core/bytes/binary_read_errors.h"

#include <stdexcept>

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
