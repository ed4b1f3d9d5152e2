#include "driverfw/settings/MultiByteConversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : bytes)
    {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Hex(const std::u16string& units)
{
    std::string bytes;
    for (const char16_t u : units)
    {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return Hex(bytes);
}

std::string Unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::u16string Utf16FromHex(const std::string& hex)
{
    const std::string bytes = Unhex(hex);
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    return out;
}

TEST(MultiByteConversion, EdgeCases)
{
    EXPECT_EQ(MultiByteToUtf8(CString("abc")), "abc");
    EXPECT_EQ(Utf8ToMultiByte("abc"), CString("abc"));
    EXPECT_EQ(MultiByteToUtf8(CString("\xE9")), "\xC3\xA9");
    EXPECT_EQ(Utf8ToMultiByte("\xC3\xA9"), CString("\xE9"));
    EXPECT_EQ(Utf8ToMultiByte("\xCE\xB1"), CString("?")) << "alpha is not in Windows-1252";
    EXPECT_EQ(Utf8ToMultiByte("\xF0\x9F\x98\x80 \xC3\xA9"), CString("? \xE9")) << "one ? per character";
    EXPECT_THROW(Utf8ToMultiByte("\xC3\x28"), std::range_error);

    EXPECT_EQ(MultiByteToUtf8(CString()), "");
    EXPECT_EQ(Utf8ToMultiByte(""), CString());
    EXPECT_EQ(MultiByteToWide(CString(), CP_ACP), u"");
    EXPECT_EQ(WideToMultiByte(u"", CP_ACP), CString());

    EXPECT_EQ(Utf8ToMultiByte(std::string("ab\0cd", 5)), CString("ab")) << "ASCII text ends at its zero";
    EXPECT_EQ(MultiByteToWide(CString(std::string("\xE9\0x", 3)), CP_THREAD_ACP), u"\u00E9");
    EXPECT_EQ(WideToMultiByte(u"\u20AC", 0), CString("\x80"));
    EXPECT_EQ(WideToMultiByte(u"\u20AC", CP_LATIN1), CString("?"));
    EXPECT_EQ(MultiByteToWide(CString("\xE9"), CP_LATIN1), u"\u00E9");
    EXPECT_EQ(MultiByteToWide(CString("a\xC3(b"), CP_UTF8), u"a\uFFFD(b");
    EXPECT_EQ(WideToMultiByte(std::u16string(u"x") + char16_t(0xD800) + u"y", CP_UTF8),
              CString("x\xEF\xBF\xBDy"));
    EXPECT_EQ(MultiByteToWide(CString("abc"), 437), u"") << "unknown code page";
    EXPECT_EQ(WideToMultiByte(u"abc", 437), CString());
}

// Python's codecs are the reference: every byte of Windows-1252 and a corpus of text in many scripts.
TEST(MultiByteConversion, AgreesWithPythonCodecs)
{
    const std::string command = std::string("/usr/bin/python3 ") + VEK_SOURCE_DIR +
                                "/driverfw/tests/codepage_reference.py " + VEK_TEST_DATA_DIR +
                                "/codepage_corpus.txt";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);

    std::istringstream lines(output);
    std::string kind;
    int bytes = 0, texts = 0;
    while (lines >> kind)
    {
        if (kind == "byte")
        {
            std::string byteHex, utf16Hex, utf8Hex;
            lines >> byteHex >> utf16Hex >> utf8Hex;
            const CString text(Unhex(byteHex));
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
                EXPECT_EQ(Hex(MultiByteToWide(text, CP_ACP)), utf16Hex) << byteHex;
                EXPECT_EQ(Hex(MultiByteToUtf8(text)), utf8Hex) << byteHex;
                EXPECT_EQ(Utf8ToMultiByte(Unhex(utf8Hex)), text) << byteHex;
                EXPECT_EQ(WideToMultiByte(Utf16FromHex(utf16Hex), CP_WINDOWS_1252), text) << byteHex;
            }
            ++bytes;
        }
        else
        {
            std::string utf8Hex, ansiHex, utf16Hex;
            lines >> utf8Hex >> ansiHex >> utf16Hex;
            const std::string utf8 = Unhex(utf8Hex);
            const std::u16string utf16 = Utf16FromHex(utf16Hex);
            EXPECT_EQ(Hex(Utf8ToMultiByte(utf8).str()), ansiHex) << utf8;
            EXPECT_EQ(Hex(WideToMultiByte(utf16, CP_ACP).str()), ansiHex) << utf8;
            EXPECT_EQ(Hex(MultiByteToWide(CString(utf8), CP_UTF8)), utf16Hex) << utf8;
            EXPECT_EQ(Hex(WideToMultiByte(utf16, CP_UTF8).str()), utf8Hex) << utf8;
            ++texts;
        }
    }
    EXPECT_EQ(bytes, 255);
    EXPECT_GE(texts, 15);
}
} // namespace
