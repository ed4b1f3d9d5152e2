// Separate sample rates for a decoder that is both a multibeam and a raw-data decoder: the two interfaces
// name their sample-rate slot alike with different types, so each is answered through a slot of its own.
#pragma once

#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"

namespace Vek::decoders
{
class MultibeamSampleRate : public IMultibeamDecoder
{
public:
    int GetSampleRate(int i) final { return GetMultibeamSampleRate(i); }
    virtual int GetMultibeamSampleRate(int i) = 0;
};

class RawDataSampleRate : public IRawDataDecoder
{
public:
    double GetSampleRate(int i) final { return GetRawSampleRate(i); }
    virtual double GetRawSampleRate(int i) = 0;
};
} // namespace Vek::decoders
