/*
 * Feeds PHOCT sentences to the decoder as text and checks the sentence fields, the navigation and
 * motion channels filled from them, the framing of a byte stream, the checksum and the handling of
 * time. Text goes in through AppendData, and each successful Decode takes one sentence out of the
 * buffer and overwrites the decoder's fields. A bad checksum does not stop a decode;
 * ValidateChecksum is asked afterwards about the latest sentence. The sentence carries a clock but
 * no date, so the tests set the reception time to fix the day.
 */
#include "decoders/IxseaNmea.h"
#include "decoders/tests/SensorEncoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
using namespace Vek::decoders::test;

// Each test gets a new decoder from gtest, but inside one test the buffer and the fields persist
// from push to push. Tests that loop over cases either reset the decoder or depend on that
// carry-over.
class Phoct : public ::testing::Test
{
protected:
    // Decodes once, so of two sentences in one text the second stays in the buffer. With
    // useMessageTime set, a sentence whose time can't be used makes the push fail; without it, the
    // same sentence decodes.
    bool Push(const std::string& text, bool useMessageTime = false)
    {
        decoder.AppendData(reinterpret_cast<const unsigned char*>(text.data()),
                           static_cast<int>(text.size()));
        return decoder.Decode(&received, useMessageTime);
    }

    CIXSeaNmea decoder;
    SYSTEMTIME received = Time(2024, 3, 2, 12, 0, 0, 0);
};

TEST_F(Phoct, DecodesTheEncodedValues)
{
    const std::string sentence = EncodePhoct({});
    ASSERT_LT(sentence.size(), 128u);
    ASSERT_TRUE(Push(sentence));
    EXPECT_TRUE(decoder.ValidateChecksum(false));
    EXPECT_EQ(decoder.m_strSentence, sentence);
    EXPECT_EQ(decoder.m_nVersion, 1);
    EXPECT_EQ(decoder.m_wHour, 12);
    EXPECT_EQ(decoder.m_wMinute, 34);
    EXPECT_EQ(decoder.m_wSecond, 56);
    EXPECT_EQ(decoder.m_wMilliseconds, 789);
    EXPECT_TRUE(decoder.m_bTimeValid);

    struct Slot
    {
        int index;
        const char* name;
        double value;
        double sd;
    };
    // The sd column holds marks for the status letters rather than measured spreads: StatusStdDev
    // turns status 3, the letter I, into -2.0. Slots 9 to 11 repeat the heading of slot 0. The
    // last two rows lie outside the twelve slots and expect an empty name, 0.0 and -1.0, yet still
    // count as updated.
    const Slot slots[] = {
        {0, "Heading", 123.456, 1.0},
        {1, "HeaveRaw", 0.123, -2.0},
        {2, "HeaveLever", 0.2, -2.0},
        {3, "SurgeLever", -0.3, -2.0},
        {4, "SwayLever", 0.4, -2.0},
        {5, "HeaveSpeed", 0.05, -2.0},
        {6, "SurgeSpeed", -0.06, -2.0},
        {7, "SwaySpeed", 0.07, -2.0},
        {8, "HeadingROT", 1.5, 1.0},
        {9, "Heading1", 123.456, 1.0},
        {10, "Heading2", 123.456, 1.0},
        {11, "Heading3", 123.456, 1.0},
        {12, "", 0.0, -1.0},
        {-1, "", 0.0, -1.0},
    };
    EXPECT_EQ(decoder.GetNavObsCount(), 12);
    for (const Slot& s : slots)
    {
        EXPECT_EQ(decoder.GetNavObsName(s.index).str(), s.name) << s.index;
        EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(s.index), s.value) << s.index;
        EXPECT_EQ(decoder.GetNavObsStdDev(s.index), s.sd) << s.index;
        EXPECT_TRUE(decoder.IsNavObsUpdated(s.index));
    }

    EXPECT_EQ(decoder.GetVruObsCount(), 8);
    const char* const names[] = {"Raw", "Lever", "Raw1", "Lever1", "Raw2", "Lever2", "Raw3", "Lever3", ""};
    // Runs one past the eight channels. Even indexes give the raw heave 0.123 and odd ones the
    // lever heave 0.2; index 8 has no name and no heave but still returns the roll and pitch.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(decoder.GetVruObsName(i).str(), names[i]);
        EXPECT_EQ(decoder.GetRoll(i), -1.25);
        EXPECT_EQ(decoder.GetPitch(i), 2.5);
        EXPECT_EQ(decoder.GetHeave(i), i > 7 ? 0.0 : i % 2 == 0 ? 0.123 : 0.2) << i;
    }
    EXPECT_EQ(decoder.GetRollStdDev(0), 1.0);
    EXPECT_EQ(decoder.GetPitchStdDev(0), -1.0);
    EXPECT_EQ(decoder.GetHeaveStdDev(0), -2.0);
    EXPECT_TRUE(decoder.IsVruObsUpdated(0));

    // A reset clears what the channels read, not only the sentence's fields.
    decoder.Reset();
    EXPECT_EQ(decoder.GetNavObsValue(0), 0.0);
    EXPECT_EQ(decoder.GetNavObsStdDev(1), 0.0);
    EXPECT_FALSE(decoder.IsVruObsUpdated(0));
    NavObsValues values;
    // Slot 8 held 1.5 before the reset, so this getter too must read the cleared values.
    decoder.GetNavObsValues(8, values);
    EXPECT_EQ(values.value, 0.0);
}

