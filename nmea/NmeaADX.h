// The $PADX command sentences: the command word, the classifier and the message base that builds a command
// and reads its reply.
#pragma once

#include "nmea/NmeaBase.h"

#include <vector>

// Modes: 1 G (get), 2 S (set), 3 R (reply). Kinds: 1 PWR ... 8 BSTAT.
constexpr int kAdxGet = 1;
constexpr int kAdxSet = 2;
constexpr int kAdxReply = 3;
constexpr int kAdxPower = 1;
constexpr int kAdxUnitId = 2;
constexpr int kAdxApn = 3;
constexpr int kAdxFirmware = 4;
constexpr int kAdxLink = 5;
constexpr int kAdxDataServer = 6;
constexpr int kAdxModemStatus = 7;
constexpr int kAdxBatteryStatus = 8;

// Mode from the first letter (either case), kind from the rest (without regard to case), 0 when unknown;
// false for a word shorter than 2 characters.
bool ParseAdxCommand(const CString& word, int& mode, int& kind);
// The mode's letter and the kind's name, each left out when unknown.
CString FormatAdxCommand(int mode, int kind);

// Tells the mode and kind of a $PADX sentence; the kind is kept as the validity word.
class CNmeaADX : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADX)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetMode() const { return m_nMode; }
    int GetKind() const { return static_cast<int>(GetValidity()); }

private:
    int m_nMode = 0;
};

// One command kind: its target, mode, and with the envelope a reply code and reply text around a reply's
// arguments. The object's own mode decides how a reply's arguments are read.
class CNmeaADXMessage : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADXMessage)

public:
    explicit CNmeaADXMessage(int kind) : m_nKind(kind) {}

    // "$PADX,<DS|MPU>,<command>[,<arguments>]" with its checksum, or empty when no command can be built.
    CString Encode() const;
    int Decode(const CNmea0183& sentence) override;
    void Clear() override;
    virtual bool HasError() const { return m_bError; }

    // Target 0 is "DS", any other "MPU".
    void SetTarget(int target) { m_nTarget = target; }
    void SetMode(int mode) { m_nMode = mode; }
    void SetEnvelope(bool envelope) { m_bEnvelope = envelope; }
    void SetReply(char code, const CString& text)
    {
        m_cReplyCode = code;
        m_strReplyText = text;
    }
    int GetTarget() const { return m_nTarget; }
    int GetKind() const { return m_nKind; }
    int GetMode() const { return m_nMode; }
    char GetReplyCode() const { return m_cReplyCode; }
    const CString& GetReplyText() const { return m_strReplyText; }

protected:
    // The argument texts of the three modes; false when the object cannot give them.
    virtual bool FormatGetArguments(CString& arguments) const;
    virtual bool FormatSetArguments(CString& arguments) const;
    virtual bool FormatReplyArguments(CString& arguments) const;
    virtual bool ParseArguments(const std::vector<CString>& arguments) = 0;
    // The reply code from the first field's first letter, the reply text from the last field.
    virtual bool ParseReplyEnvelope(const CString& first, const CString& last);

    // Whether the arguments are enough for the mode: at least getMinimum in mode G, setMinimum in S and R.
    bool HasEnough(const std::vector<CString>& arguments, size_t getMinimum, size_t setMinimum) const;
    // "%d" of the value, when the object is not in error and the bit is set.
    bool FormatNumber(CString& arguments, int value, int bit) const;
    // Argument i, when the reply holds it and it is not empty, into value through atoi; sets the bit.
    bool TakeNumber(const std::vector<CString>& arguments, size_t i, int& value, int bit);
    // Argument i as it stands, also when empty if evenEmpty; sets the bit.
    bool TakeText(const std::vector<CString>& arguments, size_t i, CString& text, int bit, bool evenEmpty);
    // Argument i, when there and not empty: flag = (argument is word) == equal; sets the bit.
    bool TakeFlag(const std::vector<CString>& arguments, size_t i, bool& flag, int bit, const char* word,
                  bool equal);

private:
    int m_nTarget = 0;
    int m_nKind;
    int m_nMode = kAdxGet;
    char m_cReplyCode = 'O';
    CString m_strReplyText;
    bool m_bError = false;
    bool m_bEnvelope = false;
};
