// Checks that a decoder's ready beam entries hand the channel the very bytes its beam getters would.
#pragma once

#include "obs/interfaces/IMultibeamDecoder.h"

#include <gtest/gtest.h>

namespace DecoderTest
{
// Every updated system of the decoder with beams offers them as entries, and the channel's ping from
// those entries equals, byte for byte, the ping the channel fills beam by beam through the getters.
::testing::AssertionResult BeamEntriesMatchGetters(IMultibeamDecoder& decoder);
} // namespace DecoderTest
