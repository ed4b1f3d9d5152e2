/*
 * Checks the holder that cuts one sentence out of received text, identifies its talker and kind,
 * tests its checksum and finds its fields, together with the lookup tables behind the codes. Parse
 * does the reading and leaves text, codes and field positions in the holder, which the getters
 * then answer from. Holders are reused on purpose between sentences, since a new Parse must leave
 * nothing of the one before. The checking flag given at construction decides whether
 * IsChecksumValid compares anything, and it travels with Copy and survives Clear.
 */
#include "nmea/Nmea0183.h"
#include "nmea/NmeaTables.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// One text and what the holder must say of it; -1 in the last two numbers means that the sentence
// carries none.
struct Identified
{
    const char* label;
    std::string text;
    int talker;
    int sentence;
    int talkerNumber;
    int aisId;
};

// Walks the fields as a caller would, giving each field's end as the next position to search from.
// In "$GPHDT,1.5,T" the first field has its comma at 6 and its end at 10, so the text is 10 - 6 -
// 1 = 3 characters from index 7.
std::vector<std::string> FieldsOf(const CNmea0183& holder)
{
    std::vector<std::string> fields;
    int start = -1;
    int end = -1;
    // An empty field and no field both return 0, so start decides: it is the comma's index for an
    // empty field and -1 when the walk is over. Testing the length alone would stop at the first
    // empty field.
    for (int pos = 0; holder.GetFieldBounds(pos, start, end) > 0 || start >= 0; pos = end)
        fields.push_back(holder.GetText().str().substr(static_cast<size_t>(start) + 1,
                                                       static_cast<size_t>(end - start - 1)));
    return fields;
}
} // namespace

TEST(Nmea0183, IdentifiesTalkerAndSentence)
{
    // Text counts from the last '$', so of two sentences the second is identified. The SP number
    // may be 0, but "00" counts as none. The AIS id is hexadecimal: 1B is 27. For the PT talker
    // the formatter begins at index 6, which finds TMQ in "$PTxxxTMQ" and GGK in "$PTNL,GGK". The
    // byte C4 is the letter D with its top bit set and must not be taken for it.
    const Identified cases[] = {
        {"stray bytes dropped", "xx" + Framed("$GPHDT,123.4,T"), 15, 9, -1, -1},
        {"second of two kept", Framed("$GPGGA,1") + Framed("$HEHDT,1,T"), 17, 9, -1, -1},
        {"no comma after formatter", "$GPGGA\r\n", 15, 0, -1, -1},
        {"proprietary TPSR", Framed("$PTPSR,1,2"), 39, 1012, -1, -1},
        {"proprietary formatter not in table", Framed("$PTNX,GGK,1"), 39, 0, -1, -1},
        {"receiver GGK as sent, upper case", Framed("$PTNL,GGK,1"), 43, 1017, -1, -1},
        {"receiver GGK in lower case", Framed("$ptnl,ggk,1"), 43, 1017, -1, -1},
        {"GGK from a standard talker", Framed("$GPGGK,1"), 15, 1017, -1, -1},
        {"talker of two digits", Framed("$12XYZ,1"), 44, 0, 12, -1},
        {"SP with number", Framed("$SPXYZ,7,1"), 44, 0, 7, -1},
        {"SP with empty number", Framed("$SPXYZ,,1"), 44, 0, -1, -1},
        {"SP with number 0", Framed("$SPXYZ,0,1"), 44, 0, 0, -1},
        {"SP with number 00", Framed("$SPXYZ,00,1"), 44, 0, -1, -1},
        {"lower case", Framed("$gpgga,1"), 15, 6, -1, -1},
        {"mixed case", Framed("$gPhDt,1"), 15, 9, -1, -1},
        {"formatter at the end of the shortest text", "$GPHDT,\r\n", 15, 9, -1, -1},
        {"byte above 127 in the formatter", Framed("$GPH\xC4T,1"), 15, 0, -1, -1},
        {"ADQ1", Framed("$ADQ1,1,2,3,4,5"), 0, 1015, -1, -1},
        {"AIS message id in hex", Framed("$AIAIS,1B,2"), 0, 2, -1, 27},
        {"AIS with empty id", Framed("$AIAIS,,2"), 0, 2, -1, -1},
        {"GLONASS talker shares GN's code", Framed("$GLGNS,1"), 14, 26, -1, -1},
        {"unknown talker still gives the formatter", Framed("$QQVTG,1"), 0, 22, -1, -1},
        {"PT talker formatter from index 6", Framed("$PTxxxTMQ,1"), 43, 1001, -1, -1},
        {"target position", Framed("$RATLL,1"), 24, 18, -1, -1},
        {"tracked target", Framed("$RATTM,1"), 24, 19, -1, -1},
        {"QUAL of the GQ talker has no kind", Framed("$GQQUAL,4,0.9"), 41, 0, -1, -1},
        {"proprietary QUAL has no kind", Framed("$PQUAL,x,1.5"), 39, 0, -1, -1},
        {"proprietary RDID", Framed("$PRDID,1.5,2.5,3.5"), 39, 1007, -1, -1},
        {"transducer", Framed("$YXXDR,C,21.5,C,TEMP"), 34, 1014, -1, -1},
        {"receiver position PPU", Framed("$GPPPU,1"), 15, 1006, -1, -1},
        {"AUX of any talker", Framed("$IIAUX,MMSI,1"), 19, 1009, -1, -1},
        {"proprietary ADX command", Framed("$PADX,DS,GPWR"), 39, 1010, -1, -1},
        {"proprietary ADN message", Framed("$PADN,DUO,HB,1"), 39, 1011, -1, -1},
        {"proprietary SAT", Framed("$PSAT,HPR,1"), 39, 1013, -1, -1},
        {"proprietary NDR", Framed("$PNDR,NAME,YES"), 39, 1018, -1, -1},
        {"inertial PIXSE has no kind", Framed("$PIXSE,ATITUD,1,2"), 39, 0, -1, -1},
    };
    // One holder serves all rows, so a number or id left over from an earlier row would show up
    // where -1 is expected.
    CNmea0183 holder(1);
    for (const auto& c : cases)
    {
        EXPECT_EQ(holder.Parse(c.text.c_str()), c.sentence) << c.label;
        EXPECT_EQ(holder.GetTalkerKind(), c.talker) << c.label;
        EXPECT_EQ(holder.GetSentenceKind(), c.sentence) << c.label;
        EXPECT_EQ(holder.GetTalkerNumber(), c.talkerNumber) << c.label;
        EXPECT_EQ(holder.GetAisMessageId(), c.aisId) << c.label;
    }
}

