// Test and benchmark tooling: one object of every sentence class, found by sentence kind without allocating.
#pragma once

#include "nmea/NmeaADN.h"
#include "nmea/NmeaADNavHeartBeat.h"
#include "nmea/NmeaADX.h"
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
#include "nmea/NmeaMWD.h"
#include "nmea/NmeaMWV.h"
#include "nmea/NmeaNavicomCP.h"
#include "nmea/NmeaNavicomPNDR.h"
#include "nmea/NmeaNavicomPSAT.h"
#include "nmea/NmeaRDID.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaROT.h"
#include "nmea/NmeaRRT.h"
#include "nmea/NmeaSVI.h"
#include "nmea/NmeaTID.h"
#include "nmea/NmeaTLL.h"
#include "nmea/NmeaTMQ.h"
#include "nmea/NmeaTTM.h"
#include "nmea/NmeaVBW.h"
#include "nmea/NmeaVHW.h"
#include "nmea/NmeaVNYCM.h"
#include "nmea/NmeaVTG.h"
#include "nmea/NmeaXDR.h"
#include "nmea/NmeaZDA.h"

#include <memory>
#include <vector>

// Owns the decoders and hands out non-owning access to them, so a pointer or reference is good
// only while this object lives. A caller decodes through For and reads the typed values through
// Get, which reaches the same object; those values last until the next sentence of that kind is
// decoded.
class SentenceDecoders
{
public:
    // The allocations happen here, which keeps the lookups free of them. The numbers must match
    // what CNmea0183::Parse returns for each sentence.
    SentenceDecoders()
    {
        Add<CNmeaDBT>(3);
        Add<CNmeaDPT>(4);
        Add<CNmeaGGA>(6);
        Add<CNmeaGLL>(7);
        Add<CNmeaGST>(8);
        Add<CNmeaHDT>(9);
        Add<CNmeaHDG>(10);
        Add<CNmeaHDM>(11);
        Add<CNmeaMWD>(12);
        Add<CNmeaMWV>(13);
        Add<CNmeaRMC>(15);
        Add<CNmeaROT>(16);
        Add<CNmeaTLL>(18);
        Add<CNmeaTTM>(19);
        Add<CNmeaVBW>(20);
        Add<CNmeaVHW>(21);
        Add<CNmeaVTG>(22);
        Add<CNmeaZDA>(23);
        Add<CNmeaSVI>(24);
        Add<CNmeaGNS>(26);
        Add<CNmeaTMQ>(1001);
        Add<CNmeaTID>(1002);
        Add<CNmeaRDID>(1007);
        Add<CNmeaXDR>(1014);
        Add<CNmeaVNYCM>(1016);
        Add<CNmeaGGK>(1017);
        Add<CNmeaRRT>(1019);
        Add<CNmeaJavadPPU>(1006);
        Add<CNmeaNavicomCP>(1009);
        Add<CNmeaADX>(1010);
        Add<CNmeaADN>(1011);
        Add<CNmeaNavicomPitchRoll>(1013);
        Add<CNmeaADNavigationADQ1HeartBeat>(1015);
        Add<CNmeaVNYCM>(1016);
        Add<CNmeaGGK>(1017);
        Add<CNmeaNavicomPNDR>(1018);
    }

    // The decoder of a sentence kind, or null when this layer has no class for it.
    CNmeaBase* For(int kind) const
    {
        // Three cases give null: a kind Slot rejects (40 becomes -1), a gap in the table (5), and
        // a slot past its end (1500 becomes 532).
        const int slot = Slot(kind);
        return slot >= 0 && slot < static_cast<int>(m_slots.size()) ? m_slots[slot].get() : nullptr;
    }
    // The kind must have a decoder, since For's result is dereferenced untested; a T of another
    // class throws std::bad_cast.
    template <typename T> const T& Get(int kind) const { return dynamic_cast<const T&>(*For(kind)); }

private:
    // Standard kinds below 32, proprietary ones from 1000 on behind them.
    static int Slot(int kind) { return kind >= 1000 ? kind - 1000 + 32 : kind < 32 ? kind : -1; }
    template <typename T> void Add(int kind)
    {
        const int slot = Slot(kind);
        // The table grows but does not shrink, so the order of the Add calls is free: after 26,
        // kind 1001 needs slot 33 and leaves 27 to 32 null.
        if (slot >= static_cast<int>(m_slots.size()))
            m_slots.resize(static_cast<size_t>(slot) + 1);
        m_slots[slot] = std::make_unique<T>();
    }

    std::vector<std::unique_ptr<CNmeaBase>> m_slots;
};
