// The side-scan channel count of a decoder that is also a single-beam decoder: the two interfaces name
// their count slot alike, so the side-scan count is answered through a slot of its own.
#pragma once

#include "obs/interfaces/ISidescanDecoder.h"

namespace Vek::decoders
{
class SidescanChannelCount : public ISidescanDecoder
{
public:
    int GetChannelCount() final { return GetSidescanChannelCount(); }
    virtual int GetSidescanChannelCount() = 0;
};
} // namespace Vek::decoders
