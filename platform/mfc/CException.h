// The MFC exception family; thrown and caught by value here rather than as heap pointers.
#pragma once

#include <stdexcept>
#include <string>

class CException : public std::runtime_error
{
public:
    explicit CException(const std::string& what) : std::runtime_error(what) {}
};

// A bad index or argument handed to an MFC-style container or string.
class CInvalidArgException : public CException
{
public:
    CInvalidArgException() : CException("Invalid argument") {}
};
