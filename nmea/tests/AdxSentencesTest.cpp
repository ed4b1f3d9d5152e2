/*
 * Checks the PADX command word, its classifier and the message classes built on CNmeaADXMessage,
 * in both directions: what a sender encodes and what a receiver reads. A message object is given
 * its mode with SetMode before it encodes or decodes, and the mode decides which arguments are
 * written or expected. The central table test sends each row's message from one object to a fresh
 * one through Reply, and also compares the encoded sentence with a literal body. The remaining
 * tests cover refused input, reuse of an object and the masked text meant for logs.
 */
#include "nmea/NmeaADX.h"
#include "nmea/NmeaADXMessages.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Decodes what the sender encoded into a receiver set up with the same mode.
int Reply(const CString& encoded, CNmeaADXMessage& receiver)
{
    // EXPECT is used throughout because an ASSERT needs a function that returns void, and this one
    // returns the decode result. A sentence that parses badly is therefore reported and still
    // handed to Decode.
    CNmea0183 holder(1);
    EXPECT_EQ(holder.Parse(encoded), 1010) << encoded.GetString();
    EXPECT_TRUE(holder.IsFramed() && holder.IsChecksumValid()) << encoded.GetString();
    return receiver.Decode(holder);
}
} // namespace

TEST(NmeaADX, CommandWords)
{
    struct Row
    {
        const char* word;
        bool parsed;
        // For the refused word both numbers are -1, the value the loop presets, which shows that
        // ParseAdxCommand leaves its outputs alone when it returns false.
        int mode;
        int kind;
    };
    // The first letter gives the mode and the rest the kind, in either case of letters. An unknown
    // letter or an unknown rest becomes 0 and the word still counts as parsed, as XUID and GXYZ
    // show; a single letter does not.
    const Row rows[] = {
        {"gbstat", true, kAdxGet, kAdxBatteryStatus},
        {"SPWR", true, kAdxSet, kAdxPower},
        {"Rdat", true, kAdxReply, kAdxDataServer},
        {"XUID", true, 0, kAdxUnitId},
        {"GXYZ", true, kAdxGet, 0},
        {"X", false, -1, -1},
    };
    for (const Row& row : rows)
    {
        int mode = -1, kind = -1;
        EXPECT_EQ(ParseAdxCommand(row.word, mode, kind), row.parsed) << row.word;
        EXPECT_EQ(mode, row.mode) << row.word;
        EXPECT_EQ(kind, row.kind) << row.word;
    }
    EXPECT_EQ(FormatAdxCommand(kAdxReply, kAdxModemStatus), "RMST");
    // A mode of 0 puts no letter in front, and a kind without a word, such as 9 below, leaves the
    // letter standing alone.
    EXPECT_EQ(FormatAdxCommand(0, kAdxFirmware), "FWV");
    EXPECT_EQ(FormatAdxCommand(kAdxSet, 9), "S");
}

// The classifier tests the checksum, as every other sentence class does.
TEST(NmeaADX, ClassifiesAChecksummedSentence)
{
    CNmeaADX adx;
    // This good sentence comes first so that the object holds a kind, which the first refused body
    // then has to clear.
    EXPECT_EQ(DecodeBody(adx, "$PADX,MPU,RMST,0,1,20,3,4"), 1);
    EXPECT_EQ(adx.GetMode(), kAdxReply);
    EXPECT_EQ(adx.GetKind(), kAdxModemStatus);
    // The command is too short, then empty, then complete but with an empty target field in front
    // of it.
    for (const char* body : {"$PADX,MPU,R", "$PADX,MPU,", "$PADX,,GPWR"})
    {
        EXPECT_EQ(DecodeBody(adx, body), 0) << body;
        EXPECT_EQ(adx.GetKind(), 0) << body;
    }
    CNmea0183 damaged(1);
    // The checksum of this body is 08, so the sentence is refused although its target and command
    // are good.
    damaged.Parse("$PADX,DS,GPWR*00\r\n");
    EXPECT_EQ(adx.Decode(damaged), 0);
    EXPECT_EQ(adx.GetMode(), 0);
    EXPECT_EQ(adx.GetKind(), 0);
}

