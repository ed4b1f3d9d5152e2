// The failure of an archive read: a byte string ended early or held a version its reader does not know.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace Vek
{

class IArchiveException : public std::exception
{
public:
    IArchiveException(int32_t code, const std::string& text);

    const char* what() const noexcept override { return m_message.c_str(); }
    int32_t code() const noexcept { return m_code; }

private:
    int32_t m_code;
    std::string m_message;
};

} // namespace Vek
