// Fuzz target of the NMEA sentence holder and every sentence decoder, with the encoders fed what was decoded.
#include "fuzz/FuzzEntry.h"
#include "nmea/FixQuality.h"
#include "nmea/Nmea0183.h"
#include "nmea/NmeaADN.h"
#include "nmea/NmeaADNavHeartBeat.h"
#include "nmea/NmeaADX.h"
#include "nmea/NmeaADXMessages.h"
#include "nmea/NmeaAIS0x01.h"
#include "nmea/NmeaAIS0x09.h"
#include "nmea/NmeaAIS0x0A.h"
#include "nmea/NmeaAIS0x0B.h"
#include "nmea/NmeaAIS0x0C.h"
#include "nmea/NmeaAIS0x0E.h"
#include "nmea/NmeaBLM.h"
#include "nmea/NmeaCBN.h"
#include "nmea/NmeaDBT.h"
#include "nmea/NmeaDPT.h"
#include "nmea/NmeaGGA.h"
#include "nmea/NmeaGGK.h"
#include "nmea/NmeaGLL.h"
#include "nmea/NmeaGNS.h"
#include "nmea/NmeaGST.h"
#include "nmea/NmeaHDG.h"
#include "nmea/NmeaHDM.h"
#include "nmea/NmeaHDT.h"
#include "nmea/NmeaJavad.h"
#include "nmea/NmeaLLQ.h"
#include "nmea/NmeaMWD.h"
#include "nmea/NmeaMWV.h"
#include "nmea/NmeaNavicomCP.h"
#include "nmea/NmeaNavicomPNDR.h"
#include "nmea/NmeaNavicomPSAT.h"
#include "nmea/NmeaPhins.h"
#include "nmea/NmeaQUAL.h"
#include "nmea/NmeaRDID.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaROT.h"
#include "nmea/NmeaRRT.h"
#include "nmea/NmeaSVI.h"
#include "nmea/NmeaTID.h"
#include "nmea/NmeaTLL.h"
#include "nmea/NmeaTMQ.h"
#include "nmea/NmeaTTM.h"
#include "nmea/NmeaTXT.h"
#include "nmea/NmeaVBW.h"
#include "nmea/NmeaVHW.h"
#include "nmea/NmeaVNYCM.h"
#include "nmea/NmeaVTG.h"
#include "nmea/NmeaXDR.h"
#include "nmea/NmeaZDA.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Parses the input once and hands the sentence to the decoders twice, from a holder that tests the
// checksum and from one that does not. Exercise decodes, calls getters and encoders, and goes on
// to ExerciseCommands and ExerciseOthers with the same holder. Encoded texts are parsed again by a
// fresh holder, so encoder and parser must agree. A rule that fails traps at once, which ends the
// run on the input that broke it.
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// What an encoder writes is a framed sentence that passes its own checksum test.
void CheckEncoded(const CString& text, int kind)
{
    // The fresh holder carries no state from the fuzzed sentence. The kind must match too, so an
    // encoder that writes a valid sentence of another type still fails.
    CNmea0183 holder(1);
    Check(holder.Parse(text) == kind);
    Check(holder.IsFramed() && holder.IsChecksumValid());
}

// An encoded text whose decoded texts hold no framing characters ('$', '*', CR, LF, zero) is a sentence.
void CheckEncodedPlain(const CString& text, int kind)
{
    const std::string& s = text.str();
    // A sentence ends in '*', two checksum digits, CR and LF, so the '*' belongs five characters
    // before the end: in a text of 11 characters, at index 6. For an empty text the subtraction
    // wraps to a value other than npos, so the text is skipped.
    const size_t body = s.size() - 5;
    // The search for '$' starts at 1 to pass over the opening one, and strlen falls short of the
    // size when a zero lies inside the text.
    if (s.find('$', 1) == std::string::npos && s.find_first_of("*\r\n", 0) == body &&
        std::strlen(s.c_str()) == s.size())
        CheckEncoded(text, kind);
}