TEST(NmeaADXPower, EncodesEachMode)
{
    // No target is set here, and the sentences come out addressed to DS.
    CNmeaADXPower power;
    power.SetSwitches(true, true);
    power.SetMode(kAdxSet);
    EXPECT_EQ(power.Encode(), Framed("$PADX,DS,SPWR,1,1").c_str());
    // The switches are still held, but a get sends the bare command without them.
    power.SetMode(kAdxGet);
    EXPECT_EQ(power.Encode(), Framed("$PADX,DS,GPWR").c_str());
    // Encode gives an empty string for mode 0 and does not send a command word without its letter,
    // although FormatAdxCommand would build one.
    power.SetMode(0);
    EXPECT_EQ(power.Encode(), "");

    CNmeaADXPower half;
    half.SetMode(kAdxSet);
    // A target alone is not something to set, so Encode still has nothing to send.
    half.SetTarget(1);
    EXPECT_EQ(half.Encode(), "") << "no switches set";
    CNmeaADXFirmware firmware;
    firmware.SetMode(kAdxSet);
    EXPECT_EQ(firmware.Encode(), "") << "firmware has nothing to set";
    firmware.SetMode(kAdxGet);
    EXPECT_EQ(firmware.Encode(), Framed("$PADX,DS,GFWV").c_str());
}

TEST(NmeaADXUnitID, ReplyEnvelopeCarriesCodeAndText)
{
    CNmeaADXUnitID sender;
    sender.SetMode(kAdxReply);
    // With the envelope on, the reply code goes before the message's own arguments and the text
    // after them: O, 17, ok.
    sender.SetEnvelope(true);
    sender.SetReply('O', "ok");
    sender.SetUnitId(17);
    EXPECT_EQ(sender.Encode(), Framed("$PADX,DS,RUID,O,17,ok").c_str());

    CNmeaADXUnitID receiver;
    receiver.SetMode(kAdxReply);
    receiver.SetEnvelope(true);
    // Preset to a different code and an empty text, so that the O and the text tested below can
    // only come from the sentence.
    receiver.SetReply('E', "");
    // The target is matched without regard to case, and the small o is stored as a capital.
    ASSERT_EQ(DecodeBody(receiver, "$PADX,mpu,RUID,o,17,fine"), 1);
    EXPECT_EQ(receiver.GetTarget(), 1);
    EXPECT_EQ(receiver.GetReplyCode(), 'O');
    EXPECT_EQ(receiver.GetReplyText(), "fine");
    int id = 0;
    ASSERT_EQ(receiver.GetUnitId(id), 1);
    EXPECT_EQ(id, 17);

    // In turn: a target that is not known, an empty reply code, an envelope that ends after its
    // code, and a sentence with no command at all. The object has just decoded a good reply, so
    // HasError has to be set anew.
    for (const char* body : {"$PADX,XX,RUID,O,17,ok", "$PADX,DS,RUID,,17,ok", "$PADX,DS,RUID,O", "$PADX,DS"})
    {
        EXPECT_EQ(DecodeBody(receiver, body), 0) << body;
        EXPECT_TRUE(receiver.HasError()) << body;
    }
    CNmea0183 damaged(1);
    damaged.Parse("$PADX,DS,RUID,O,17,ok*00\r\n");
    EXPECT_EQ(receiver.Decode(damaged), 0);
    EXPECT_TRUE(receiver.HasError());
}