TEST_F(Phoct, StreamsFrameEverySentence)
{
    PhoctSentence second;
    second.heading = "200.5";
    const std::string a = EncodePhoct({});
    const std::string b = EncodePhoct(second);

    struct Case
    {
        const char* name;
        std::vector<std::string> datagrams;
        // Of each datagram, the heading of every sentence its decodes give, in order.
        std::vector<std::vector<double>> headings;
    };
    // In the split case the first 50 characters give nothing, the second datagram completes the
    // first sentence and starts the next with 10 characters, and the third completes that one. An
    // empty inner list is a datagram that completes no sentence. The last two cases show that CR
    // and LF are both needed to end a sentence.
    const Case cases[] = {
        {"short sentences one after the other", {a, b}, {{123.456}, {200.5}}},
        {"two in one datagram", {a + b}, {{123.456, 200.5}}},
        {"split", {a.substr(0, 50), a.substr(50) + b.substr(0, 10), b.substr(10)}, {{}, {123.456}, {200.5}}},
        {"leading garbage", {"xx\r\n" + b}, {{200.5}}},
        {"broken sentence before a whole one", {a.substr(0, 50) + b}, {{200.5}}},
        {"no line end", {a.substr(0, a.size() - 2)}, {{}}},
        {"CR missing", {a.substr(0, a.size() - 2) + "\n"}, {{}}},
    };
    for (const Case& c : cases)
    {
        // Some cases leave an unfinished sentence in the buffer, which would otherwise run into
        // the next case.
        decoder.Reset();
        for (size_t i = 0; i < c.datagrams.size(); ++i)
        {
            // Push is not used here because its single Decode would take the first sentence before
            // the loop could record its heading.
            decoder.AppendData(reinterpret_cast<const unsigned char*>(c.datagrams[i].data()),
                               static_cast<int>(c.datagrams[i].size()));
            std::vector<double> headings;
            // One sentence per decode, as the driver calls it until nothing is left.
            while (decoder.Decode(&received, false))
                headings.push_back(decoder.m_dHeading);
            EXPECT_EQ(headings, c.headings[i]) << c.name << " " << i;
        }
    }
}

