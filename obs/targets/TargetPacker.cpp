/*
 * Turns a target's attributes into bytes. The type table maps an attribute id to a code, the code
 * decides size and layout, and a bounds-checked writer puts the bytes down. Pack does the work for
 * both public attribute functions, which differ only in the room and the text limit they pass;
 * PackTargetRecord sets the target's header in front of the bounded form.
 */
#include "obs/targets/TargetPacker.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <variant>

namespace Vek::Target
{
namespace
{
constexpr int32_t UNPACKED_ID = 20002;

// Must agree with WriteValue for each code, since Pack trusts this figure before it writes. A text
// of 300 bytes under a limit of 256 counts 4 + 256 = 260. Code 17 takes the default branch:
// PackedTypeCode lets no other code through to it.
std::size_t PackedSize(int typeCode, const AttributeValue& value, std::size_t textLimit)
{
    switch (typeCode)
    {
    case 2:
        return 1;
    case 3:
        return 4;
    case 10:
        return 8;
    case 11:
        return 4 + std::min(std::get<std::string>(value).size(), textLimit);
    default:
        return 16;
    }
}

void WriteValue(PackedWriter& writer, int typeCode, const AttributeValue& value, std::size_t textLimit)
{
    switch (typeCode)
    {
    case 2:
        writer.WriteByte(std::get<bool>(value) ? 1 : 0);
        break;
    case 3:
        writer.WriteInt32(std::get<int32_t>(value));
        break;
    case 10:
        writer.WriteDouble(std::get<double>(value));
        break;
    case 11:
    {
        const std::string& text = std::get<std::string>(value);
        // The same cut that PackedSize makes with std::min; a limit beyond the text's end keeps
        // the whole text.
        writer.WriteString(std::string_view(text).substr(0, textLimit));
        break;
    }
    default:
    {
        const auto& pair = std::get<std::pair<double, double>>(value);
        writer.WriteDoublePair(pair.first, pair.second);
        break;
    }
    }
}
} // namespace

void PackedWriter::Put(const void* bytes, std::size_t length)
{
    if (length > Room())
        throw std::length_error("packed target value past the end of its buffer");
    std::memcpy(m_buffer.data() + m_position, bytes, length);
    m_position += length;
}

void PackedWriter::WriteDoublePair(double first, double second)
{
    // Checked for both halves at once, so that a pair is never left half written.
    if (Room() < 16)
        throw std::length_error("packed target value past the end of its buffer");
    WriteDouble(first);
    WriteDouble(second);
}

void PackedWriter::WriteString(std::string_view text)
{
    // The length goes out as a signed 32-bit value, hence the first limit; the second covers count
    // and bytes together, before either is written.
    if (text.size() > INT32_MAX || Room() < 4 + text.size())
        throw std::length_error("packed target value past the end of its buffer");
    WriteInt32(static_cast<int32_t>(text.size()));
    Put(text.data(), text.size());
}

const std::map<int32_t, int>& target_attribute_types()
{
    // Built on the first call and shared by later ones.
    static const std::map<int32_t, int> types = []
    {
        const struct
        {
            int code;
            std::initializer_list<int32_t> ids;
        } rows[] = {
            {2, {204, 205, 300, 312, 504, 505, 602, 605, 608, 708}},
            {3, {5,   6,   8,   9,   103, 104, 105, 109, 113, 250, 251, 252,   253,
                 254, 255, 311, 451, 452, 453, 500, 501, 502, 503, 702, 20001, 20002}},
            {10, {1,   2,   3,   4,   106, 107, 108, 110, 200, 201, 202, 203, 302, 303, 304,
                  305, 307, 308, 350, 351, 352, 353, 354, 355, 400, 401, 601, 604, 607, 709}},
            {11, {100, 101, 102, 111, 112, 450, 506, 600, 603, 606}},
            {17, {20000, 301, 306}},
            {1, {700, 701, 704, 705, 707}},
            {5, {703, 706}},
        };
        std::map<int32_t, int> table;
        for (const auto& row : rows)
            for (int32_t id : row.ids)
                table[id] = row.code;
        return table;
    }();
    return types;
}

namespace
{
// The type code of an attribute that is packed, 0 for one that is left out.
int PackedTypeCode(int32_t id)
{
    const std::map<int32_t, int>& types = target_attribute_types();
    const auto type = types.find(id);
    // 20002 is in the table with code 3, so it has to be excluded by its id. Ids under codes 1 and
    // 5, such as 700 and 703, give 0 further down.
    if (id == UNPACKED_ID || type == types.end())
        return 0;
    const int code = type->second;
    return code == 2 || code == 3 || code == 10 || code == 11 || code == 17 ? code : 0;
}

PackedAttributes Pack(const CAttributes<int>& attributes, std::size_t room, std::size_t textLimit)
{
    PackedAttributes packed;
    packed.bytes.resize(room);
    PackedWriter writer(packed.bytes);
    for (const auto& [id, value] : attributes.Values())
    {
        const int code = PackedTypeCode(id);
        if (code == 0)
            continue;
        // An attribute that no longer fits is left out whole; a later, smaller one may still fit.
        if (2 + PackedSize(code, value, textLimit) > writer.Room())
            continue;
        // The id precedes its value, so a value of the wrong kind can throw with the id already
        // written. The half-filled buffer is local and is lost with the exception.
        writer.WriteInt16(static_cast<uint16_t>(id));
        WriteValue(writer, code, value, textLimit);
        ++packed.count;
    }
    // Cuts the buffer from the room offered to the bytes used.
    packed.bytes.resize(writer.Position());
    return packed;
}
} // namespace

PackedAttributes PackTargetAttributes(const CAttributes<int>& attributes, std::size_t room)
{
    return Pack(attributes, room, MAX_TEXT_BYTES);
}

PackedAttributes PackEveryTargetAttribute(const CAttributes<int>& attributes)
{
    constexpr std::size_t whole = SIZE_MAX;
    std::size_t room = 0;
    // Sums by the same rules that Pack applies, so nothing is dropped for lack of room: a truth
    // value and a three-byte text need 2 + 1 + 2 + 4 + 3 = 12 bytes.
    for (const auto& [id, value] : attributes.Values())
        if (const int code = PackedTypeCode(id); code != 0)
            room += 2 + PackedSize(code, value, whole);
    return Pack(attributes, room, whole);
}

std::vector<uint8_t> PackTargetRecord(const CTarget& target)
{
    const PackedAttributes attributes = PackTargetAttributes(target.attributes);
    std::vector<uint8_t> record(8 + attributes.bytes.size());
    PackedWriter writer(record);
    writer.WriteInt32(target.id);
    writer.WriteInt16(static_cast<uint16_t>(target.kind));
    writer.WriteInt16(static_cast<uint16_t>(attributes.count));
    std::memcpy(record.data() + 8, attributes.bytes.data(), attributes.bytes.size());
    return record;
}
} // namespace Vek::Target