TEST(Nmea0183, UnframedTextStaysWithoutKinds)
{
    CNmea0183 holder(1);
    // The text has no line end, so it is not framed and gets no codes, but it is kept as it came.
    EXPECT_EQ(holder.Parse("$GPHDT,123.4,T*00"), 0);
    EXPECT_FALSE(holder.IsFramed());
    EXPECT_EQ(holder.GetTalkerKind(), 0);
    EXPECT_EQ(holder.GetText(), "$GPHDT,123.4,T*00");
}

TEST(Nmea0183, ParseOverloadsAgreeAndKeepEveryByte)
{
    const std::string text = Framed("$GPHDT,1.0,T");
    CNmea0183 a(1), b(1), c(1);
    CByteArray bytes;
    for (char ch : text)
        bytes.Add(static_cast<BYTE>(ch));
    EXPECT_EQ(a.Parse(CString(text.c_str())), 9);
    EXPECT_EQ(b.Parse(text.data(), static_cast<int>(text.size())), 9);
    EXPECT_EQ(c.Parse(bytes), 9);
    EXPECT_EQ(b.GetText(), a.GetText());
    EXPECT_EQ(c.GetText(), a.GetText());

    const char withZero[] = "$GPHDT,1\0x";
    // Ten bytes: "$GPHDT,1" is eight, then the zero byte and the x. The length is passed because
    // reading up to a terminator would stop after eight.
    b.Parse(withZero, 10);
    EXPECT_EQ(b.GetText().GetLength(), 10);
}