// What one side encodes the other decodes, for every kind that formats its arguments.
TEST(NmeaADXMessage, EveryKindDecodesWhatItEncodes)
{
    struct Row
    {
        const char* label;
        // Given to both sides by the loop. The make functions fill in their values before any mode
        // is set, so the setters must not depend on it.
        int mode;
        std::function<std::unique_ptr<CNmeaADXMessage>()> make;  // the sender, set up
        std::function<std::unique_ptr<CNmeaADXMessage>()> blank; // the receiver
        // Compared as well as the round trip, because a mistake made alike in encoding and
        // decoding would cancel out between the two.
        const char* body;                                        // what the sender encodes
        // Returns void, so the checks may use ASSERT. A failing ASSERT leaves only this function,
        // and the loop goes on to the next row.
        std::function<void(const CNmeaADXMessage&)> check;
    };
    const Row rows[] = {
        {"power", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXPower>();
             m->SetSwitches(false, true);
             return m;
         },
         [] { return std::make_unique<CNmeaADXPower>(); }, "$PADX,DS,SPWR,0,1",
         [](const CNmeaADXMessage& m)
         {
             // Both start as the opposite of what is expected, so an output the getter does not
             // write fails the test.
             bool a = true, b = false;
             auto& p = dynamic_cast<const CNmeaADXPower&>(m);
             // The sum is 2 only when both getters return 1.
             ASSERT_EQ(p.GetSwitch1(a) + p.GetSwitch2(b), 2);
             EXPECT_FALSE(a);
             EXPECT_TRUE(b);
         }},
        {"unit id", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXUnitID>();
             m->SetUnitId(4711);
             return m;
         },
         [] { return std::make_unique<CNmeaADXUnitID>(); }, "$PADX,DS,SUID,4711",
         [](const CNmeaADXMessage& m)
         {
             int id = 0;
             ASSERT_EQ(dynamic_cast<const CNmeaADXUnitID&>(m).GetUnitId(id), 1);
             EXPECT_EQ(id, 4711);
         }},
        {"APN get", kAdxGet,
         []
         {
             auto m = std::make_unique<CNmeaADXAPN>();
             m->SetIndex(2);
             return m;
         },
         [] { return std::make_unique<CNmeaADXAPN>(); }, "$PADX,DS,GAPN,2",
         [](const CNmeaADXMessage& m)
         {
             int index = 0;
             ASSERT_EQ(dynamic_cast<const CNmeaADXAPN&>(m).GetIndex(index), 1);
             EXPECT_EQ(index, 2);
             // A get carries the index and nothing else, so bit 0 stands alone.
             EXPECT_EQ(m.GetValidity(), 1u);
         }},
        {"APN set", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXAPN>();
             // Text 2 is left unset on purpose. Its place is kept as an empty field, or text 3
             // would be read as text 2.
             m->SetIndex(1);
             m->SetText(1, "internet");
             m->SetText(3, "s3cret");
             return m;
         },
         [] { return std::make_unique<CNmeaADXAPN>(); }, "$PADX,DS,SAPN,1,internet,,s3cret",
         [](const CNmeaADXMessage& m)
         {
             auto& apn = dynamic_cast<const CNmeaADXAPN&>(m);
             CString text;
             // The index has bit 0 and the texts bits 1 to 3. In a set an empty text counts as
             // given, so the mask is full.
             EXPECT_EQ(m.GetValidity(), 0xFu) << "empty texts 2 and 3 are taken";
             apn.GetText(1, text);
             EXPECT_EQ(text, "internet");
             apn.GetText(2, text);
             EXPECT_EQ(text, "");
             apn.GetText(3, text);
             EXPECT_EQ(text, "s3cret");
         }},
        {"link", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXLinQup>();
             m->SetLink("up", 3);
             return m;
         },
         [] { return std::make_unique<CNmeaADXLinQup>(); }, "$PADX,DS,SLNK,up,3",
         [](const CNmeaADXMessage& m)
         {
             auto& link = dynamic_cast<const CNmeaADXLinQup&>(m);
             CString text;
             int number = 0;
             ASSERT_EQ(link.GetLinkText(text) + link.GetNumber(number), 2);
             EXPECT_EQ(text, "up");
             EXPECT_EQ(number, 3);
         }},
        {"data server", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXDataServer>();
             m->SetText(1, "host.example");
             // The port is the second argument, between texts 1 and 2, although its validity bit
             // is bit 0.
             m->SetPort(8080);
             m->SetText(2, "user");
             m->SetText(3, "pw");
             m->SetText(4, "x");
             return m;
         },
         [] { return std::make_unique<CNmeaADXDataServer>(); }, "$PADX,DS,SDAT,host.example,8080,user,pw,x",
         [](const CNmeaADXMessage& m)
         {
             auto& server = dynamic_cast<const CNmeaADXDataServer&>(m);
             CString text;
             int port = 0;
             EXPECT_EQ(m.GetValidity(), 0x1Fu);
             server.GetPort(port);
             EXPECT_EQ(port, 8080);
             server.GetText(3, text);
             EXPECT_EQ(text, "pw");
         }},
        {"data server without port", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXDataServer>();
             // Only one text is given. The receiver marks all four texts, empty or not, as bits 1
             // to 4, while the empty port leaves bit 0 clear: 0x1E.
             m->SetText(2, "user");
             return m;
         },
         [] { return std::make_unique<CNmeaADXDataServer>(); }, "$PADX,DS,SDAT,,,user,,",
         [](const CNmeaADXMessage& m) { EXPECT_EQ(m.GetValidity(), 0x1Eu); }},
        {"modem status", kAdxGet,
         []
         {
             auto m = std::make_unique<CNmeaADXModemStatus>();
             // Index 0 is a real value, so the sender must know that it was set and may not take 0
             // for nothing.
             m->SetIndex(0);
             return m;
         },
         [] { return std::make_unique<CNmeaADXModemStatus>(); }, "$PADX,DS,GMST,0",
         [](const CNmeaADXMessage& m) { EXPECT_EQ(m.GetValidity(), 1u); }},
        {"battery status", kAdxSet,
         []
         {
             auto m = std::make_unique<CNmeaADXBatteryStatus>();
             // Six different values, 10 to 60, so that two swapped places would show in the
             // encoded body.
             for (int n = 1; n <= 6; ++n)
                 m->SetValue(n, n * 10);
             // The state goes out as a seventh argument, E for an error, and takes bit 6 of 0x7F.
             m->SetErrorState(true);
             return m;
         },
         [] { return std::make_unique<CNmeaADXBatteryStatus>(); }, "$PADX,DS,SBSTAT,10,20,30,40,50,60,E",
         [](const CNmeaADXMessage& m)
         {
             auto& battery = dynamic_cast<const CNmeaADXBatteryStatus&>(m);
             EXPECT_EQ(m.GetValidity(), 0x7Fu);
             int value = 0;
             bool error = false;
             battery.GetValue(6, value);
             EXPECT_EQ(value, 60);
             battery.GetErrorState(error);
             EXPECT_TRUE(error);
         }},
        {"firmware", kAdxGet, [] { return std::make_unique<CNmeaADXFirmware>(); },
         [] { return std::make_unique<CNmeaADXFirmware>(); }, "$PADX,DS,GFWV",
         [](const CNmeaADXMessage& m) { EXPECT_EQ(m.GetValidity(), 0u); }},
    };
    for (const Row& row : rows)
    {
        // Adds the label to each failure reported in this pass, including those from Reply and the
        // check function.
        SCOPED_TRACE(row.label);
        auto sender = row.make();
        sender->SetMode(row.mode);
        const CString encoded = sender->Encode();
        EXPECT_EQ(encoded, Framed(row.body).c_str());
        auto receiver = row.blank();
        // The receiver reads the arguments by its own mode, so it has to be set before Reply
        // decodes.
        receiver->SetMode(row.mode);
        // A refused sentence ends the whole test here, since the check function would otherwise
        // read an object that holds nothing.
        ASSERT_EQ(Reply(encoded, *receiver), 1);
        EXPECT_FALSE(receiver->HasError());
        row.check(*receiver);
    }
}

