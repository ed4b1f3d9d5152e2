/*
 * Checks the conversions between UTF-8, UTF-16, UTF-32 and two single-byte code pages on
 * hand-written sequences, many of them malformed. The functions differ in strictness, so a rule
 * tested for one does not carry over to another: utf8_to_wide refuses an encoded surrogate that
 * utf8_to_utf32 lets through. They also differ in the exception they throw, and one test checks
 * that samples of these failures can be caught as a single type.
 */
#include "core/encoding/codepage_conversion.h"
#include "core/encoding/utf_conversion.h"
#include "core/encoding/wide_utf8.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Taking unsigned char lets values such as 0xC3 be listed without a narrowing error, and building
// from a range keeps zero bytes that a C string would end at.
std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(UtfConversion, Utf8ToWide)
{
    EXPECT_EQ(Vek::utf8_to_wide(Bytes({0x41, 0xC3, 0xA9})), u"A\u00e9");
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    EXPECT_EQ(Vek::utf8_to_wide(Bytes({0xF0, 0x9F, 0x98, 0x80})), (std::u16string{0xD83D, 0xDE00}));
    // A zero byte inside the text is left out of the result. FromUtf8 keeps it, as the facet test
    // below shows.
    EXPECT_EQ(Vek::utf8_to_wide(Bytes({0x41, 0x00, 0x42})), u"AB");
}

struct ErrorRow
{
    const char* label;
    std::string input;
    bool planeError;
};

TEST(UtfConversion, Utf8ToWideErrors)
{
    // The flag separates a complete sequence whose value is too large from a malformed one. F4 90
    // 80 80 encodes 0x110000, one past the last code point, and gives the plane error. The
    // five-byte form does so when complete, but without its last byte it is an encoding error. F0
    // 8F BF BF is malformed because its value, U+FFFF, fits in three bytes.
    const ErrorRow rows[] = {
        {"overlong two-byte zero", Bytes({0xC0, 0x80}), false},
        {"lone continuation byte", Bytes({0x80}), false},
        {"lead at the end", Bytes({0x41, 0xC3}), false},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80}), false},
        {"overlong four-byte form", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), false},
        {"overlong three-byte form", Bytes({0xE0, 0x81, 0x81}), false},
        {"beyond 10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), true},
        {"five-byte form", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), true},
        {"five-byte form cut short", Bytes({0xF8, 0x88, 0x80, 0x80}), false},
        {"six-byte form", Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), true},
        {"lead FE", Bytes({0xFE}), false},
    };
    for (const auto& row : rows)
    {
        // EXPECT_THROW needs the exception type at compile time, so the row's flag has to choose
        // between two statements.
        if (row.planeError)
            EXPECT_THROW(Vek::utf8_to_wide(row.input), Vek::unicode_plane_error) << row.label;
        else
            EXPECT_THROW(Vek::utf8_to_wide(row.input), Vek::utf_encoding_error) << row.label;
    }
}