TEST_F(Phoct, MalformedSentencesAreDropped)
{
    // Changes one field before encoding, so the rest of the sentence is built around the new
    // value.
    auto with = [](auto change)
    {
        PhoctSentence s;
        change(s);
        return EncodePhoct(s);
    };
    // These two are altered after encoding, so their checksum belongs to the unaltered text. That
    // is not why they are dropped: a sentence with a wrong checksum still decodes.
    std::string lower = EncodePhoct({});
    lower.replace(1, 5, "phoct");
    std::string extraComma = EncodePhoct({});
    extraComma.insert(extraComma.find('*'), ",");
    struct Case
    {
        const char* name;
        std::string sentence;
        bool decoded;
    };
    const Case cases[] = {
        {"lower-case header", lower, false},
        {"comma before the asterisk", extraComma, false},
        {"version 2", with([](PhoctSentence& s) { s.version = "2"; }), false},
        {"version 1", with([](PhoctSentence& s) { s.version = "1"; }), true},
        {"not a number", with([](PhoctSentence& s) { s.heading = "abc"; }), true},
    };
    for (const Case& c : cases)
    {
        decoder.Reset();
        EXPECT_EQ(Push(c.sentence), c.decoded) << c.name;
        // Holds for refused sentences too: one left in the buffer would be met again by the next
        // decode.
        EXPECT_TRUE(decoder.m_buffer.IsEmpty()) << c.name;
    }
    // Reads the result of the last row, so "not a number" must stay at the end of the table.
    EXPECT_EQ(decoder.m_dHeading, 0.0);
}

TEST_F(Phoct, TimeOfTheSentence)
{
    PhoctSentence shortTime;
    // Two decimals instead of the usual three: the values are accepted, but the time is not.
    shortTime.time = "123456.78";
    EXPECT_TRUE(Push(EncodePhoct(shortTime), false));
    EXPECT_FALSE(decoder.m_bTimeValid);
    EXPECT_FALSE(Push(EncodePhoct(shortTime), true));
    PhoctSentence notValid;
    notValid.timeValidity = "F";
    EXPECT_FALSE(Push(EncodePhoct(notValid), true));

    // Just before midnight, received just after it: the day before.
    PhoctSentence late;
    // On March 2 this clock would lie almost 24 hours after the arrival; on March 1 it lies 20
    // milliseconds before it.
    late.time = "235959.990";
    received = Time(2024, 3, 2, 0, 0, 0, 10);
    ASSERT_TRUE(Push(EncodePhoct(late), true));
    const SYSTEMTIME got = decoder.GetNavObsTime(0);
    EXPECT_EQ(got.wDay, 1);
    EXPECT_EQ(got.wHour, 23);
    EXPECT_EQ(got.wMilliseconds, 990);
    // The default sentence says 12:34:56, over two and a half hours after this arrival, and still
    // keeps the day. A clock ahead of the arrival is thus not enough to move it to the day before.
    received = Time(2024, 3, 2, 10, 0, 0, 0);
    ASSERT_TRUE(Push(EncodePhoct({}), true));
    EXPECT_EQ(decoder.GetVruObsTime(0).wDay, 2);
    EXPECT_EQ(decoder.GetVruObsTime(0).wHour, 12);
}

