/*
 * Builds the full message once, so that what() only hands out a pointer.
 */
#include "core/archive/IArchiveException.h"

namespace Vek
{

IArchiveException::IArchiveException(int32_t code, const std::string& text)
    : m_code(code), m_message("Vek archive exception: " + text + " - code: \"" + std::to_string(code) + "\"")
{
}

} // namespace Vek
