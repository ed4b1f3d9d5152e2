// Replays the reference cases that unicode_reference.py derives from Python's codecs.
#include "core/encoding/codepage_conversion.h"
#include "core/encoding/utf_conversion.h"
#include "core/encoding/wide_utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace
{

enum Outcome : uint8_t
{
    Text = 0,
    EncodingError = 1,
    PlaneError = 2,
    RangeError = 3
};

template <typename Unit> std::basic_string<Unit> Units(const std::string& bytes)
{
    std::basic_string<Unit> units(bytes.size() / sizeof(Unit), Unit());
    std::memcpy(units.data(), bytes.data(), units.size() * sizeof(Unit));
    return units;
}

template <typename Unit> std::string Bytes(const std::basic_string<Unit>& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(Unit));
}

using Conversion = std::function<std::string(const std::string&)>;

const std::map<std::string, Conversion>& Conversions()
{
    static const std::map<std::string, Conversion> conversions = {
        {"utf8_to_wide", [](const std::string& in) { return Bytes(Vek::utf8_to_wide(in)); }},
        {"utf8_to_utf32", [](const std::string& in) { return Bytes(Vek::utf8_to_utf32(in)); }},
        {"utf8_to_latin1", [](const std::string& in) { return Vek::utf8_to_latin1(in); }},
        {"utf8_to_cp1252", [](const std::string& in) { return Vek::utf8_to_cp1252(in); }},
        {"FromUtf8", [](const std::string& in) { return Bytes(FromUtf8(in)); }},
        {"wide_to_utf8", [](const std::string& in) { return Vek::wide_to_utf8(Units<char16_t>(in)); }},
        {"utf16_to_utf32",
         [](const std::string& in) { return Bytes(Vek::utf16_to_utf32(Units<char16_t>(in))); }},
        {"ToUtf8", [](const std::string& in) { return ToUtf8(Units<char16_t>(in)); }},
        {"utf32_to_utf8", [](const std::string& in) { return Vek::utf32_to_utf8(Units<char32_t>(in)); }},
        {"utf32_to_utf16",
         [](const std::string& in) { return Bytes(Vek::utf32_to_utf16(Units<char32_t>(in))); }},
        {"latin1_to_utf8", [](const std::string& in) { return Vek::latin1_to_utf8(in); }},
        {"cp1252_to_wide", [](const std::string& in) { return Bytes(Vek::cp1252_to_wide(in)); }},
        {"cp1252_to_utf8", [](const std::string& in) { return Vek::cp1252_to_utf8(in); }},
    };
    return conversions;
}

std::pair<Outcome, std::string> Convert(const Conversion& conversion, const std::string& input)
{
    try
    {
        return {Text, conversion(input)};
    }
    catch (const Vek::utf_encoding_error&)
    {
        return {EncodingError, {}};
    }
    catch (const Vek::unicode_plane_error&)
    {
        return {PlaneError, {}};
    }
    catch (const std::range_error&)
    {
        return {RangeError, {}};
    }
}

std::string Hex(const std::string& bytes)
{
    std::string hex;
    for (size_t k = 0; k < std::min<size_t>(bytes.size(), 24); ++k)
    {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(bytes[k]));
        hex += digits;
    }
    return bytes.size() > 24 ? hex + "... (" + std::to_string(bytes.size()) + " bytes)" : hex;
}

class ReferenceStream
{
public:
    ReferenceStream()
        : m_pipe(popen("/usr/bin/python3 " VEK_SOURCE_DIR "/core/tests/unicode_reference.py", "r"), &pclose)
    {
    }
    bool Read(void* data, size_t size)
    {
        return size == 0 || std::fread(data, 1, size, m_pipe.get()) == size;
    }
    bool ReadByte(uint8_t& value) { return Read(&value, 1); }
    bool ReadString(std::string& text, size_t size)
    {
        text.resize(size);
        return Read(text.data(), size);
    }
    bool ReadSized(std::string& text)
    {
        uint32_t size;
        return Read(&size, sizeof size) && ReadString(text, size);
    }
    bool Opened() const { return m_pipe != nullptr; }

private:
    std::unique_ptr<FILE, int (*)(FILE*)> m_pipe;
};

TEST(UnicodeReference, EveryConversionAgreesWithPythonCodecs)
{
    ReferenceStream stream;
    ASSERT_TRUE(stream.Opened());
    std::string magic;
    uint8_t nameCount = 0;
    ASSERT_TRUE(stream.ReadString(magic, 4) && magic == "VEKU" && stream.ReadByte(nameCount))
        << "the reference script did not run";
    std::vector<std::string> names(nameCount);
    for (auto& name : names)
    {
        uint8_t length;
        ASSERT_TRUE(stream.ReadByte(length) && stream.ReadString(name, length));
        ASSERT_TRUE(Conversions().count(name)) << name;
    }

    std::map<std::string, size_t> cases, failures;
    uint8_t index, expected;
    std::string input, output;
    while (stream.ReadByte(index))
    {
        ASSERT_TRUE(index < names.size() && stream.ReadByte(expected) && stream.ReadSized(input) &&
                    stream.ReadSized(output));
        const std::string& name = names[index];
        ++cases[name];
        const auto [outcome, result] = Convert(Conversions().at(name), input);
        if (outcome == expected && result == output)
            continue;
        if (++failures[name] <= 5)
            ADD_FAILURE() << name << " of " << Hex(input) << ": expected outcome " << int(expected) << " "
                          << Hex(output) << ", got " << int(outcome) << " " << Hex(result);
    }
    EXPECT_EQ(cases.size(), names.size()) << "every conversion has cases";
    for (const auto& [name, count] : failures)
        ADD_FAILURE() << name << ": " << count << " of " << cases[name] << " cases differ";
}

} // namespace
