// CNmeaRRT: RRT route record: status, three texts, state and type; decoded and built. It has no validity
// bits: its members hold the last values decoded or set.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaRRT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaRRT)

public:
    static constexpr int kText1Size = 30;
    static constexpr int kText2Size = 20;
    static constexpr int kText3Size = 10;

    // A missing or empty field keeps its member; the validity bits are left alone.
    int Decode(const CNmea0183& sentence) override;
    // "$<talker>RRT,status,text1,text2,text3,state,type" with its checksum.
    virtual CString Encode(const CString& talker) const;

    // Each keeps the first 30, 20 and 10 characters of texts 1, 2 and 3.
    void Set(int status, const CString& text1, const CString& text2, const CString& text3, int state,
             int type);
    void SetText1(const CString& text) { m_strText1 = text.Left(kText1Size); }
    void SetText2(const CString& text) { m_strText2 = text.Left(kText2Size); }
    void SetText3(const CString& text) { m_strText3 = text.Left(kText3Size); }

    const CString& GetText1() const { return m_strText1; }
    const CString& GetText2() const { return m_strText2; }
    const CString& GetText3() const { return m_strText3; }
    int GetStatus() const { return m_nStatus; }
    int GetState() const { return m_nState; }
    int GetType() const { return m_nType; }

    // "A" or "Q"; "M" for any other status.
    CString GetStatusText() const;
    // "A" or "E"; empty for any other state.
    CString GetStateText() const;
    // "A", "V", "P" or "N"; empty for any other type.
    CString GetTypeText() const;

    // Letter to number: status A 1, Q 2; state A 1, E 2; type A 1, V 2, P 3, N 4; any other letter 0.
    static int StatusFromLetter(char letter);
    static int StateFromLetter(char letter);
    static int TypeFromLetter(char letter);

private:
    int m_nStatus = 0;
    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    int m_nState = 0;
    int m_nType = 0;
};
