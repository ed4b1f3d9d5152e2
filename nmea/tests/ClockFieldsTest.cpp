/*
 * Puts the same clocks and dates through each sentence class that carries them and expects the
 * same verdict from all. One table holds a small function per sentence, which builds a full body
 * around the tested field, decodes it and brings the answer into a common form; a second table
 * holds the inputs with their expected answers. An empty optional means that no time or date was
 * given. The last test covers ZDA alone, whose date is spread over three fields that can be absent
 * one by one.
 */
#include "nmea/NmeaAIS0x0A.h"
#include "nmea/NmeaBLM.h"
#include "nmea/NmeaCBN.h"
#include "nmea/NmeaGGA.h"
#include "nmea/NmeaGGK.h"
#include "nmea/NmeaGLL.h"
#include "nmea/NmeaGNS.h"
#include "nmea/NmeaGST.h"
#include "nmea/NmeaJavad.h"
#include "nmea/NmeaLLQ.h"
#include "nmea/NmeaNavicomPSAT.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaTID.h"
#include "nmea/NmeaTLL.h"
#include "nmea/NmeaTMQ.h"
#include "nmea/NmeaTTM.h"
#include "nmea/NmeaZDA.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace
{
// The clock a sentence class gives as h * 3600 + m * 60 + s, so that a leap second reads past 86400.
template <typename Sentence> std::optional<double> ClockOf(const std::string& body)
{
    Sentence sentence;
    int h = 0, m = 0;
    double s = 0.0;
    // A refused sentence and a sentence without a valid clock both give an empty result, so a
    // failing row does not tell which of the two happened.
    if (DecodeBody(sentence, body) != 1 || sentence.GetTime(h, m, s) != 1)
        return std::nullopt;
    return h * 3600.0 + m * 60.0 + s;
}

template <typename Sentence> std::optional<double> ClockOfMs(const std::string& body)
{
    Sentence sentence;
    int h = 0, m = 0, s = 0, ms = 0;
    if (DecodeBody(sentence, body) != 1)
        return std::nullopt;
    // Picks the getter while compiling: GetTimeMs where the class has it, otherwise a GetTime with
    // four outputs. The branch not taken is discarded for that class, so it may name a method the
    // class lacks.
    if constexpr (requires { sentence.GetTimeMs(h, m, s, ms); })
    {
        if (sentence.GetTimeMs(h, m, s, ms) != 1)
            return std::nullopt;
    }
    else if (sentence.GetTime(h, m, s, ms) != 1)
        return std::nullopt;
    return h * 3600.0 + m * 60.0 + s + ms / 1000.0;
}

// hhmmss as the sentences that write their clock with semicolons have it.
std::string Semicolons(const std::string& t)
{
    // 123519 becomes 12;35;19. The text must have at least four characters, as substr throws when
    // it starts past the end.
    return t.substr(0, 2) + ';' + t.substr(2, 2) + ';' + t.substr(4);
}

std::string TwoDigits(int value)
{
    char text[16];
    // The leading zero matters because the callers join the parts without a separator: month 2 and
    // day 29 must give 0229, not 229.
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}
} // namespace