// A clock past its fields' range names no time: stamped, it was put on another day (hour 24 on the next,
// minute 60 in the next hour). The leap second at the end of a UTC day stays on its own day, in its last
// millisecond, apart from the next day's first second.
TEST_F(Phoct, ClockFieldsThatNameNoTimeAreRefused)
{
    received = Time(2024, 3, 2, 12, 0, 0, 0);
    // Second 60 is refused at 12:00 and second 61 even at 23:59. The last three hold a sign or a
    // space where a digit belongs, which a lenient number reader would let through.
    for (const char* time :
         {"240000.000", "126000.000", "120060.000", "235961.000", "12-000.000", "1200 0.000", "120000.-12"})
    {
        SCOPED_TRACE(time);
        PhoctSentence sentence;
        sentence.time = time;
        EXPECT_FALSE(Push(EncodePhoct(sentence), true));
        EXPECT_TRUE(Push(EncodePhoct(sentence), false)) << "the values without the time";
        EXPECT_FALSE(decoder.m_bTimeValid);
    }

    PhoctSentence leap;
    leap.time = "235960.500";
    // The arrival is already in the new year, so the leap second must go back to December 31.
    // SYSTEMTIME has no second 60, hence 23:59:59.999.
    received = Time(2017, 1, 1, 0, 0, 0, 700);
    ASSERT_TRUE(Push(EncodePhoct(leap), true));
    const SYSTEMTIME inLeap = decoder.GetNavObsTime(0);
    EXPECT_EQ(std::make_tuple(inLeap.wYear, inLeap.wMonth, inLeap.wDay, inLeap.wHour, inLeap.wMinute,
                              inLeap.wSecond, inLeap.wMilliseconds),
              std::make_tuple(2016, 12, 31, 23, 59, 59, 999));
    PhoctSentence after;
    after.time = "000000.500";
    // Half a second after midnight, received 1.2 seconds later: it stays on January 1 and so sorts
    // after the leap second.
    received = Time(2017, 1, 1, 0, 0, 1, 700);
    ASSERT_TRUE(Push(EncodePhoct(after), true));
    const SYSTEMTIME next = decoder.GetNavObsTime(0);
    EXPECT_EQ(std::make_tuple(next.wYear, next.wMonth, next.wDay, next.wHour, next.wMinute, next.wSecond,
                              next.wMilliseconds),
              std::make_tuple(2017, 1, 1, 0, 0, 0, 500));
}

TEST_F(Phoct, Checksums)
{
    std::string sentence = EncodePhoct({});
    const size_t star = sentence.find('*');
    ASSERT_TRUE(Push(sentence));
    EXPECT_TRUE(decoder.ValidateChecksum(false));

    std::string lower = sentence;
    // Lowers just the two digits after the asterisk; the text that the checksum covers is
    // unchanged.
    for (size_t i = star + 1; i < star + 3; ++i)
        lower[i] = static_cast<char>(std::tolower(lower[i]));
    ASSERT_TRUE(Push(lower));
    EXPECT_TRUE(decoder.ValidateChecksum(false));

    std::string wrong = sentence;
    // Picks a digit that is sure to differ from the one there, whatever the checksum is.
    wrong[star + 2] = wrong[star + 2] == '0' ? '1' : '0';
    ASSERT_TRUE(Push(wrong));
    EXPECT_FALSE(decoder.ValidateChecksum(false));
    // With true, a checksum that is wrong or absent is let through.
    EXPECT_TRUE(decoder.ValidateChecksum(true));

    // No digits: the checksum of the sentence before does not count.
    ASSERT_TRUE(Push(sentence));
    std::string missing = sentence.substr(0, star + 1) + "\r\n";
    ASSERT_TRUE(Push(missing));
    EXPECT_FALSE(decoder.ValidateChecksum(false));
    EXPECT_TRUE(decoder.ValidateChecksum(true));

    // Bytes above 0x7F count as negative chars: an odd number of them makes a checksum no field matches.
    struct HighBytes
    {
        const char* heading;
        bool matches;
    };
    // As an int, the char 0xB0 is 0xFFFFFFB0. XORed with 0xFFFFFFB1 it leaves 0x01, so the upper
    // bits of a pair cancel; those of a single byte or of three remain, and a field of two digits
    // can't equal that.
    const HighBytes highBytes[] = {{"\xB0", false}, {"1\xB0\xB1", true}, {"\xB0\xB1\xB2", false}};
    for (const HighBytes& h : highBytes)
    {
        PhoctSentence s;
        s.heading = h.heading;
        ASSERT_TRUE(Push(EncodePhoct(s))) << h.heading;
        EXPECT_EQ(decoder.ValidateChecksum(false), h.matches) << h.heading;
    }
}

