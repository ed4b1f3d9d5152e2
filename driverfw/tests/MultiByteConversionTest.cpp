/*
 * Tests the conversions between UTF-8, UTF-16 and single-byte text in a code page. The first test
 * pins down edge cases such as characters without a counterpart, malformed input, embedded zeros
 * and unknown code pages. The second runs a Python script and compares the conversions with the
 * reference values it prints, one byte or one text per line.
 */
#include "driverfw/settings/MultiByteConversion.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
using Vek::TestSupport::hex;
using Vek::TestSupport::unhex;
using Vek::TestSupport::unhex_utf16;

TEST(MultiByteConversion, EdgeCases)
{
    EXPECT_EQ(MultiByteToUtf8(CString("abc")), "abc");
    EXPECT_EQ(Utf8ToMultiByte("abc"), CString("abc"));
    EXPECT_EQ(MultiByteToUtf8(CString("\xE9")), "\xC3\xA9");
    EXPECT_EQ(Utf8ToMultiByte("\xC3\xA9"), CString("\xE9"));
    EXPECT_EQ(Utf8ToMultiByte("\xCE\xB1"), CString("?")) << "alpha is not in Windows-1252";
    // The emoji takes four bytes in UTF-8 and two units in UTF-16, but must give a single question
    // mark.
    EXPECT_EQ(Utf8ToMultiByte("\xF0\x9F\x98\x80 \xC3\xA9"), CString("? \xE9")) << "one ? per character";
    // 0xC3 needs a continuation byte and 0x28 is none. This function throws, whereas
    // MultiByteToWide with CP_UTF8 puts U+FFFD in its place and keeps the bracket.
    EXPECT_THROW(Utf8ToMultiByte("\xC3\x28"), std::range_error);

    EXPECT_EQ(MultiByteToUtf8(CString()), "");
    EXPECT_EQ(Utf8ToMultiByte(""), CString());
    EXPECT_EQ(MultiByteToWide(CString(), CP_ACP), u"");
    EXPECT_EQ(WideToMultiByte(u"", CP_ACP), CString());

    // The explicit length 5 is needed to get the zero into the string; a plain literal would
    // already end there.
    EXPECT_EQ(Utf8ToMultiByte(std::string("ab\0cd", 5)), CString("ab")) << "ASCII text ends at its zero";
    EXPECT_EQ(MultiByteToWide(CString(std::string("\xE9\0x", 3)), CP_THREAD_ACP), u"\u00E9");
    // Code page 0 is CP_ACP, here Windows-1252, which has the euro sign at 0x80; Latin-1 has none
    // and yields a question mark.
    EXPECT_EQ(WideToMultiByte(u"\u20AC", 0), CString("\x80"));
    EXPECT_EQ(WideToMultiByte(u"\u20AC", CP_LATIN1), CString("?"));
    EXPECT_EQ(MultiByteToWide(CString("\xE9"), CP_LATIN1), u"\u00E9");
    EXPECT_EQ(MultiByteToWide(CString("a\xC3(b"), CP_UTF8), u"a\uFFFD(b");
    // A lone surrogate cannot be written as an escape in a literal, so it is added as a char16_t.
    // It comes out as U+FFFD, EF BF BD in UTF-8.
    EXPECT_EQ(WideToMultiByte(std::u16string(u"x") + char16_t(0xD800) + u"y", CP_UTF8),
              CString("x\xEF\xBF\xBDy"));
    // A code page the converter does not know gives an empty result in both directions and no
    // exception.
    EXPECT_EQ(MultiByteToWide(CString("abc"), 437), u"") << "unknown code page";
    EXPECT_EQ(WideToMultiByte(u"abc", 437), CString());
}

// Python's codecs are the reference: every byte of Windows-1252 and a corpus of text in many scripts.
TEST(MultiByteConversion, AgreesWithPythonCodecs)
{
    const std::string output = Vek::TestSupport::run_python(
        VEK_SOURCE_DIR "/driverfw/tests/codepage_reference.py", {VEK_TEST_DATA_DIR "/codepage_corpus.txt"});

    std::istringstream lines(output);
    std::string kind;
    int bytes = 0, texts = 0;
    while (lines >> kind)
    {
        if (kind == "byte")
        {
            std::string byteHex, utf16Hex, utf8Hex;
            lines >> byteHex >> utf16Hex >> utf8Hex;
            const CString text(unhex(byteHex));
            if (utf16Hex == "-")
            {
                // Python leaves these five undefined; Windows gives the C1 control of the same value.
                EXPECT_EQ(MultiByteToWide(text, CP_ACP),
                          std::u16string(1, static_cast<unsigned char>(text[0])))
                    << byteHex;
                EXPECT_EQ(WideToMultiByte(MultiByteToWide(text, CP_ACP), CP_ACP), text) << byteHex;
            }
            else
            {
                EXPECT_EQ(hex(MultiByteToWide(text, CP_ACP)), utf16Hex) << byteHex;
                EXPECT_EQ(hex(MultiByteToUtf8(text)), utf8Hex) << byteHex;
                EXPECT_EQ(Utf8ToMultiByte(unhex(utf8Hex)), text) << byteHex;
                EXPECT_EQ(WideToMultiByte(unhex_utf16(utf16Hex), CP_WINDOWS_1252), text) << byteHex;
            }
            ++bytes;
        }
        else
        {
            std::string utf8Hex, ansiHex, utf16Hex;
            lines >> utf8Hex >> ansiHex >> utf16Hex;
            const std::string utf8 = unhex(utf8Hex);
            const std::u16string utf16 = unhex_utf16(utf16Hex);
            // The single-byte form may have lost characters to question marks, so it is compared
            // in one direction; UTF-8 and UTF-16 are checked both ways.
            EXPECT_EQ(hex(Utf8ToMultiByte(utf8).str()), ansiHex) << utf8;
            EXPECT_EQ(hex(WideToMultiByte(utf16, CP_ACP).str()), ansiHex) << utf8;
            EXPECT_EQ(hex(MultiByteToWide(CString(utf8), CP_UTF8)), utf16Hex) << utf8;
            EXPECT_EQ(hex(WideToMultiByte(utf16, CP_UTF8).str()), utf8Hex) << utf8;
            ++texts;
        }
    }
    // The counts keep an empty or shortened script output from passing unnoticed. 255 fits the 256
    // byte values without zero, at which a text ends.
    EXPECT_EQ(bytes, 255);
    EXPECT_GE(texts, 15);
}
} // namespace
