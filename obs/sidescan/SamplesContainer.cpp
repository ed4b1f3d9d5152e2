#include "obs/sidescan/SamplesContainer.h"

#include <cstring>
#include <stdexcept>

template <class T> uint8_t* C6041SidescanAmplitude<T>::WriteTo(uint8_t* buffer) const
{
    *buffer++ = GetTypeTag();
    if (!m_values.empty())
        std::memcpy(buffer, m_values.data(), sizeof(T) * m_values.size());
    return buffer + sizeof(T) * m_values.size();
}

template class C6041SidescanAmplitude<float>;
template class C6041SidescanAmplitude<uint32_t>;

std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeFloat::Clone() const
{
    return std::make_unique<C6041SidescanAmplitudeFloat>(m_values);
}

C6041SidescanAmplitudeInt32::C6041SidescanAmplitudeInt32(std::span<const uint32_t> values)
    : C6041SidescanAmplitude(values)
{
    throw std::logic_error("NOT IMPLEMENTED");
}

std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeInt32::Clone() const
{
    throw std::logic_error("NOT IMPLEMENTED");
}
