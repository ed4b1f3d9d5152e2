// The node record layouts of the grid files: one or two 32-bit values, and the NTv2 records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Vek::geo2
{
template <class T> struct data_record_2d
{
    T x;
    T y;
};

struct ntv2_record_1d
{
    float value;
    float unused;
};

struct ntv2_record_2d
{
    float y;
    float x;
    float y_accuracy;
    float x_accuracy;
};

static_assert(sizeof(data_record_2d<float>) == 8 && offsetof(data_record_2d<float>, y) == 4);
static_assert(sizeof(data_record_2d<int32_t>) == 8 && offsetof(data_record_2d<int32_t>, y) == 4);
static_assert(sizeof(ntv2_record_1d) == 8);
static_assert(sizeof(ntv2_record_2d) == 16 && offsetof(ntv2_record_2d, x) == 4);

// The 32-bit scalar stored in the first field of a one-component record.
template <class T> struct record_scalar
{
    using type = T;
};
template <> struct record_scalar<ntv2_record_1d>
{
    using type = float;
};
} // namespace Vek::geo2
