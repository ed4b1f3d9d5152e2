// Reads our project file format back, checking every field; a file that breaks the format gives a
// failure with TM_ERR_FORMAT and nothing else.
#pragma once

#include "engine/dtm/saved_dtm.h"
#include "engine/file/project_format.h"
#include "engine/store/project.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Vek::engine
{
file_format::header read_project_header(std::span<const uint8_t> bytes);
// The DTMs the file keeps go to dtms when it is given; a DTM section that breaks the format is damage like
// any other, while whether a DTM still fits its points is the caller's to judge (dtm_of_saved).
project read_project(std::span<const uint8_t> bytes, std::vector<saved_dtm>* dtms = nullptr);
} // namespace Vek::engine