TEST(Nmea0183, ParseStartsFromAClearedHolder)
{
    CNmea0183 holder(1);
    // Sets an AIS id of 27 and a sentence code, which the text after it must wipe out.
    holder.Parse(Framed("$AIAIS,1B,2").c_str());
    holder.Parse("garbage");
    EXPECT_EQ(holder.GetAisMessageId(), -1);
    EXPECT_EQ(holder.GetSentenceKind(), 0);
    EXPECT_EQ(holder.GetTalkerNumber(), -1);
}

TEST(Nmea0183, ChecksumTest)
{
    struct Case
    {
        const char* label;
        std::string text;
        int checking;
        bool valid;
    };
    // The sum runs from the last '$' or '!' to the last '*', so the '*' inside "$GP*DT" is
    // ordinary data. The digits are compared as a number: C equals 0C, while 0C0 is 192 and not
    // 12.
    const Case cases[] = {
        {"valid", Framed("$GPHDT,90.0,T"), 1, true},
        {"lower-case digits", "$GPHDT,90.0,T*0c\r\n", 1, true},
        {"wrong", "$GPHDT,90.0,T*0D\r\n", 1, false},
        {"missing '*'", "$GPHDT,90.0,T\r\n", 1, false},
        {"a '*' only before the kept '$'", "$GPHDT,1*00$GPHDT,90.0,T\r\n", 1, false},
        {"'*' without digits", "$GPHDT,90.0,T*\r\n", 1, false},
        {"missing but checking off", "$GPHDT,90.0,T\r\n", 0, true},
        {"wrong but checking off", "$GPHDT,90.0,T*0D\r\n", 0, true},
        {"'!' framing", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n", 1, true},
        {"'!' framing, wrong", "!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*27\r\n", 1, false},
        // The digits as "%X" reads them, whatever follows them and however they are written.
        {"digits with 0x", "$GPHDT,90.0,T*0x0C\r\n", 1, true},
        {"digits after a blank", "$GPHDT,90.0,T* 0C\r\n", 1, true},
        {"a third digit", "$GPHDT,90.0,T*0C0\r\n", 1, false},
        {"one digit", "$GPHDT,90.0,T*C\r\n", 1, true},
        {"digits at the very end", "$GPHDT,90.0,T*0C", 1, true},
        {"digits then other text", "$GPHDT,90.0,T*0Cxyz", 1, true},
        {"the last '*' counts", "$GP*DT,12*02\r\n", 1, true},
        {"the text from the last '$'", "$GPGGA,1,2*00$GPHDT,90.0,T*0C\r\n", 1, true},
        {"no '$' first", "GPHDT,90.0,T*0C\r\n", 1, false},
    };
    for (const auto& c : cases)
    {
        // Checking is fixed at construction, so each row needs a holder of its own.
        CNmea0183 holder(c.checking);
        holder.Parse(c.text.c_str());
        // The checksum does not depend on framing: rows without a line end pass as well.
        EXPECT_EQ(holder.IsChecksumValid(), c.valid) << c.label;
    }
}

TEST(Nmea0183, FieldBounds)
{
    CNmea0183 holder(1);
    int start = 0, end = 0;

    // The commas stand at 6 and 7 and the '*' at 9. The first field is empty, with start and end
    // one apart, and the second holds T.
    holder.Parse("$GPHDT,,T*00\r\n");
    EXPECT_EQ(holder.GetFieldBounds(0, start, end), 0);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 7);
    // The last field ends at '*'.
    EXPECT_EQ(holder.GetFieldBounds(end, start, end), 1);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);
    // Nothing after the last field, and nothing from outside the text.
    EXPECT_EQ(holder.GetFieldBounds(end, start, end), 0);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    // Positions before or behind the text answer 0 instead of reading there.
    EXPECT_EQ(holder.GetFieldBounds(-1, start, end), 0);
    EXPECT_EQ(holder.GetFieldBounds(100, start, end), 0);

    // Without '*' the last field ends at the LF, its CR included.
    holder.Parse("$GPHDT,12,T\r\n");
    // The search starts inside the field 12 and goes on to the next comma, at 9. The field runs to
    // the LF at 12, so its length of 2 is T and the CR.
    EXPECT_EQ(holder.GetFieldBounds(7, start, end), 2);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 12);

    // A comma as the last character opens no field.
    holder.Parse("$GPHDT,");
    EXPECT_EQ(holder.GetFieldBounds(0, start, end), 0);
    // A start of -1 tells this apart from an empty field, which also returns 0.
    EXPECT_EQ(start, -1);

    // A '*' before the last field does not end it: the field runs to the '*' behind it.
    holder.Parse("$GP*DT,12*00\r\n");
    EXPECT_EQ(holder.GetFieldBounds(0, start, end), 2);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 9);
}

