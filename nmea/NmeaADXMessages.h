// The eight $PADX command kinds: power, unit id, APN, firmware, link, data server, modem and battery status.
#pragma once

#include "nmea/NmeaADX.h"

// PWR: two switches, bits 0 and 1.
class CNmeaADXPower : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXPower)

public:
    CNmeaADXPower() : CNmeaADXMessage(kAdxPower) {}
    void SetSwitches(bool first, bool second);
    int GetSwitch1(bool& on) const { return Get(0, m_bSwitch1, on); }
    int GetSwitch2(bool& on) const { return Get(1, m_bSwitch2, on); }

protected:
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    bool m_bSwitch1 = false;
    bool m_bSwitch2 = false;
};

// UID: the unit id, bit 0.
class CNmeaADXUnitID : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXUnitID)

public:
    CNmeaADXUnitID() : CNmeaADXMessage(kAdxUnitId) {}
    void SetUnitId(int id);
    int GetUnitId(int& id) const { return Get(0, m_nUnitId, id); }

protected:
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    int m_nUnitId = 0;
};

// APN: an index (bit 0) and three texts (bits 1 to 3), which may hold the access point's credentials.
// GetText masks the texts, so the object can be logged; only Encode writes them.
class CNmeaADXAPN : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXAPN)

public:
    CNmeaADXAPN() : CNmeaADXMessage(kAdxApn) {}
    void SetIndex(int index);
    // Text 1 to 3.
    void SetText(int n, const CString& text);
    int GetIndex(int& index) const { return Get(0, m_nIndex, index); }
    int GetText(int n, CString& text) const { return n >= 1 && n <= 3 ? Get(n, m_strTexts[n - 1], text) : 0; }
    CString GetText() const override;

protected:
    bool FormatGetArguments(CString& arguments) const override;
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    bool Format(CString& arguments, bool masked) const;

    int m_nIndex = 0;
    CString m_strTexts[3];
};

// FWV: three texts, bits 0 to 2; read only.
class CNmeaADXFirmware : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXFirmware)

public:
    CNmeaADXFirmware() : CNmeaADXMessage(kAdxFirmware) {}
    int GetText(int n, CString& text) const
    {
        return n >= 1 && n <= 3 ? Get(n - 1, m_strTexts[n - 1], text) : 0;
    }
    using CNmeaADXMessage::GetText;

protected:
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    CString m_strTexts[3];
};

// LNK: a text (bit 0) and a number (bit 1).
class CNmeaADXLinQup : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXLinQup)

public:
    CNmeaADXLinQup() : CNmeaADXMessage(kAdxLink) {}
    void SetLink(const CString& text, int number);
    int GetLinkText(CString& text) const { return Get(0, m_strText, text); }
    int GetNumber(int& number) const { return Get(1, m_nNumber, number); }

protected:
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    CString m_strText;
    int m_nNumber = 0;
};

// DAT: text 1 (bit 1), the port (bit 0) and texts 2 to 4 (bits 2 to 4), which may hold the data server's
// credentials. GetText masks the texts, so the object can be logged; only Encode writes them.
class CNmeaADXDataServer : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXDataServer)

public:
    CNmeaADXDataServer() : CNmeaADXMessage(kAdxDataServer) {}
    void SetPort(int port);
    // Text 1 to 4.
    void SetText(int n, const CString& text);
    int GetPort(int& port) const { return Get(0, m_nPort, port); }
    int GetText(int n, CString& text) const;
    CString GetText() const override;

protected:
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    bool Format(CString& arguments, bool masked) const;

    CString m_strTexts[4];
    int m_nPort = 0;
};

// MST: an index (bit 0), a flag (bit 1) and three numbers (bits 2 to 4), the first the signal level.
class CNmeaADXModemStatus : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXModemStatus)

public:
    CNmeaADXModemStatus() : CNmeaADXMessage(kAdxModemStatus) {}
    void SetIndex(int index);
    int GetIndex(int& index) const { return Get(0, m_nIndex, index); }
    int GetFlag(bool& flag) const { return Get(1, m_bFlag, flag); }
    // Value 1 to 3.
    int GetValue(int n, int& value) const
    {
        return n >= 1 && n <= 3 ? Get(n + 1, m_nValues[n - 1], value) : 0;
    }
    // The signal in dBm of level 0 to 31 (-113 to -51), 0 for any other level.
    bool GetSignalStrength(int& dbm) const;

protected:
    bool FormatGetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    int m_nIndex = 0;
    bool m_bFlag = false;
    int m_nValues[3] = {};
};

// BSTAT: six numbers (bits 0 to 5) and the error state (bit 6).
class CNmeaADXBatteryStatus : public CNmeaADXMessage
{
    DECLARE_DYNAMIC(CNmeaADXBatteryStatus)

public:
    CNmeaADXBatteryStatus() : CNmeaADXMessage(kAdxBatteryStatus) {}
    // Value 1 to 6.
    void SetValue(int n, int value);
    void SetErrorState(bool error);
    int GetValue(int n, int& value) const
    {
        return n >= 1 && n <= 6 ? Get(n - 1, m_nValues[n - 1], value) : 0;
    }
    int GetErrorState(bool& error) const { return Get(6, m_bErrorState, error); }

protected:
    bool FormatSetArguments(CString& arguments) const override;
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    int m_nValues[6] = {};
    bool m_bErrorState = false;
};
