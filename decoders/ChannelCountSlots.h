// Separate channel counts for a decoder that is both a single-beam and a side-scan decoder: the two
// interfaces name their count slot alike, so each count is answered through a slot of its own.
#pragma once

#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"

namespace Vek::decoders
{
class SbeChannelCount : public ISbeObsDecoder
{
public:
    int GetChannelCount() final { return GetSbeChannelCount(); }
    virtual int GetSbeChannelCount() = 0;

protected:
    ~SbeChannelCount() = default;
};

class SidescanChannelCount : public ISidescanDecoder
{
public:
    int GetChannelCount() final { return GetSidescanChannelCount(); }
    virtual int GetSidescanChannelCount() = 0;
};
} // namespace Vek::decoders
