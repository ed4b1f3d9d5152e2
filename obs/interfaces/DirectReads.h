// The channels' one-call reads of a final decoder class, answered through its own getters without a
// virtual call per value: a decoder class names itself in the interface it derives from.
#pragma once

#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

namespace Vek::obs
{
template <class Decoder> class NavReadsOf : public INavObsDecoder
{
public:
    int NextUpdatedNavObs(int index) override { return NextUpdatedNav(Self(), index); }
    void GetNavObsValues(int index, NavObsValues& values) override { NavValues(Self(), index, values); }

private:
    Decoder& Self() { return static_cast<Decoder&>(*this); }
};

template <class Decoder> class VruReadsOf : public IVruObsDecoder
{
public:
    int NextUpdatedVruObs(int index) override { return NextUpdatedVru(Self(), index); }
    void GetVruObsValues(int index, VruObsValues& values) override { VruValues(Self(), index, values); }

private:
    Decoder& Self() { return static_cast<Decoder&>(*this); }
};

template <class Decoder> class PosReadsOf : public IPosObsDecoder
{
public:
    int NextUpdatedPosObs(int index) override { return NextUpdatedPos(Self(), index); }
    void GetPosObsValues(int index, PosObsValues& values) override { PosValues(Self(), index, values); }
    void GetPosObsEntries(int index, PosObsEntries& entries) override { PosEntries(Self(), index, entries); }

private:
    Decoder& Self() { return static_cast<Decoder&>(*this); }
};
} // namespace Vek::obs
