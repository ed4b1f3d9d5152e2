// Remembers, per thread, the result of a pure function for the last argument it was asked.
#pragma once

namespace Vek::platform
{
// The calendar conversions are asked for the same day over and over, a few times for every datagram
// between two midnights: one remembered day spares the arithmetic of all but the first. Meant for a
// thread_local object, so that no lock is taken and no thread sees another's day.
template <typename Key, typename Value> class LastResult
{
public:
    template <typename Compute> const Value& Of(const Key& key, Compute&& compute)
    {
        if (!m_known || !(m_key == key))
        {
            m_value = compute(key);
            m_key = key;
            m_known = true;
        }
        return m_value;
    }

private:
    Key m_key{};
    Value m_value{};
    bool m_known = false;
};
} // namespace Vek::platform
