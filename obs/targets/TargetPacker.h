// The packed form of targets that other processes read: a target record is an 8-byte header and the
// attributes that the attribute-type table knows, each as a 16-bit id and its value.
#pragma once

#include "obs/targets/CTarget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace Vek::Target
{
// A packed target record never exceeds this, its header included; attributes that no longer fit are left
// out.
constexpr std::size_t MAX_TARGET_RECORD = 1024;
// A text attribute keeps at most this many bytes in a bounded record.
constexpr std::size_t MAX_TEXT_BYTES = 256;

// Little-endian values written at a cursor that advances; a value that does not fit the buffer raises
// std::length_error and writes nothing.
class PackedWriter
{
public:
    explicit PackedWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}

    void WriteInt32(int32_t value) { Put(&value, sizeof value); }
    void WriteInt16(uint16_t value) { Put(&value, sizeof value); }
    void WriteByte(uint8_t value) { Put(&value, sizeof value); }
    void WriteFloat(float value) { Put(&value, sizeof value); }
    void WriteDouble(double value) { Put(&value, sizeof value); }
    void WriteDoublePair(double first, double second);
    // The byte count as a signed 32-bit value, then the bytes.
    void WriteString(std::string_view text);

    std::size_t Position() const { return m_position; }
    std::size_t Room() const { return m_buffer.size() - m_position; }

private:
    void Put(const void* bytes, std::size_t length);

    std::span<uint8_t> m_buffer;
    std::size_t m_position = 0;
};

// Type codes: 2 truth value, 3 integer, 10 double, 11 text, 17 pair of doubles; 1 and 5 are not written.
const std::map<int32_t, int>& target_attribute_types();

struct PackedAttributes
{
    int32_t count = 0;
    std::vector<uint8_t> bytes;
};

// The attributes in id order that the table knows with a written type code, other than 20002, as many as
// fit into room bytes. A value of another kind than its type code raises std::bad_variant_access.
PackedAttributes PackTargetAttributes(const CAttributes<int>& attributes,
                                      std::size_t room = MAX_TARGET_RECORD - 8);
// Every attribute that PackTargetAttributes would write, texts whole, in room sized from the data.
PackedAttributes PackEveryTargetAttribute(const CAttributes<int>& attributes);
// The target's id, the low 16 bits of its kind, the attribute count, then the packed attributes.
std::vector<uint8_t> PackTargetRecord(const CTarget& target);
} // namespace Vek::Target