// A holder reused for sentences of many and few fields, and a copy walked after its source moved on.
TEST(Nmea0183, FieldBoundsAcrossSentencesOfEveryLength)
{
    std::string many = "$GPXXX";
    std::vector<std::string> manyFields;
    // Five hundred fields of one to five digits, with every seventh empty, make a holder grow well
    // past an ordinary sentence.
    for (int i = 0; i < 500; ++i)
    {
        manyFields.push_back(i % 7 == 0 ? "" : std::to_string(i * 37));
        many += "," + manyFields.back();
    }
    // Where neither '*' nor LF closes the last field, the walk leaves it out: "$GPHDT,1,2" yields
    // 1 alone.
    const struct
    {
        const char* label;
        std::string text;
        std::vector<std::string> fields;
    } cases[] = {
        {"short", Framed("$GPHDT,1.5,T"), {"1.5", "T"}},
        {"five hundred fields", Framed(many), manyFields},
        {"short again", Framed("$GPHDT,,"), {"", ""}},
        {"commas only", Framed("$GPXXX,,,,,,,,,,,,,,,,,"), std::vector<std::string>(17)},
        {"no comma", Framed("$GPHDT"), {}},
        {"no '*' and no LF", "$GPHDT,1,2", {"1"}},
        {"long last field",
         Framed("$GPTXT,1,a last field that runs past two blocks of bytes"),
         {"1", "a last field that runs past two blocks of bytes"}},
        {"long last field without '*' or LF", "$GPTXT,1,a last field that runs past two blocks", {"1"}},
    };
    // Shared by the rows, so positions left from the five hundred fields would show in the short
    // sentence that follows.
    CNmea0183 holder(1);
    for (const auto& c : cases)
    {
        holder.Parse(c.text.c_str());
        EXPECT_EQ(FieldsOf(holder), c.fields) << c.label;
    }
    holder.Parse(Framed(many).c_str());
    CNmea0183 copy(1);
    copy.Copy(holder);
    // Parsing into the source again shows that the copy has text and field positions of its own.
    holder.Parse(Framed("$GPHDT,1.5,T").c_str());
    EXPECT_EQ(FieldsOf(copy), manyFields);
    EXPECT_TRUE(copy.IsChecksumValid());
}

// The bytes are scanned in blocks: a '$', ',' or '*' in any place of a block, or of the short rest behind
// the last block, reads the same. Junk in front holds '$', ',' and '*' that the sentence must not keep.
TEST(Nmea0183, SameReadingWhereverTheMarksFall)
{
    // Nine characters repeated as the prefix, so growing it by one at a time puts a different mark
    // next to the sentence.
    const std::string junk = "x,*$,a$*,";
    CNmea0183 holder(1);
    for (int fieldCount = 0; fieldCount <= 12; ++fieldCount)
    {
        std::string body = "$GPXXX";
        std::vector<std::string> fields;
        for (int f = 0; f < fieldCount; ++f)
        {
            // A '*' inside a field before the last: only the last '*' opens the checksum.
            const bool starred = f == 0 && fieldCount > 1;
            // The other fields are 0, 1 or 2 digits long by turns: field 1 is "1", field 2 is
            // "22", field 3 is empty. This shifts the commas against the blocks.
            fields.push_back(
                starred ? "*" : std::string(static_cast<size_t>(f % 3), static_cast<char>('0' + f % 10)));
            body += "," + fields.back();
        }
        const std::string sentence = Framed(body);
        std::string wrong = sentence;
        // The third byte from the end is the last checksum digit, before CR and LF. Turning 0 into
        // 1 and anything else into 0 changes it in every case.
        wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
        // Each step moves the whole sentence by one byte, so its marks pass through many places
        // within a block.
        for (int lead = 0; lead <= 40; ++lead)
        {
            std::string prefix;
            for (int j = 0; j < lead; ++j)
                prefix += junk[static_cast<size_t>(j) % junk.size()];
            const std::string label =
                "fields " + std::to_string(fieldCount) + ", lead " + std::to_string(lead);
            holder.Parse((prefix + sentence).c_str());
            EXPECT_EQ(holder.GetText().str(), sentence) << label;
            EXPECT_TRUE(holder.IsFramed()) << label;
            EXPECT_TRUE(holder.IsChecksumValid()) << label;
            EXPECT_EQ(FieldsOf(holder), fields) << label;
            holder.Parse((prefix + wrong).c_str());
            EXPECT_FALSE(holder.IsChecksumValid()) << label;
            // The fields are found whether or not the checksum holds; a caller who needs both must
            // ask for both.
            EXPECT_EQ(FieldsOf(holder), fields) << label;
        }
    }
}