TEST(UtfConversion, WideToUtf8)
{
    EXPECT_EQ(Vek::wide_to_utf8(std::u16string{0xD83D, 0xDE00}), Bytes({0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(Vek::wide_to_utf8(std::u16string(1, 0)), std::string(1, '\0'));
    // Covers a high surrogate at the end, one followed by an ordinary unit, and the first and last
    // low surrogate standing alone.
    for (const std::u16string& bad : {std::u16string{0xD83D}, std::u16string{0xD83D, 0x41},
                                      std::u16string{0xDC00}, std::u16string{0xDFFF}})
        EXPECT_THROW(Vek::wide_to_utf8(bad), Vek::utf_encoding_error);
}

TEST(UtfConversion, Utf32)
{
    EXPECT_THROW(Vek::utf32_to_utf16(std::u32string{0x110000}), Vek::unicode_plane_error);
    // A surrogate value counts as a plane error on the way to UTF-16, while utf32_to_utf8 below
    // encodes the same value as three bytes.
    EXPECT_THROW(Vek::utf32_to_utf16(std::u32string{0xD800}), Vek::unicode_plane_error);
    EXPECT_EQ(Vek::utf32_to_utf16(U"\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
    // Five-byte forms are decoded here without a range check: the 8 carried by the second byte,
    // shifted by 18 bits, is 0x200000.
    EXPECT_EQ(Vek::utf8_to_utf32(Bytes({0xF8, 0x88, 0x80, 0x80, 0x80})), std::u32string{0x200000});
    EXPECT_EQ(Vek::utf8_to_utf32(Bytes({0xED, 0xA0, 0x80})), std::u32string{0xD800});
    EXPECT_THROW(Vek::utf8_to_utf32(Bytes({0xE0, 0x81, 0x81})), Vek::utf_encoding_error);
    EXPECT_EQ(Vek::utf32_to_utf8(std::u32string{0xD800}), Bytes({0xED, 0xA0, 0x80}));
    EXPECT_THROW(Vek::utf32_to_utf8(std::u32string{0x110000}), Vek::unicode_plane_error);
}

TEST(UtfConversion, SingleByteCodePages)
{
    EXPECT_EQ(Vek::latin1_to_utf8(Bytes({0xE9})), Bytes({0xC3, 0xA9}));
    EXPECT_EQ(Vek::latin1_to_utf8(Bytes({0xA0})), Bytes({0xC2, 0xA0}));
    EXPECT_THROW(Vek::utf8_to_latin1(Bytes({0xC4, 0x80})), Vek::utf_encoding_error);
    // 0x80 is the euro sign in this code page, while 0x81 has no character assigned and passes
    // through as U+0081.
    EXPECT_EQ(Vek::cp1252_to_wide(Bytes({0x80, 0x81})), u"\u20AC\u0081");
    EXPECT_EQ(Vek::utf8_to_cp1252(Bytes({0xE2, 0x82, 0xAC})), Bytes({0x80}));
    // U+0100 is in neither code page: utf8_to_latin1 throws for it, while this function drops it
    // and returns an empty text.
    EXPECT_EQ(Vek::utf8_to_cp1252(Bytes({0xC4, 0x80})), "");
}

TEST(UtfConversion, EveryFailureIsOneCatchableKind)
{
    const struct
    {
        const char* label;
        std::function<void()> convert;
    } rows[] = {
        {"malformed UTF-8",
         [] {
             Vek::utf8_to_wide(Bytes({0xC0, 0x80}));
         }},
        {"beyond the Unicode range", [] { Vek::utf32_to_utf8(U"\x110000"); }},
        {"outside the 16-bit forms",
         [] {
             FromUtf8(Bytes({0xF0, 0x9F, 0x98, 0x80}));
         }},
    };
    for (const auto& row : rows)
        EXPECT_THROW(row.convert(), Vek::utf_conversion_error) << row.label;
}

TEST(UtfConversion, Ucs2ConversionsOfTheStandardFacet)
{
    EXPECT_EQ(ToUtf8(u"A\u00e9\uFFFF"), Bytes({0x41, 0xC3, 0xA9, 0xEF, 0xBF, 0xBF}));
    // U+FFFF above is the last value that fits one 16-bit unit. A surrogate pair is refused
    // instead of being combined.
    EXPECT_THROW(ToUtf8(u"\U0001F600"), std::range_error);
    // EF BB BF is kept as U+FEFF, not removed as a byte order mark.
    EXPECT_EQ(FromUtf8(Bytes({0x41, 0x00, 0xEF, 0xBB, 0xBF})), (std::u16string{0x41, 0, 0xFEFF}));
    EXPECT_THROW(FromUtf8(Bytes({0xF0, 0x9F, 0x98, 0x80})), std::range_error);
    // The message is checked as well as the type, which EXPECT_THROW cannot do; FAIL is reached if
    // nothing is thrown.
    try
    {
        FromUtf8(Bytes({0xC3}));
        FAIL() << "a cut-off form must not convert";
    }
    catch (const std::range_error& e)
    {
        EXPECT_STREQ(e.what(), "bad conversion");
    }
}

} // namespace
