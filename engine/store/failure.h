// The exception that carries a TM_ result out of the engine's inner code to the call that returns it.
#pragma once

#include <stdexcept>

namespace Vek::engine
{
class failure : public std::runtime_error
{
public:
    explicit failure(int code) : std::runtime_error("engine failure"), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// Throws a failure with the code unless the condition holds.
inline void require(bool condition, int code)
{
    if (!condition)
        throw failure(code);
}
} // namespace Vek::engine