TEST(Nmea0183, IsSentenceAndGetChar)
{
    CNmea0183 holder(1);
    holder.Parse(Framed("$GPHDT,1,T").c_str());
    EXPECT_TRUE(holder.IsSentence("HDT"));
    EXPECT_TRUE(holder.IsSentence("GPHDT"));
    // Unlike Parse, which finds the kind in either case, this comparison minds the case.
    EXPECT_FALSE(holder.IsSentence("hdt"));
    EXPECT_FALSE(holder.IsSentence("XXGPHDT"));
    EXPECT_EQ(holder.GetChar(0), '$');
    // Index -1 answers LF, here also the last byte of the text; an index past the end answers 0.
    EXPECT_EQ(holder.GetChar(-1), '\n');
    EXPECT_EQ(holder.GetChar(1000), 0);
    holder.Parse("$GPHDT");
    // The name must be closed by a comma, so a text that ends right after HDT does not match.
    EXPECT_FALSE(holder.IsSentence("HDT"));
    holder.Clear();
    EXPECT_EQ(holder.GetChar(0), 0);
}

TEST(Nmea0183, CopyTakesEverythingIncludingTheChecking)
{
    CNmea0183 source(0);
    source.Parse("$SPXYZ,7,1\r\n");
    // Built with checking on, while the source has it off. The text has no '*', so a valid
    // checksum below proves that the flag was copied.
    CNmea0183 copy(1);
    copy.Copy(source);
    EXPECT_EQ(copy.GetText(), source.GetText());
    EXPECT_EQ(copy.GetTalkerKind(), 44);
    EXPECT_EQ(copy.GetTalkerNumber(), 7);
    EXPECT_TRUE(copy.IsChecksumValid());
    copy.Clear();
    EXPECT_TRUE(copy.IsChecksumValid()) << "Clear keeps the checking flag";
}

TEST(Nmea0183, TablesHoldEveryKey)
{
    // These sizes equal the number of pairs in the next test, which looks each one up; together
    // they leave no room for a key missing from those lists.
    EXPECT_EQ(Vek::nmea::kTalkerTable.size(), 45u);
    EXPECT_EQ(Vek::nmea::kSentenceTable.size(), 43u);
    EXPECT_EQ(Vek::nmea::LookUp(Vek::nmea::kSentenceTable, "sxrad"), 1008);
    // A longer word does not match by its beginning.
    EXPECT_EQ(Vek::nmea::LookUp(Vek::nmea::kSentenceTable, "SXRADX"), 0);
}

