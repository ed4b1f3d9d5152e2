// The raw-data sample rate under a name of its own, for a decoder that is also a multibeam decoder: the two
// interfaces name their sample-rate getter alike with different types, so each is answered on its own.
#pragma once

#include "obs/interfaces/IRawDataDecoder.h"

namespace Vek::decoders
{
class RawDataSampleRate : public IRawDataDecoder
{
public:
    double GetSampleRate(int i) final { return GetRawSampleRate(i); }
    virtual double GetRawSampleRate(int i) = 0;
};
} // namespace Vek::decoders
