// CNmeaNavicomPNDR: $PNDR request sentence: a name and its YES, or a bare NO refusal.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaNavicomPNDR : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomPNDR)

public:
    int Decode(const CNmea0183& sentence) override;
    // "$PNDR,<name>" with its checksum.
    CString Encode() const;
    void SetName(const CString& name) { m_strName = name; }
    int GetName(CString& name) const { return Get(0, m_strName, name); }
    // Set by a refusal and kept for the object's life.
    bool IsRefused() const { return m_bRefused; }

private:
    CString m_strName;
    bool m_bRefused = false;
};