// The fields read as atoi, atof and sscanf's %X read them, in their common forms and their rare ones; a
// heading that atof would make a 0 or an infinity of is no heading.
TEST_F(Phoct, NumbersInEveryForm)
{
    struct Heading
    {
        const char* text;
        double value;
        bool updated;
    };
    // The decoder is not reset between rows, so a refused heading must also overwrite the value
    // before it: "abc" follows "12abc" and has to give 0.0, not 12.0.
    const Heading headings[] = {
        {"123.456", 123.456, true},
        {"-0.5", -0.5, true},
        {" 12.5", 12.5, true},
        {"+12.5", 12.5, true},
        {"7.", 7.0, true},
        {".25", 0.25, true},
        {"12abc", 12.0, true},
        {"abc", 0.0, false},
        {"", 0.0, false},
        {"+-1", 0.0, false},
        {"1e999", 0.0, false},
        {"-1e999", 0.0, false},
        {"nan", 0.0, false},
        // The sentence writes plain decimals: an exponent or a hexadecimal number is a damaged field.
        {"12.5e1", 0.0, false},
        {"1e300", 0.0, false},
        {"-4.5E-3", 0.0, false},
        {"0x10", 0.0, false},
        {"0x1p1000", 0.0, false},
    };
    for (const Heading& h : headings)
    {
        PhoctSentence sentence;
        sentence.heading = h.text;
        ASSERT_TRUE(Push(EncodePhoct(sentence))) << h.text;
        EXPECT_EQ(decoder.GetNavObsValue(0), h.value) << h.text;
        EXPECT_EQ(decoder.IsNavObsUpdated(0), h.updated) << h.text;
        // The search starts at the given slot itself. With a good heading it returns 0; otherwise
        // it moves on to slot 1, whose heave has its own field.
        EXPECT_EQ(decoder.NextUpdatedNavObs(0), h.updated ? 0 : 1) << h.text;
    }

    struct Version
    {
        const char* text;
        bool accepted;
    };
    // The leading integer decides: "1.9" reads as 1 and passes, while "0x1" reads as 0 up to the x
    // and is refused like the empty text.
    const Version versions[] = {
        {"1", true}, {" 1", true}, {"+1", true}, {"1.9", true}, {"2", false}, {"", false}, {"0x1", false},
    };
    for (const Version& v : versions)
    {
        PhoctSentence sentence;
        sentence.version = v.text;
        EXPECT_EQ(Push(EncodePhoct(sentence)), v.accepted) << v.text;
    }

    std::string prefixed = EncodePhoct({});
    // Goes in after the asterisk, outside the text that the checksum covers; reading as
    // hexadecimal allows the prefix.
    prefixed.insert(prefixed.find('*') + 1, "0x");
    ASSERT_TRUE(Push(prefixed));
    EXPECT_TRUE(decoder.ValidateChecksum(false));
}

TEST_F(Phoct, GarbageDoesNotAccumulate)
{
    // Without a dollar sign no sentence can have begun, so nothing is kept. After a dollar sign
    // the text might still become a sentence, and the buffer is held below the maximum length
    // instead.
    EXPECT_FALSE(Push(std::string(5000, 'x')));
    EXPECT_EQ(decoder.m_buffer.GetSize(), 0);
    EXPECT_FALSE(Push("$" + std::string(300, 'x')));
    EXPECT_LT(decoder.m_buffer.GetSize(), CIXSeaNmea::kMaxSentenceLength);
}

TEST(PhoctStatus, LettersAndStandardDeviations)
{
    EXPECT_EQ(CIXSeaNmea::ParseStatus("T"), 1);
    EXPECT_EQ(CIXSeaNmea::ParseStatus("E"), 2);
    EXPECT_EQ(CIXSeaNmea::ParseStatus("I"), 3);
    // The letters are case-sensitive: a small t gives 0, the same as an empty field.
    EXPECT_EQ(CIXSeaNmea::ParseStatus("t"), 0);
    EXPECT_EQ(CIXSeaNmea::ParseStatus(""), 0);
    EXPECT_EQ(CIXSeaNmea::StatusStdDev(0), 0.0);
    EXPECT_EQ(CIXSeaNmea::StatusStdDev(3), -2.0);
}
} // namespace
