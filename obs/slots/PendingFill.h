// A mark that a store's slots wait to be filled, and the fill on their first read after it.
#pragma once

namespace Vek::obs
{
class PendingFill
{
public:
    void Raise() { m_pending = true; }
    template <typename Fill> void BeforeRead(Fill&& fill)
    {
        if (!m_pending)
            return;
        m_pending = false;
        fill();
    }

private:
    bool m_pending = false;
};
} // namespace Vek::obs