TEST(NmeaADXFirmware, ReadsThreeTextsOfAReply)
{
    CNmeaADXFirmware firmware;
    firmware.SetMode(kAdxReply);
    ASSERT_EQ(DecodeBody(firmware, "$PADX,MPU,RFWV,1.2,,b7"), 1);
    // In this reply an empty text is not valid, unlike the empty texts of an APN or data server
    // set: bits 0 and 2 are set and bit 1 is clear.
    EXPECT_EQ(firmware.GetValidity(), 0x5u);
    CString text;
    firmware.GetText(3, text);
    EXPECT_EQ(text, "b7");
    // The last comma adds an empty second argument, but the third is not there at all.
    EXPECT_EQ(DecodeBody(firmware, "$PADX,MPU,RFWV,1.2,"), 0) << "too few arguments";
}

TEST(NmeaADXBatteryStatus, ReadsARepliedErrorStateAndFormatsOnlyWhatItHolds)
{
    CNmeaADXBatteryStatus battery;
    battery.SetMode(kAdxSet);
    ASSERT_EQ(DecodeBody(battery, "$PADX,DS,SBSTAT,1,2,3,4,5,6,E"), 1);
    EXPECT_EQ(battery.GetValidity(), 0x7Fu);
    bool error = false;
    battery.GetErrorState(error);
    EXPECT_TRUE(error);
    // Encoding the object just decoded must give the same sentence back, so decoding has to fill
    // the members that the setters fill.
    EXPECT_EQ(battery.Encode(), Framed("$PADX,DS,SBSTAT,1,2,3,4,5,6,E").c_str());

    // The second to sixth values held from the sentence before must be dropped, or Encode would
    // repeat 2 to 6 in the empty places. The O reads as no error.
    ASSERT_EQ(DecodeBody(battery, "$PADX,DS,SBSTAT,1,,,,,,O"), 1);
    battery.GetErrorState(error);
    EXPECT_FALSE(error);
    EXPECT_EQ(battery.Encode(), Framed("$PADX,DS,SBSTAT,1,,,,,,O").c_str());
    // Seven empty arguments are enough to decode, so the result is 1, yet no value is held and
    // Encode has nothing to send.
    ASSERT_EQ(DecodeBody(battery, "$PADX,DS,SBSTAT,,,,,,,"), 1);
    EXPECT_EQ(battery.Encode(), "") << "nothing to set";
    // Six arguments are refused, as the seventh place for the state has to be present even when it
    // is empty.
    EXPECT_EQ(DecodeBody(battery, "$PADX,DS,SBSTAT,1,2,3,4,5,6"), 0);
    EXPECT_EQ(battery.Encode(), "") << "an object in error formats nothing";
}