TEST(Nmea0183, TablesFindEveryKeyInEitherCaseAndNothingElse)
{
    using Vek::nmea::LookUp;
    // GN, GL and GA share code 14, so a code cannot be turned back into one talker. 39, which
    // Parse gives for proprietary sentences, belongs to no key here.
    const std::pair<const char*, int> talkers[] = {
        {"AG", 1},  {"AP", 2},  {"CD", 3},  {"CR", 4},  {"CS", 5},  {"CT", 6},  {"CV", 7},  {"CX", 8},
        {"DE", 9},  {"DF", 10}, {"EC", 11}, {"EP", 12}, {"ER", 13}, {"GN", 14}, {"GL", 14}, {"GA", 14},
        {"GP", 15}, {"HC", 16}, {"HE", 17}, {"HN", 18}, {"II", 19}, {"IN", 20}, {"LA", 21}, {"LC", 22},
        {"OM", 23}, {"RA", 24}, {"SD", 25}, {"SN", 26}, {"SS", 27}, {"TI", 28}, {"TR", 29}, {"VD", 30},
        {"VM", 31}, {"VW", 32}, {"WI", 33}, {"YX", 34}, {"ZA", 35}, {"ZC", 36}, {"ZQ", 37}, {"ZV", 38},
        {"DG", 40}, {"GQ", 41}, {"VN", 42}, {"PT", 43}, {"SP", 44},
    };
    const std::pair<const char*, int> sentences[] = {
        {"AIS", 2},     {"DBT", 3},     {"DPT", 4},      {"DTM", 5},    {"GGA", 6},     {"GLL", 7},
        {"GST", 8},     {"HDT", 9},     {"HDG", 10},     {"HDM", 11},   {"MWD", 12},    {"MWV", 13},
        {"OSD", 14},    {"RMC", 15},    {"ROT", 16},     {"SNU", 17},   {"TLL", 18},    {"TTM", 19},
        {"VBW", 20},    {"VHW", 21},    {"VTG", 22},     {"ZDA", 23},   {"SVI", 24},    {"DBS", 25},
        {"GNS", 26},    {"TMQ", 1001},  {"TID", 1002},   {"DAS", 1003}, {"LRKA", 1004}, {"LRKR", 1005},
        {"PPU", 1006},  {"RDID", 1007}, {"SXRAD", 1008}, {"AUX", 1009}, {"ADX", 1010},  {"ADN", 1011},
        {"TPSR", 1012}, {"SAT", 1013},  {"XDR", 1014},   {"YCM", 1016}, {"GGK", 1017},  {"NDR", 1018},
        {"RRT", 1019},
    };
    // Shifts each character by the distance from 'A' to 'a'. That is right for the keys here
    // because they are upper-case letters throughout; a digit would be turned into another
    // character.
    const auto lower = [](std::string key)
    {
        for (char& c : key)
            c = static_cast<char>(c - 'A' + 'a');
        return key;
    };
    for (const auto& [key, code] : talkers)
    {
        EXPECT_EQ(LookUp(Vek::nmea::kTalkerTable, key), code) << key;
        EXPECT_EQ(LookUp(Vek::nmea::kTalkerTable, lower(key)), code) << key;
        // A talker key must not be found among the sentences, nor a sentence key among the talkers
        // below.
        EXPECT_EQ(LookUp(Vek::nmea::kSentenceTable, key), 0) << key;
    }
    for (const auto& [key, code] : sentences)
    {
        EXPECT_EQ(LookUp(Vek::nmea::kSentenceTable, key), code) << key;
        EXPECT_EQ(LookUp(Vek::nmea::kSentenceTable, lower(key)), code) << key;
        EXPECT_EQ(LookUp(Vek::nmea::kTalkerTable, key), 0) << key;
    }
    // A key's prefix, a key with more behind it, a zero byte and the empty key are none of the keys.
    const std::string_view others[] = {"",
                                       "G",
                                       "GG",
                                       "GGAA",
                                       "LRK",
                                       "TPSRX",
                                       std::string_view("GGA\0", 4),
                                       std::string_view("GP\0", 3),
                                       "G P",
                                       "\xC7GA"};
    // The two views with a zero byte carry an explicit length, or they would shrink to "GGA" and
    // "GP" and be found. The byte C7 is G with its top bit set.
    for (const std::string_view key : others)
    {
        EXPECT_EQ(LookUp(Vek::nmea::kSentenceTable, key), 0) << key;
        EXPECT_EQ(LookUp(Vek::nmea::kTalkerTable, key), 0) << key;
    }
}

TEST(Nmea0183, RuntimeClass)
{
    CNmea0183 holder(1);
    EXPECT_STREQ(holder.GetRuntimeClass()->m_lpszClassName, "CNmea0183");
    // The class can be identified at run time, but its runtime class makes no objects and answers
    // null.
    EXPECT_EQ(RUNTIME_CLASS(CNmea0183)->CreateObject(), nullptr);
}