// The decoders that have no sentence kind of their own or share one; each is tried on every sentence.
void ExerciseOthers(const CNmea0183& holder, bool checksum)
{
    CNmeaTLL tll;
    CNmeaTTM ttm;
    CNmeaAIS0x01 ais01;
    CNmeaAIS0x09 ais09;
    CNmeaAIS0x0A ais0a;
    CNmeaAIS0x0B ais0b;
    CNmeaAIS0x0C ais0c;
    CNmeaAIS0x0E ais0e;
    CNmeaQUAL qual;
    CNmeaCBN cbn;
    CNmeaTID tid;
    CNmeaXDR xdr;
    CNmeaRRT rrt;
    CNmeaBLM blm;
    CNmeaSVI svi;
    CNmeaTXT txt;
    CNmeaBase* all[] = {&tll,  &ttm, &ais01, &ais09, &ais0a, &ais0b, &ais0c, &ais0e,
                        &qual, &cbn, &tid,   &xdr,   &rrt,   &blm,   &svi,   &txt};
    for (CNmeaBase* sentence : all)
    {
        const int result = sentence->Decode(holder);
        Check(result == 0 || result == 1);
        if (!checksum)
            Check(result == 0 && sentence->GetValidity() == 0);
    }
    CNmeaRDID rdid;
    // Decode returns a mask of three bits here, not 0 or 1, so this decoder stays out of the loop
    // above. With bits 0 and 2 set it gives 5, and GetValidity must then give 5 too.
    const int bits = rdid.Decode(holder);
    Check(bits >= 0 && bits <= 7 && static_cast<uint32_t>(bits) == rdid.GetValidity() &&
          (checksum || bits == 0));

    char name[CNmeaTLL::kNameSize];
    if (tll.GetTargetName(name))
        Check(name[CNmeaTLL::kNameSize - 1] == 0);
    CString text;
    ttm.GetStatusText(text);
    double d = 0;
    if (ais01.GetRateOfTurn(d))
        Check(d >= -127 && d <= 127);
    if (ais01.GetHeading(d))
        Check(d >= 0 && d < 360);
    int a = 0, b = 0, c = 0, e = 0, f = 0, g = 0;
    ais0a.GetDateTime(a, b, c, e, f, g);
    CByteArray payload;
    ais09.GetPayload(payload);
    blm.GetTimeMs(a, b, c, e);
    Check(rrt.GetText1().GetLength() <= CNmeaRRT::kText1Size &&
          rrt.GetText2().GetLength() <= CNmeaRRT::kText2Size &&
          rrt.GetText3().GetLength() <= CNmeaRRT::kText3Size);
    CheckEncodedPlain(xdr.Encode("YX"), 1014);
    CheckEncodedPlain(rrt.Encode("GP"), 1019);
}

// Every $PADX kind decodes the sentence in each mode, with and without the envelope, and what it then
// encodes is a $PADX sentence.
void ExerciseCommands(const CNmea0183& holder)
{
    CNmeaADXPower power;
    CNmeaADXUnitID unit;
    CNmeaADXAPN apn;
    CNmeaADXFirmware firmware;
    CNmeaADXLinQup link;
    CNmeaADXDataServer server;
    CNmeaADXModemStatus modem;
    CNmeaADXBatteryStatus battery;
    CNmeaADXMessage* all[] = {&power, &unit, &apn, &firmware, &link, &server, &modem, &battery};
    const bool checksum = holder.IsChecksumValid();
    for (CNmeaADXMessage* message : all)
    {
        // One object goes through all five modes, so an error left by one mode must not leak into
        // the next: the return value has to match HasError each time. The envelope is on in modes
        // 1 and 3 and off in 0, 2 and 4.
        for (int mode = 0; mode <= 4; ++mode)
        {
            message->SetMode(mode);
            message->SetEnvelope(mode % 2 == 1);
            const int result = message->Decode(holder);
            Check(result == (message->HasError() ? 0 : 1));
            if (!checksum)
                Check(result == 0);
            const CString encoded = message->Encode();
            if (!encoded.IsEmpty())
                CheckEncoded(encoded, 1010);
            message->GetText();
        }
    }
    int dbm = 0;
    // The object still holds its last pass, mode 4 without the envelope, so this tests the
    // strength from that decode.
    if (modem.GetSignalStrength(dbm))
        Check(dbm == 0 || (dbm >= -113 && dbm <= -51));
}

