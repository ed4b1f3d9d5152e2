// The failure of a stand-in of a Win32 call, carrying the error code that GetLastError would give.
#pragma once

#include "platform/win32/WinTypes.h"

#include <stdexcept>
#include <string>

namespace Vek::Win32
{
class Win32Error : public std::runtime_error
{
public:
    Win32Error(DWORD code, const std::string& what) : std::runtime_error(what), m_code(code) {}
    DWORD code() const { return m_code; }

private:
    DWORD m_code;
};
} // namespace Vek::Win32
