// Replays the reference cases that unicode_reference.py derives from Python's codecs.
#include "core/encoding/codepage_conversion.h"
#include "core/encoding/utf_conversion.h"
#include "core/encoding/wide_utf8.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace
{

// These numbers are compared with the outcome byte of each case in the reference stream, so they
// must stay in step with the values the script writes.
enum Outcome : uint8_t
{
    Text = 0,
    EncodingError = 1,
    PlaneError = 2,
    RangeError = 3
};

// Copies raw bytes into code units in the byte order of the machine. An incomplete unit at the end
// is dropped: 5 bytes give two char16_t units. Copying with memcpy avoids reading the bytes
// through a pointer of another type and alignment.
template <typename Unit> std::basic_string<Unit> Units(const std::string& bytes)
{
    std::basic_string<Unit> units(bytes.size() / sizeof(Unit), Unit());
    std::memcpy(units.data(), bytes.data(), units.size() * sizeof(Unit));
    return units;
}

// The inverse of Units: wide results become bytes again, so they can be compared directly with the
// output stored in the stream.
template <typename Unit> std::string RawBytes(const std::basic_string<Unit>& units)
{
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(Unit));
}

using Conversion = std::function<std::string(const std::string&)>;

// Maps the names used in the stream to wrappers that all take and return bytes, so one loop can
// replay conversions of different unit types. A conversion added to the script needs an entry here
// under the same name, or the test stops at the name check.
const std::map<std::string, Conversion>& Conversions()
{
    static const std::map<std::string, Conversion> conversions = {
        {"utf8_to_wide", [](const std::string& in) { return RawBytes(Vek::utf8_to_wide(in)); }},
        {"utf8_to_utf32", [](const std::string& in) { return RawBytes(Vek::utf8_to_utf32(in)); }},
        {"utf8_to_latin1", [](const std::string& in) { return Vek::utf8_to_latin1(in); }},
        {"utf8_to_cp1252", [](const std::string& in) { return Vek::utf8_to_cp1252(in); }},
        {"FromUtf8", [](const std::string& in) { return RawBytes(FromUtf8(in)); }},
        {"wide_to_utf8", [](const std::string& in) { return Vek::wide_to_utf8(Units<char16_t>(in)); }},
        {"utf16_to_utf32",
         [](const std::string& in) { return RawBytes(Vek::utf16_to_utf32(Units<char16_t>(in))); }},
        {"ToUtf8", [](const std::string& in) { return ToUtf8(Units<char16_t>(in)); }},
        {"utf32_to_utf8", [](const std::string& in) { return Vek::utf32_to_utf8(Units<char32_t>(in)); }},
        {"utf32_to_utf16",
         [](const std::string& in) { return RawBytes(Vek::utf32_to_utf16(Units<char32_t>(in))); }},
        {"latin1_to_utf8", [](const std::string& in) { return Vek::latin1_to_utf8(in); }},
        {"cp1252_to_wide", [](const std::string& in) { return RawBytes(Vek::cp1252_to_wide(in)); }},
        {"cp1252_to_utf8", [](const std::string& in) { return Vek::cp1252_to_utf8(in); }},
    };
    return conversions;
}

// Turns the exceptions into values that can be compared with the stream. Handlers are tried in
// order, so the two specific types come before std::range_error; other exceptions pass through and
// fail the test. A failed conversion returns an empty result, so the reference output for it has
// to be empty too.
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

// The first bytes of a case, enough to find it in the script's output.
std::string Shown(const std::string& bytes)
{
    if (bytes.size() <= 24)
        return Vek::TestSupport::hex(bytes);
    return Vek::TestSupport::hex(bytes.substr(0, 24)) + "... (" + std::to_string(bytes.size()) + " bytes)";
}

// Runs the script once, keeps its whole output in memory and hands it out from front to back. The
// read methods return false when too few bytes are left, which lets callers chain them with &&.
class ReferenceStream
{
public:
    ReferenceStream()
        : m_bytes(Vek::TestSupport::run_python(VEK_SOURCE_DIR "/core/tests/unicode_reference.py"))
    {
    }
    bool Read(void* data, size_t size)
    {
        // The offset never passes the size, so this subtraction cannot wrap, whereas adding size
        // to the offset could. A refused read leaves the offset where it was.
        if (m_bytes.size() - m_offset < size)
            return false;
        std::memcpy(data, m_bytes.data() + m_offset, size);
        m_offset += size;
        return true;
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
        // The length is four bytes in the machine's byte order. The && matters: size has no value
        // until the first read succeeds.
        return Read(&size, sizeof size) && ReadString(text, size);
    }

private:
    std::string m_bytes;
    size_t m_offset = 0;
};

TEST(UnicodeReference, EveryConversionAgreesWithPythonCodecs)
{
    ReferenceStream stream;
    std::string magic;
    uint8_t nameCount = 0;
    // A script that fails and prints nothing is caught here, before an empty stream could pass as
    // a run without differences.
    ASSERT_TRUE(stream.ReadString(magic, 4) && magic == "VEKU" && stream.ReadByte(nameCount))
        << "the reference script did not run";
    std::vector<std::string> names(nameCount);
    for (auto& name : names)
    {
        uint8_t length;
        ASSERT_TRUE(stream.ReadByte(length) && stream.ReadString(name, length));
        // Checking each name up front means that the lookup with at() in the loop below cannot
        // throw.
        ASSERT_TRUE(Conversions().count(name)) << name;
    }

    std::map<std::string, size_t> cases, failures;
    uint8_t index, expected;
    std::string input, output;
    // A record is the index of the name, the expected outcome, the sized input and the sized
    // output. The loop ends when no index byte is left; a record cut off later fails the assertion
    // instead. The index is checked first because it then selects from names.
    while (stream.ReadByte(index))
    {
        ASSERT_TRUE(index < names.size() && stream.ReadByte(expected) && stream.ReadSized(input) &&
                    stream.ReadSized(output));
        const std::string& name = names[index];
        ++cases[name];
        const auto [outcome, result] = Convert(Conversions().at(name), input);
        if (outcome == expected && result == output)
            continue;
        // Each conversion reports its first five differences in detail but counts them all: with 7
        // failures there are five detailed messages and one closing line giving 7 and the number
        // of cases.
        if (++failures[name] <= 5)
            ADD_FAILURE() << name << " of " << Shown(input) << ": expected outcome " << int(expected) << " "
                          << Shown(output) << ", got " << int(outcome) << " " << Shown(result);
    }
    // A name enters cases when its first record is read, so equal sizes mean that no listed
    // conversion was left without a case.
    EXPECT_EQ(cases.size(), names.size()) << "every conversion has cases";
    for (const auto& [name, count] : failures)
        ADD_FAILURE() << name << ": " << count << " of " << cases[name] << " cases differ";
}

} // namespace
