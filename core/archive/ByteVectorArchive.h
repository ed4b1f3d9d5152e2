// The archive over a caller's byte vector: writes append at its end, reads advance from its start.
#pragma once

#include "core/archive/IArchive.h"
#include "core/bytes/ByteVector.h"

namespace Vek
{

class ByteVectorArchive : public IArchive
{
public:
    // The vector belongs to the caller and must outlive the archive.
    explicit ByteVectorArchive(byte_vector& bytes) : m_bytes(bytes) {}

    IArchive& write_string(const std::string& value) override;
    IArchive& write_bool(bool value) override;
    IArchive& write_double(double value) override;
    IArchive& write_float(float value) override;
    IArchive& write_int64(int64_t value) override;
    IArchive& write_uint64(uint64_t value) override;
    IArchive& write_int32(int32_t value) override;
    IArchive& write_uint32(uint32_t value) override;
    IArchive& write_int16(int16_t value) override;
    IArchive& write_uint16(uint16_t value) override;
    IArchive& write_int8(int8_t value) override;
    IArchive& write_uint8(uint8_t value) override;
    void write_bytes(const void* data, int32_t count) override;

    IArchive& read_string(std::string& value) override;
    IArchive& read_bool(bool& value) override;
    IArchive& read_double(double& value) override;
    IArchive& read_float(float& value) override;
    IArchive& read_int64(int64_t& value) override;
    IArchive& read_uint64(uint64_t& value) override;
    IArchive& read_int32(int32_t& value) override;
    IArchive& read_uint32(uint32_t& value) override;
    IArchive& read_int16(int16_t& value) override;
    IArchive& read_uint16(uint16_t& value) override;
    IArchive& read_int8(int8_t& value) override;
    IArchive& read_uint8(uint8_t& value) override;
    void read_bytes(void* buffer, int32_t count) override;

    [[noreturn]] void raise_error(int32_t code, const std::string& text) override;

private:
    template <typename T> IArchive& write_value(T value);
    template <typename T> IArchive& read_value(T& value);

    // The address of the next count bytes, after which the position stands behind them; error 7 when
    // they are not all there.
    const uint8_t* take(uint64_t count);

    byte_vector& m_bytes;
    uint32_t m_position = 0;
};

} // namespace Vek