// Every sentence that carries a clock gives no time for one that names no time of day, rather than the
// other time its fields would carry over into, and keeps the leap second at 23:59 on its own day.
TEST(NmeaClockFields, AClockThatNamesNoTimeOfDayGivesNoTime)
{
    using Decode = std::function<std::optional<double>(const std::string&)>;
    const struct
    {
        const char* sentence;
        // A std::function, so that lambdas of different types, each bound to its own sentence
        // class, fit in one array.
        Decode decode;
    } sentences[] = {
        {"GGA", [](auto t)
         { return ClockOf<CNmeaGGA>("$GPGGA," + t + ",4807.038,N,01131.000,E,1,08,0.9,5,M,4,M,,"); }},
        {"GLL", [](auto t) { return ClockOf<CNmeaGLL>("$ECGLL,5212.5,N,00412.5,W," + t + ",A,D"); }},
        {"GNS",
         [](auto t) { return ClockOf<CNmeaGNS>("$GPGNS," + t + ",3844.24,N,00908.43,W,AD,03,10.5,,,,"); }},
        {"GST", [](auto t) { return ClockOf<CNmeaGST>("$GPGST," + t + ",0.2,3.8,1.7,32.3,1.6,1.8,2.6"); }},
        {"RMC", [](auto t)
         { return ClockOf<CNmeaRMC>("$GPRMC," + t + ",A,3844.24,N,00908.43,W,0.1,339.1,230123,,"); }},
        {"ZDA", [](auto t) { return ClockOf<CNmeaZDA>("$GPZDA," + t + ",04,07,2002,-05,30"); }},
        {"GGK", [](auto t)
         { return ClockOf<CNmeaGGK>("$GPGGK," + t + ",121580,5212.5,S,00412.5,W,3,09,1.8,EHT4,M"); }},
        {"TLL", [](auto t) { return ClockOf<CNmeaTLL>("$RATLL,07,5212.5,N,00412.5,E,BUOY," + t + ",T,R"); }},
        {"TMQ",
         [](auto t) { return ClockOf<CNmeaTMQ>("$GPTMQ,17,5212.5,N,00412.5,E," + t + ",1.5,2.5,3.5"); }},
        {"TTM", [](auto t)
         { return ClockOf<CNmeaTTM>("$RATTM,07,2.35,45.5,T,12.1,270.0,T,0.42,-3.5,N,X,T,R," + t + ",A"); }},
        {"CBN",
         [](auto t) { return ClockOf<CNmeaCBN>("$GPCBN,x," + t + ",y,7,2.5,5130.0,N,00007.5,W,1,2,3,4"); }},
        {"PJATT", [](auto t) { return ClockOf<CNmeaJavadATT>("$PJATT,1,V," + t + ",10.5,-2.5,D"); }},
        {"PADATT",
         [](auto t) { return ClockOf<CNmeaADNavATT>("$PADATT,1," + Semicolons(t) + ",1,2,3,4.5,4.5"); }},
        {"PPU",
         [](auto t)
         {
             // The positions in this sentence use semicolons as well, but they are fixed and good,
             // so only the clock can change the outcome.
             return ClockOf<CNmeaJavadPPU>("$GPPPU,1234," + Semicolons(t) +
                                           ",52;30;36.0,S,004;15;00.0,W,1.5,2.5,R,07,05,");
         }},
        {"PSAT,HPR",
         [](auto t) { return ClockOf<CNmeaNavicomPitchRoll>("$PSAT,HPR," + t + ",271.5,-1.25,0.5,G"); }},
        {"BLM", [](auto t) { return ClockOfMs<CNmeaBLM>("$XXBLM," + t + ",1.5,-2.5,3,-4"); }},
        {"LLQ", [](auto t)
         { return ClockOfMs<CNmeaLLQ>("$GPLLQ," + t + ",121580,1000.0,M,200000.0,M,3,12,0.05,10.0,M"); }},
        {"TID",
         [](auto t) -> std::optional<double>
         {
             // Written out because this GetTime gives whole seconds as an int, which ClockOf
             // cannot pass.
             CNmeaTID tid;
             int h = 0, m = 0, s = 0;
             if (DecodeBody(tid, "$GPTID,001,31122023," + t + ",1.25,M,42,12.5,V,1013.2,hPA") != 1 ||
                 !tid.GetTime(h, m, s))
                 return std::nullopt;
             return h * 3600.0 + m * 60.0 + s;
         }},
        {"AIS 10",
         [](auto t) -> std::optional<double>
         {
             // The date is a fixed, valid one, since GetDateTime returns 0 when either half is bad
             // and would hide what the clock did.
             CNmeaAIS0x0A ais;
             int y = 0, mo = 0, d = 0, h = 0, m = 0, s = 0;
             if (DecodeBody(ais, "$AIAIS,A,20231231," + t) != 1 || !ais.GetDateTime(y, mo, d, h, m, s))
                 return std::nullopt;
             return h * 3600.0 + m * 60.0 + s;
         }},
    };
    const struct
    {
        const char* field;
        // Whole seconds, which a double holds exactly, so the loop can compare with EXPECT_EQ.
        std::optional<double> clock;
    } clocks[] = {
        {"123519", 12 * 3600 + 35 * 60 + 19.0},
        {"235960", 86400.0},
        {"000000", 0.0},
        {"240000", std::nullopt},
        {"256100", std::nullopt},
        {"126000", std::nullopt},
        {"123560", std::nullopt},
        {"120060", std::nullopt},
        {"235961", std::nullopt},
    };
    for (const auto& sentence : sentences)
        for (const auto& clock : clocks)
            EXPECT_EQ(sentence.decode(clock.field), clock.clock) << sentence.sentence << ' ' << clock.field;
}

