// Typed little-endian writes and reads of the values that persistable classes store.
#pragma once

#include <cstdint>
#include <string>

namespace Vek
{

// Archives live on the stack of the code that uses them and are never deleted through this
// interface, hence the protected, non-virtual destructor.
class IArchive
{
public:
    virtual IArchive& write_string(const std::string& value) = 0;
    virtual IArchive& write_bool(bool value) = 0;
    virtual IArchive& write_double(double value) = 0;
    virtual IArchive& write_float(float value) = 0;
    virtual IArchive& write_int64(int64_t value) = 0;
    virtual IArchive& write_uint64(uint64_t value) = 0;
    virtual IArchive& write_int32(int32_t value) = 0;
    virtual IArchive& write_uint32(uint32_t value) = 0;
    virtual IArchive& write_int16(int16_t value) = 0;
    virtual IArchive& write_uint16(uint16_t value) = 0;
    virtual IArchive& write_int8(int8_t value) = 0;
    virtual IArchive& write_uint8(uint8_t value) = 0;
    virtual void write_bytes(const void* data, int32_t count) = 0;

    virtual IArchive& read_string(std::string& value) = 0;
    virtual IArchive& read_bool(bool& value) = 0;
    virtual IArchive& read_double(double& value) = 0;
    virtual IArchive& read_float(float& value) = 0;
    virtual IArchive& read_int64(int64_t& value) = 0;
    virtual IArchive& read_uint64(uint64_t& value) = 0;
    virtual IArchive& read_int32(int32_t& value) = 0;
    virtual IArchive& read_uint32(uint32_t& value) = 0;
    virtual IArchive& read_int16(int16_t& value) = 0;
    virtual IArchive& read_uint16(uint16_t& value) = 0;
    virtual IArchive& read_int8(int8_t& value) = 0;
    virtual IArchive& read_uint8(uint8_t& value) = 0;
    virtual void read_bytes(void* buffer, int32_t count) = 0;

    // Reports a read that cannot go on; archives that throw never return from it.
    virtual void raise_error(int32_t code, const std::string& text) = 0;

protected:
    IArchive() = default;
    IArchive(const IArchive&) = default;
    IArchive& operator=(const IArchive&) = default;
    ~IArchive() = default;
};

} // namespace Vek