TEST(NmeaADXModemStatus, SignalStrengthOfTheLevel)
{
    struct Row
    {
        const char* level;
        bool valid;
        int dbm;
    };
    // The strength is -113 + 2 * level, so 31 gives -113 + 62 = -51. For 99 and -1 the getter
    // succeeds with 0, and for an empty level it fails and leaves the 7 set by the loop.
    const Row rows[] = {
        {"0", true, -113}, {"31", true, -51}, {"99", true, 0}, {"-1", true, 0}, {"", false, 7}};
    for (const Row& row : rows)
    {
        CNmeaADXModemStatus modem;
        modem.SetMode(kAdxReply);
        ASSERT_EQ(DecodeBody(modem, std::string("$PADX,MPU,RMST,0,1,") + row.level + ",5,6"), 1) << row.level;
        // A number that none of the valid rows gives, which makes an untouched output visible.
        int dbm = 7;
        EXPECT_EQ(modem.GetSignalStrength(dbm), row.valid) << row.level;
        EXPECT_EQ(dbm, row.dbm) << row.level;
    }
    CNmeaADXModemStatus modem;
    modem.SetMode(kAdxGet);
    ASSERT_EQ(DecodeBody(modem, "$PADX,MPU,GMST,3,1,20,5,6"), 1);
    EXPECT_EQ(modem.GetValidity(), 1u) << "a get reads the index only";
    // The index is required in a get, so a bare command is refused.
    EXPECT_EQ(DecodeBody(modem, "$PADX,MPU,GMST"), 0);
}

// A reply read with a mode outside G, S and R reads the arguments it holds and no more.
TEST(NmeaADXMessage, AnotherModeReadsOnlyTheArgumentsThere)
{
    CNmeaADXDataServer server;
    // Mode 0 does not ask for a full set of arguments. The one given here is text 1, which has bit
    // 1, and the port's bit 0 stays clear.
    server.SetMode(0);
    ASSERT_EQ(DecodeBody(server, "$PADX,DS,XDAT,host"), 1);
    EXPECT_EQ(server.GetValidity(), 0x2u);
    CNmeaADXBatteryStatus battery;
    battery.SetMode(0);
    // No arguments at all still count as a good decode, only with nothing valid. The set mode
    // refuses the same class with six arguments.
    ASSERT_EQ(DecodeBody(battery, "$PADX,DS,XBSTAT"), 1);
    EXPECT_EQ(battery.GetValidity(), 0u);
}

// The APN and data-server texts can hold credentials: the text for logs masks them, only Encode has them.
TEST(NmeaADXMessage, CredentialTextsAreMaskedForLogs)
{
    CNmeaADXAPN apn;
    apn.SetMode(kAdxSet);
    ASSERT_EQ(DecodeBody(apn, "$PADX,DS,SAPN,1,apn.example,alice,s3cret"), 1);
    // GetText without arguments gives the text for logs, while the form with a number hands out
    // the text itself. The index stays readable and each of the three texts becomes three stars.
    const CString apnLog = apn.GetText();
    EXPECT_EQ(apnLog, "1,***,***,***");
    // Find gives the position of the match, or -1 when there is none.
    EXPECT_GE(apn.Encode().Find("s3cret"), 0);

    CNmeaADXDataServer server;
    server.SetMode(kAdxSet);
    ASSERT_EQ(DecodeBody(server, "$PADX,DS,SDAT,host,21,bob,pa55,,"), 1);
    // The port is shown, and the empty fourth text stays empty and gets no stars, so a log can
    // still tell that nothing was given.
    EXPECT_EQ(server.GetText(), "***,21,***,***,");
    EXPECT_GE(server.Encode().Find("pa55"), 0);
}