// Every sentence that carries a date gives none for one that names no day of the calendar.
TEST(NmeaClockFields, ADateThatNamesNoDayGivesNoDate)
{
    using Date = std::array<int, 3>;
    using Decode = std::function<std::optional<Date>(const Date&)>;
    // A Date is year, month, day in that order, so d[2] is the day. These helpers let each
    // sentence below put the parts in its own order.
    const auto dd = [](const Date& d) { return TwoDigits(d[2]); };
    const auto mm = [](const Date& d) { return TwoDigits(d[1]); };
    // Two digits of the year, so 2024 is written as 24 and the full year has to be restored on the
    // way back.
    const auto yy = [](const Date& d) { return TwoDigits(d[0] % 100); };
    const auto yyyy = [](const Date& d) { return std::to_string(d[0]); };
    const struct
    {
        const char* sentence;
        Decode decode;
    } sentences[] = {
        {"RMC",
         [&](const Date& date) -> std::optional<Date>
         {
             CNmeaRMC rmc;
             // GetDate is called with day, month and year, so the array is passed from its end.
             // The year is compared without correction, which means this class gives 2024 for 24.
             Date out{};
             if (DecodeBody(rmc, "$GPRMC,120000,A,3844.24,N,00908.43,W,0.1,339.1," + dd(date) + mm(date) +
                                     yy(date) + ",,") != 1 ||
                 !rmc.GetDate(out[2], out[1], out[0]))
                 return std::nullopt;
             return out;
         }},
        {"GGK",
         [&](const Date& date) -> std::optional<Date>
         {
             // The field has the month before the day here, unlike RMC, while the outputs are
             // again day, month, year.
             CNmeaGGK ggk;
             Date out{};
             if (DecodeBody(ggk, "$GPGGK,120000," + mm(date) + dd(date) + yy(date) +
                                     ",5212.5,S,00412.5,W,3,09,1.8,EHT4,M") != 1 ||
                 !ggk.GetDate(out[2], out[1], out[0]))
                 return std::nullopt;
             return out;
         }},
        {"LLQ",
         [&](const Date& date) -> std::optional<Date>
         {
             CNmeaLLQ llq;
             Date out{};
             if (DecodeBody(llq, "$GPLLQ,120000," + mm(date) + dd(date) + yy(date) +
                                     ",1000.0,M,200000.0,M,3,12,0.05,10.0,M") != 1 ||
                 !llq.GetDate(out[0], out[1], out[2]))
                 return std::nullopt;
             // This class gives the year as its two digits, so the century is added before the
             // comparison. Its outputs also run year first.
             out[0] += 2000;
             return out;
         }},
        {"TID",
         [&](const Date& date) -> std::optional<Date>
         {
             // The year is written with four digits in this sentence and needs no correction.
             CNmeaTID tid;
             Date out{};
             if (DecodeBody(tid, "$GPTID,001," + dd(date) + mm(date) + yyyy(date) +
                                     ",123000,1.25,M,42,12.5,V,1013.2,hPA") != 1 ||
                 !tid.GetDate(out[0], out[1], out[2]))
                 return std::nullopt;
             return out;
         }},
        {"ZDA",
         [&](const Date& date) -> std::optional<Date>
         {
             // There is no common date getter used here: each part is asked for separately, and
             // one that is not valid makes the whole date empty.
             CNmeaZDA zda;
             Date out{};
             if (DecodeBody(zda, "$GPZDA,120000," + dd(date) + ',' + mm(date) + ',' + yyyy(date) +
                                     ",00,00") != 1 ||
                 !zda.GetYear(out[0]) || !zda.GetMonth(out[1]) || !zda.GetDay(out[2]))
                 return std::nullopt;
             return out;
         }},
        {"AIS 10",
         [&](const Date& date) -> std::optional<Date>
         {
             CNmeaAIS0x0A ais;
             Date out{};
             // The time is fixed at a good 120000, so a result of 0 can only come from the date.
             // The three values are not compared.
             int h = 0, m = 0, s = 0;
             if (DecodeBody(ais, "$AIAIS,A," + yyyy(date) + mm(date) + dd(date) + ",120000") != 1 ||
                 !ais.GetDateTime(out[0], out[1], out[2], h, m, s))
                 return std::nullopt;
             return out;
         }},
    };
    const struct
    {
        Date date;
        bool named;
    } dates[] = {
        {{2024, 2, 29}, true},  {{2023, 12, 31}, true}, {{2023, 2, 29}, false}, {{2023, 4, 31}, false},
        {{2023, 1, 32}, false}, {{2023, 1, 0}, false},  {{2023, 0, 10}, false}, {{2023, 13, 10}, false},
    };
    for (const auto& sentence : sentences)
        for (const auto& row : dates)
        {
            const std::optional<Date> expected = row.named ? std::optional<Date>(row.date) : std::nullopt;
            EXPECT_EQ(sentence.decode(row.date), expected)
                << sentence.sentence << ' ' << row.date[0] << '-' << row.date[1] << '-' << row.date[2];
        }
}

// ZDA writes day, month and year in fields of their own: those present must name a day together, and
// a missing one is no reason to refuse the others.
TEST(NmeaClockFields, ZdaDateFieldsAreCheckedTogether)
{
    // A part left out is given the benefit of the doubt: 29,02 passes because some years have that
    // day, and 31 with no month because some months do. Parts that cannot belong together are all
    // dropped, so ,13,2023 loses its good year and 29,02,2023 loses all three.
    const struct
    {
        const char* fields;
        bool day;
        bool month;
        bool year;
    } rows[] = {
        {"29,02,", true, true, false},     {"30,02,", false, false, false},
        {"31,,2023", true, false, true},   {"32,,2023", false, false, false},
        {",13,2023", false, false, false}, {"29,02,2023", false, false, false},
    };
    for (const auto& row : rows)
    {
        CNmeaZDA zda;
        // The decode must succeed in every row. A bad date takes away the date parts and does not
        // refuse the sentence.
        ASSERT_EQ(DecodeBody(zda, std::string("$GPZDA,120000,") + row.fields + ",00,00"), 1);
        // Only the getters' results are compared, so one variable can serve all three.
        int value = 0;
        EXPECT_EQ(zda.GetDay(value) == 1, row.day) << row.fields;
        EXPECT_EQ(zda.GetMonth(value) == 1, row.month) << row.fields;
        EXPECT_EQ(zda.GetYear(value) == 1, row.year) << row.fields;
    }
}