// Decodes the sentence with each decoder here whatever its kind, so a decoder must also cope with
// sentences meant for others. The getters after the loop run on accepted and refused sentences
// alike.
void Exercise(const CNmea0183& holder)
{
    CNmeaGGA gga;
    CNmeaGLL gll;
    CNmeaGNS gns;
    CNmeaGST gst;
    CNmeaRMC rmc;
    CNmeaZDA zda;
    CNmeaHDT hdt;
    CNmeaHDG hdg;
    CNmeaHDM hdm;
    CNmeaROT rot;
    CNmeaVBW vbw;
    CNmeaVHW vhw;
    CNmeaVTG vtg;
    CNmeaMWD mwd;
    CNmeaMWV mwv;
    CNmeaDBT dbt;
    CNmeaDPT dpt;
    CNmeaGGK ggk;
    CNmeaVNYCM ycm;
    CNmeaTMQ tmq;
    CNmeaLLQ llq;
    CNmeaPhinsATT phinsAtt;
    CNmeaPhinsPOS phinsPos;
    CNmeaPhinsSPD phinsSpd;
    CNmeaPhinsSTDPOS phinsStdPos;
    CNmeaPhinsSTDSPD phinsStdSpd;
    CNmeaPhinsSTDHRP phinsStdHrp;
    CNmeaPhinsSTATUS phinsStatus;
    CNmeaJavadATT javadAtt;
    CNmeaADNavATT adnavAtt;
    CNmeaJavadPPU ppu;
    CNmeaADNavigationADQ1HeartBeat adq1;
    CNmeaADNavigationHeartBeat adq2;
    CNmeaADN adn;
    CNmeaADNBatteryStatus adnBattery;
    CNmeaADNHeartBeat adnBeat;
    CNmeaADX adx;
    CNmeaNavicomCP cp;
    CNmeaNavicomCPMMSI mmsi;
    CNmeaNavicomCPBAT bat;
    CNmeaNavicomCPHTT htt;
    CNmeaNavicomPNDR pndr;
    CNmeaNavicomPitchRoll hpr;
    CNmeaNavicomDebug vdbg;
    CNmeaBase* all[] = {
        &gga,         &gll,         &gns,         &gst,         &rmc,      &zda,      &hdt,      &hdg,
        &hdm,         &rot,         &vbw,         &vhw,         &vtg,      &mwd,      &mwv,      &dbt,
        &dpt,         &ggk,         &ycm,         &tmq,         &llq,      &phinsAtt, &phinsPos, &phinsSpd,
        &phinsStdPos, &phinsStdSpd, &phinsStdHrp, &phinsStatus, &javadAtt, &adnavAtt, &ppu,      &adq1,
        &adq2,        &adn,         &adnBattery,  &adnBeat,     &adx,      &cp,       &mmsi,     &bat,
        &htt,         &pndr,        &hpr,         &vdbg};
    const bool checksum = holder.IsChecksumValid();
    for (CNmeaBase* sentence : all)
    {
        const int result = sentence->Decode(holder);
        Check(result == 0 || result == 1);
        if (!checksum)
            Check(result == 0 && sentence->GetValidity() == 0);
    }

    double d = 0, e = 0;
    int a = 0, b = 0, c = 0, m = 0;
    float f = 0;
    gga.GetEllipsoidHeight(d);
    gns.GetEllipsoidHeight(d);
    if (gns.GetBestMode(m))
        Check(m >= 0 && m <= 8);
    hdg.GetTrueHeading(d);
    mwv.GetSpeedKnots(d);
    mwv.GetSpeedMps(d);
    mwv.GetSpeedKmh(d);
    mwv.GetTrueWind(5.0, 10.0, 20.0, d, e);
    llq.GetTime(a, b, c, m);
    llq.GetPositionQuality(f);
    // GetTime was handed m after the mode was read, so both lookups must take any value, not only
    // 0 to 8. The cast also narrows it to one character.
    GetFixQualityText(m);
    GetModeQualityText(static_cast<char>(m));

    float f2 = 0;
    phinsAtt.GetHeave(d);
    phinsAtt.DecodeHeave(holder);
    phinsStdPos.GetValue1(f2);
    javadAtt.GetTimeMs(a, b, c, m);
    adnavAtt.GetSelectedValue(0, d);
    ppu.GetCombinedStatus(a);
    ppu.GetStatus(0, a);
    ppu.GetCodeKind(a);
    ppu.GetFields10And11Sum(a);
    vdbg.GetTime(a, b, d);
    // The index runs up to kTableSize itself, so GetTableValue has to do its own range test.
    for (unsigned i = 0; i <= CNmeaNavicomDebug::kTableSize; ++i)
        vdbg.GetTableValue(i, a);
    CNmeaNavicomPSAT::Classify(holder);
    if (adq1.GetValue(a))
        Check(a <= 100);
    if (adq2.GetValue(a))
        Check(a <= 100);
    Check(adn.GetMessageType() >= kAdnNone && adn.GetMessageType() <= kAdnHeartBeat);
    Check(adx.GetKind() >= 0 && adx.GetKind() <= kAdxBatteryStatus);
    // Encoded whether or not a sentence was accepted, so an object with nothing decoded must still
    // give a whole sentence.
    CheckEncoded(mmsi.Encode("GP"), 1009);
    CString name;
    // The name is text from the input: one such as A*B would put a second '*' into the sentence
    // and break its framing, so only names without framing characters are encoded.
    if (pndr.GetName(name) && name.FindOneOf("*$\r\n") < 0)
        CheckEncoded(pndr.Encode(), 1018);
    ExerciseCommands(holder);

    CheckEncoded(rmc.Encode("GP"), 15);
    CheckEncoded(hdt.Encode("HE"), 9);
    CheckEncoded(rot.Encode("HE", true), 16);
    CheckEncoded(rot.Encode("HE", false), 16);
    ExerciseOthers(holder, checksum);
}
} // namespace

VEK_FUZZ_ENTRY(nmea)(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    CNmea0183 checked(1);
    const int kind = checked.Parse(text, static_cast<int>(size));
    Check(kind == checked.GetSentenceKind());
    // Kind 0 is let through unframed; any other kind must come with a frame.
    Check(kind == 0 || checked.IsFramed());

    int start = 0, end = 0;
    // Each search starts at the end of the field before. The loop stops only when the call returns
    // nothing positive and start is negative, so a return of 0 with a start of 0 or more is still
    // tested. Every field must end before the text does.
    for (int pos = 0; checked.GetFieldBounds(pos, start, end) > 0 || start >= 0; pos = end)
        Check(start < end && end < checked.GetText().GetLength());
    checked.IsSentence("GGA");
    // The index is negative for inputs under three bytes, -3 for an empty one, so GetChar must do
    // its own range test.
    checked.GetChar(static_cast<int>(size) - 3);
    Exercise(checked);

    // Unchecked, every decoder walks the text whatever its checksum.
    CNmea0183 unchecked(0);
    unchecked.Copy(checked);
    Exercise(unchecked);
    return 0;
}
