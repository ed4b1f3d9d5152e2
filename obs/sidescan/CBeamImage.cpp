/*
 * Sizes a beam's sample array and fills it from a caller's buffer only when that holds enough
 * values.
 */
#include "obs/sidescan/CBeamImage.h"

#include <algorithm>

bool CBeamImage::SetSamples(int64_t count, std::span<const WORD> source)
{
    if (count < 0)
        return false;
    Samples.SetSize(static_cast<INT_PTR>(count));
    if (count > 0 && source.size() >= static_cast<uint64_t>(count))
        std::copy_n(source.begin(), count, Samples.GetData());
    return true;
}
