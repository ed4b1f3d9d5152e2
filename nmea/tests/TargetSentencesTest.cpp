/*
 * Decodes radar target sentences, TTM and TLL, and checks their fields, with the weight on target
 * names. TTM hands its name out as a CString, while TLL copies it into a caller's buffer of
 * kNameSize characters. Both tests with tables reuse one decoder for their rows, so a name from an
 * earlier row must not reappear. Outputs are filled with a marker beforehand where the test has to
 * see what a getter wrote.
 */
#include "nmea/NmeaTLL.h"
#include "nmea/NmeaTTM.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(NmeaTTM, DecodesEveryField)
{
    CNmeaTTM ttm;
    // Fifteen fields give fifteen bits, 0x7FFF, the unit and reference letters having bits of
    // their own.
    ASSERT_EQ(DecodeBody(ttm, "$RATTM,07,2.35,45.5,T,12.1,270.0,T,0.42,-3.5,N,FERRY ONE,T,R,123015.50,A"), 1);
    EXPECT_EQ(ttm.GetValidity(), 0x7FFFu);
    int number = 0, h = 0, m = 0;
    double v = 0, s = 0;
    char c = 0;
    CString name;
    // The getter has to stand left of && so that the variable is filled before it is compared.
    // Exact comparison of the doubles works because values such as 45.5 and -3.5 have exact binary
    // forms.
    EXPECT_TRUE(ttm.GetTargetNumber(number) && number == 7);
    EXPECT_TRUE(ttm.GetBearing(v) && v == 45.5);
    EXPECT_TRUE(ttm.GetCourse(v) && v == 270.0);
    EXPECT_TRUE(ttm.GetTcpa(v) && v == -3.5);
    EXPECT_TRUE(ttm.GetUnits(c) && c == 'N');
    EXPECT_TRUE(ttm.GetTargetName(name) && name == "FERRY ONE");
    EXPECT_TRUE(ttm.GetReference(c) && c == 'R');
    EXPECT_TRUE(ttm.GetTime(h, m, s) && h == 12 && m == 30 && s == 15.5);
    EXPECT_TRUE(ttm.GetAcquisition(c) && c == 'A');
}

TEST(NmeaTTM, RefusesAnotherFormatterAndReadsNamesAndStatusTexts)
{
    CNmeaTTM ttm;
    // The checksum is right and the fields are well formed; the formatter TTX alone makes Decode
    // return 0.
    EXPECT_EQ(DecodeBody(ttm, "$RATTX,07,2.35,45.5,T,12.1,270.0,T,0.42,-3.5,N,X,T,R,123015,A"), 0);
    EXPECT_EQ(ttm.GetValidity(), 0u);

    struct Row
    {
        const char* label;
        const char* name;
        const char* status;
        bool named;
        const char* statusText;
    };
    // Spaces in a name are kept as sent, the leading, doubled and trailing ones too. A status
    // letter outside the known ones still yields a text, Unknown, with result 1.
    const Row rows[] = {
        {"empty name", "", "Q", false, "Querying"},
        {"name with spaces", " BIG  SHIP ", "X", true, "Unknown"},
        {"lost", "A", "L", true, "Lost"},
        {"tracking", "A", "T", true, "Tracking"},
    };
    for (const Row& row : rows)
    {
        const std::string body =
            std::string("$RATTM,01,1.0,2.0,T,3.0,4.0,T,5.0,6.0,N,") + row.name + "," + row.status + ",R,,M";
        ASSERT_EQ(DecodeBody(ttm, body), 1) << row.label;
        // An empty name field must return 0 and leave this text as it is.
        CString name("stale");
        EXPECT_EQ(ttm.GetTargetName(name), row.named ? 1 : 0) << row.label;
        EXPECT_EQ(name, row.named ? row.name : "stale") << row.label;
        CString text;
        ASSERT_EQ(ttm.GetStatusText(text), 1) << row.label;
        EXPECT_EQ(text, row.statusText) << row.label;
    }
}

TEST(NmeaTLL, NamesFitTheirBufferAndTheFieldsBehindThemAreRead)
{
    struct Row
    {
        const char* label;
        const char* nameField;
        const char* name;
        bool named;
    };
    // The empty name follows BUOY1 on purpose of the check: the decoder must report no name and
    // not the previous one.
    const Row rows[] = {
        {"short name", "BUOY1", "BUOY1", true},
        {"empty name", "", "", false},
        {"fifteen characters", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", true},
        // A longer name keeps its first 15 characters and the buffer its closing zero.
        {"longer than the buffer", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGH", "ABCDEFGHIJKLMNO", true},
    };
    CNmeaTLL tll;
    for (const Row& row : rows)
    {
        const std::string body =
            std::string("$RATLL,03,5130.50,N,00007.25,W,") + row.nameField + ",081500,T,R";
        ASSERT_EQ(DecodeBody(tll, body), 1) << row.label;
        char name[CNmeaTLL::kNameSize];
        // Filling the buffer with x exposes a missing closing zero. The last byte is tested for
        // BUOY1 too, so the getter has to write beyond the end of a short name.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(tll.GetTargetName(name), row.named ? 1 : 0) << row.label;
        if (row.named)
        {
            EXPECT_STREQ(name, row.name) << row.label;
            EXPECT_EQ(name[CNmeaTLL::kNameSize - 1], '\0') << row.label;
        }
        int h = 0, m = 0;
        double s = 0, lat = 0, lon = 0;
        char status = 0, reference = 0;
        // These fields come after the name, so they show that cutting a long name does not shift
        // or overwrite what follows it.
        EXPECT_TRUE(tll.GetTime(h, m, s) && h == 8 && m == 15 && s == 0.0) << row.label;
        EXPECT_TRUE(tll.GetStatus(status) && status == 'T') << row.label;
        EXPECT_TRUE(tll.GetReference(reference) && reference == 'R') << row.label;
        EXPECT_TRUE(tll.GetLatitude(lat) && tll.GetLongitude(lon)) << row.label;
        EXPECT_DOUBLE_EQ(lat, 51.0 + 30.5 / 60.0) << row.label;
        // West is negative: 00007.25 is 0 degrees and 7.25 minutes, or -0.1208 degrees.
        EXPECT_DOUBLE_EQ(lon, -(7.25 / 60.0)) << row.label;
    }
}
