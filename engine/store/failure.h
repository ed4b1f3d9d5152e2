// The exception that carries a TM_ result out of the engine's inner code to the call that returns it.
#pragma once

#include <stdexcept>

namespace Vek::engine
{
class failure : public std::runtime_error
{
public:
    explicit failure(int code, int system_error = 0)
        : std::runtime_error("engine failure"), m_code(code), m_system_error(system_error)
    {
    }
    int code() const { return m_code; }
    // The errno of the system's refusal behind the failure; 0 when the engine itself refused.
    int system_error() const { return m_system_error; }

private:
    int m_code;
    int m_system_error;
};

// Throws a failure with the code unless the condition holds.
inline void require(bool condition, int code)
{
    if (!condition)
        throw failure(code);
}
} // namespace Vek::engine
