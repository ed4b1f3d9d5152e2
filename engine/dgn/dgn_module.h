// The functions that the DGN module exports and the engine looks up by their names when it loads it.
#pragma once

#include "engine/dxf/dxf.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C"
{
    using vek_dgn_read_function = bool (*)(const char* path, Vek::engine::dxf::drawing* d,
                                           std::string* error);
    // The file's bytes, which the engine writes under the file's name itself.
    using vek_dgn_write_function = bool (*)(const Vek::engine::dxf::drawing* d, std::vector<uint8_t>* bytes,
                                            std::string* error, std::string* notes);
}

namespace Vek::engine::dgn
{
inline constexpr const char* kReadFunction = "vek_dgn_read";
inline constexpr const char* kWriteFunction = "vek_dgn_write";
} // namespace Vek::engine::dgn
