// A part of a record that few records have, kept out of line so that the records without it stay small.
#pragma once

#include <memory>

namespace Vek::engine
{
// Holds its value behind a pointer made at the first write; until then it reads as a default value.
// Copies copy the value, and two boxes compare by their values.
template <class T> class boxed
{
public:
    boxed() = default;
    boxed(const boxed& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    boxed(boxed&&) noexcept = default;
    boxed& operator=(const boxed& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    boxed& operator=(boxed&&) noexcept = default;
    boxed& operator=(T value)
    {
        **this = std::move(value);
        return *this;
    }

    const T& operator*() const { return m_value ? *m_value : empty(); }
    const T* operator->() const { return &**this; }
    T& operator*()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    T* operator->() { return &**this; }

    bool operator==(const boxed& other) const { return **this == *other; }

private:
    static const T& empty()
    {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> m_value;
};
} // namespace Vek::engine
